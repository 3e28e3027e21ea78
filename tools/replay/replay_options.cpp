/*
 * Reads the replay tool's extra options (--map, --chunks and --theme) and adds extra fields to
 * each trace line. replayExtraOption checks each value and stores it in the file-scope variables
 * below. replayApplyExtraOptions hands whatever was set to the game's test overrides, so it only
 * has an effect after the options have been parsed. replayWriteExtraFields appends title, wipe and
 * player state to a trace line, giving the player's sprite as a sheet cell rather than a handle.
 */
#include "tools/replay/replay_options.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/assets.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "game/title.h"
#include "game/wipe.h"
#include "tools/replay/replay_parse.h"

namespace {

// Stays empty until a whole map has been read; it then holds kMapHeight rows of kMapWidth codes,
// row after row.
std::vector<int> g_map;     // --map: 124 x 12 codes
std::vector<int> g_chunks;  // --chunks
// -1 means no --theme was given, so replayApplyExtraOptions leaves the look alone.
int g_theme = -1;           // --theme

// A code some map cell can hold: one of the attribute table's, or a floor-slot
// marker.
bool isMapCode(int64_t code) {
    return (code >= 0 && code < kTileCodeCount) || isSlotMarker(static_cast<int>(code));
}

// kMapHeight lines of kMapWidth codes, separated by spaces or tabs; blank lines
// after the last are what editors leave and are let be.
bool readMap(const std::string& path, std::string& error) {
    std::vector<std::string> lines;
    if (!readTextLines(path, "map", lines, error)) return false;
    while (!lines.empty() && splitFields(lines.back()).empty()) lines.pop_back();
    std::vector<int> cells;
    // The loop stops at kMapHeight, so a file with too many lines has only its first rows checked
    // before the count check below rejects it. A bad field in those rows is therefore reported
    // ahead of a wrong line count.
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kMapHeight); ++i) {
        const std::string where = shown(path) + ":" + std::to_string(i + 1) + ": ";
        const auto codes = splitFields(lines[i]);
        if (codes.size() != static_cast<size_t>(kMapWidth)) {
            error = where + "holds " + std::to_string(codes.size()) + " tile codes, not " +
                    std::to_string(kMapWidth);
            return false;
        }
        for (const std::string_view text : codes) {
            int64_t code = -1;
            // The range 0..SlotCounted only rules out numbers above every code; isMapCode then
            // rejects values that fall between the tile codes and the markers.
            if (!parseWhole(text, 10, 0, SlotCounted, code) || !isMapCode(code)) {
                error = where + "\"" + shown(text) + "\" is not a tile code 0.." +
                        std::to_string(kTileCodeCount - 1) + ", " + std::to_string(StartRequest) +
                        ", " + std::to_string(StartMarker) + " or " + std::to_string(SlotMarker) +
                        ".." + std::to_string(SlotCounted);
                return false;
            }
            cells.push_back(static_cast<int>(code));
        }
    }
    if (lines.size() != static_cast<size_t>(kMapHeight)) {
        error = shown(path) + ": holds " + std::to_string(lines.size()) + " lines, not " +
                std::to_string(kMapHeight) + " lines of " + std::to_string(kMapWidth) +
                " tile codes";
        return false;
    }
    // The map is stored only after every check has passed, so a failed --map leaves any earlier
    // map in place.
    g_map = std::move(cells);
    return true;
}

bool readChunks(const char* list) {
    std::stringstream in(list);
    std::string item;
    // Cleared so that a repeated --chunks replaces the earlier list instead of adding to it.
    g_chunks.clear();
    while (std::getline(in, item, ',')) {
        int64_t k = 0;
        // An empty item, as in "1,,2", fails here because parseWhole rejects empty text.
        if (!parseWhole(item, 10, 0, kChunkCount - 1, k)) return false;
        g_chunks.push_back(static_cast<int>(k));
    }
    // "1,2," would otherwise pass with its empty last item unseen.
    const std::string text = list;
    // The empty test comes first, which also keeps back() from being called when the list is ""
    // (getline yields no items then).
    return !g_chunks.empty() && text.back() != ',';
}

// The sheet cell a handle stands for in the current look, or -1.
int cellOfHandle(int handle) {
    // Handles of zero or below give -1 without a scan.
    if (handle <= 0) return -1;
    for (int k = 0; k < kSheetCells; ++k) {
        // If two cells hold the same handle, the lower cell wins.
        if (stageMap.tiles[k] == handle) return k;
    }
    return -1;
}

}  // namespace

int replayExtraOption(int argc, char** argv, int& i, std::string& error) {
    const std::string arg = argv[i];
    // Returning 0 lets the caller go on to try its own options on argv[i].
    if (arg != "--map" && arg != "--chunks" && arg != "--theme") return 0;
    if (i + 1 >= argc) {
        error = arg + " wants a value";
        return -1;
    }
    // i is left on the value. The 2 returned below counts the option and its value together.
    const char* value = argv[++i];
    if (arg == "--map") return readMap(value, error) ? 2 : -1;
    if (arg == "--chunks") {
        if (readChunks(value)) return 2;
        error = std::string("--chunks wants chunk numbers 0..") + std::to_string(kChunkCount - 1) +
                " separated by commas, not \"" + shown(value) + "\"";
        return -1;
    }
    int64_t theme = 0;
    if (parseWhole(value, 10, 0, kThemeCount - 1, theme)) {
        g_theme = static_cast<int>(theme);
        return 2;
    }
    error = std::string("--theme wants a look 0..") + std::to_string(kThemeCount - 1) +
            ", not \"" + shown(value) + "\"";
    return -1;
}

const char* replayExtraUsage() {
    return ", --map FILE, --chunks K,K,..., --theme N";
}

void replayApplyExtraOptions() {
    if (!g_chunks.empty()) {
        setChunkDrawScriptForTests(g_chunks.data(), static_cast<int>(g_chunks.size()));
    }
    if (!g_map.empty()) setMapOverrideForNextBuildForTests(g_map.data());
    // The -1 sentinel keeps an unset theme from overriding the look.
    if (g_theme >= 0) setThemeOverrideForNextBuildForTests(g_theme);
}

void replayWriteExtraFields(FILE* out, const Player& p) {
    std::fprintf(out, " titleClock=%d wipeActive=%d wipeCounter=%d", titleClock, wipeActive,
                 wipeCounter);
    // The sprite is printed as a sheet cell through cellOfHandle, or -1 when no cell in the
    // current look holds it.
    std::fprintf(out, " walking=%d facing=%d sprite=%d", p.walking, p.facing,
                 cellOfHandle(p.sprite));
}
