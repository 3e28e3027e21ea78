#include "tools/replay/replay_options.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/stage_map.h"
#include "game/title.h"
#include "game/wipe.h"

namespace {

std::vector<int> g_map;     // --map: 124 x 12 codes
std::vector<int> g_chunks;  // --chunks
int g_theme = -1;           // --theme

bool readMap(const char* path) {
    std::ifstream in(path);
    if (!in) return false;
    g_map.clear();
    int code = 0;
    while (in >> code) g_map.push_back(code);
    return g_map.size() == static_cast<size_t>(kMapWidth * kMapHeight) && in.eof();
}

bool readChunks(const char* list) {
    std::stringstream in(list);
    std::string item;
    g_chunks.clear();
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const long k = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || k < 0 || k >= kChunkCount) return false;
        g_chunks.push_back(static_cast<int>(k));
    }
    return !g_chunks.empty();
}

// The sheet cell a handle stands for in the current look, or -1.
int cellOfHandle(int handle) {
    if (handle <= 0) return -1;
    for (int k = 0; k < kSheetCells; ++k) {
        if (stageMap.tiles[k] == handle) return k;
    }
    return -1;
}

}  // namespace

int replayExtraOption(int argc, char** argv, int& i) {
    const std::string arg = argv[i];
    if (arg != "--map" && arg != "--chunks" && arg != "--theme") return 0;
    if (i + 1 >= argc) return -1;
    const char* value = argv[++i];
    if (arg == "--map") return readMap(value) ? 2 : -1;
    if (arg == "--chunks") return readChunks(value) ? 2 : -1;
    char* end = nullptr;
    g_theme = static_cast<int>(std::strtol(value, &end, 10));
    return (*end == '\0' && g_theme >= 0 && g_theme < kThemeCount) ? 2 : -1;
}

const char* replayExtraUsage() {
    return "\n                      [--map FILE] [--chunks K,K,...] [--theme N]";
}

void replayApplyExtraOptions() {
    if (!g_chunks.empty()) {
        setChunkDrawScriptForTests(g_chunks.data(), static_cast<int>(g_chunks.size()));
    }
    if (!g_map.empty()) setMapOverrideForNextBuildForTests(g_map.data());
    if (g_theme >= 0) setThemeOverrideForNextBuildForTests(g_theme);
}

void replayWriteExtraFields(FILE* out, const Player& p) {
    std::fprintf(out, " titleClock=%d wipeActive=%d wipeCounter=%d", titleClock, wipeActive,
                 wipeCounter);
    std::fprintf(out, " walking=%d facing=%d sprite=%d", p.walking, p.facing,
                 cellOfHandle(p.sprite));
}
