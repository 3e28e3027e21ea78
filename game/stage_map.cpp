// The stage map, its floor slots and the building of a stage from chunks.
#include "game/stage_map.h"

#include <array>
#include <cstddef>
#include <vector>

#include "game/assets.h"
#include "game/tiles.h"
#include "kit/kit_random.h"
#include "kit/kit_sound.h"

namespace {

// 12 x 124 = 1488 codes, stored row by row.
constexpr int kCellCount = kMapWidth * kMapHeight;
using Grid = std::array<int, kCellCount>;

// The grid as the program starts: ceiling, door, side walls, slot markers in the
// left wall and the bottom floor, everything else empty.
constexpr Grid makeInitialGrid() {
    Grid g{};
    for (int r = 0; r < kMapHeight; ++r) {
        for (int c = 0; c < kMapWidth; ++c) {
            int code = TileEmpty;
            if (r == 0) {
                code = (c == 0 || c == kMapWidth - 1) ? TileCorner : TileCeiling;
            } else if (r == kMapHeight - 1) {
                code = (c == 0 || c == kMapWidth - 1) ? TileCorner : TileFloor;
            } else if (c == 0) {
                // Rows 3, 9, and so on up to 117 get markers: 20 in all, from slotTopRow(19) down
                // to slotTopRow(0).
                code = (r >= 3 && r <= 117 && (r - 3) % 6 == 0) ? SlotMarker : TileLeftWall;
            } else if (c == kMapWidth - 1) {
                code = TileRightWall;
            } else if (c == 6 && r == 1) {
                code = TileDoorTop;
            } else if (c == 6 && r == 2) {
                code = TileDoor;
            }
            g[r * kMapWidth + c] = code;
        }
    }
    return g;
}

constexpr Grid kInitialGrid = makeInitialGrid();
static_assert(kInitialGrid[3 * kMapWidth] == SlotMarker && kInitialGrid[117 * kMapWidth] == SlotMarker);
static_assert(kInitialGrid[2 * kMapWidth + 6] == TileDoor && kInitialGrid[123 * kMapWidth + 1] == TileFloor);

constinit Grid g_cells = kInitialGrid;

// Test and tool hooks.
std::vector<int> g_drawScript;
std::size_t g_drawScriptPos = 0;
std::vector<int> g_mapOverride;
int g_themeOverride = -1;

// Scripted numbers come first; an out-of-range entry is used up but falls through to a random
// draw, as does an exhausted script.
int drawChunkNumber() {
    if (g_drawScriptPos < g_drawScript.size()) {
        const int k = g_drawScript[g_drawScriptPos++];
        if (k >= 0 && k < kChunkCount) return k;
    }
    return kitRandom(kChunkCount - 1);
}

// Overwrites all 12 columns, including the column-0 marker, which buildStage writes back after the
// paste; rows past the grid are dropped by setCell.
void pasteChunk(const Chunk& chunk, int topRow) {
    for (int i = 0; i < kChunkRows; ++i) {
        for (int j = 0; j < kMapWidth; ++j) setCell(topRow + i, j, chunk[i][j]);
    }
}

}  // namespace

constinit StageMap stageMap = {g_cells.data(), kMapWidth, kMapHeight, {}, 0, 0};

// The player starts on the code 241 in the bottom row.
const Chunk startChunk = {
    {StartMarker, 14, 14, 14, 12, 69, 69, 11, 14, 14, 14, 15},
    {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
    {4, 0, 0, 0, 0, 65, 65, 0, 0, 0, 0, 3},
    {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
    {4, 0, 0, 0, 0, 65, 65, 0, 0, 0, 0, 3},
    {4, 0, 241, 0, 0, 0, 0, 0, 0, 0, 0, 3},
};

const Chunk chunkTable[kChunkCount] = {
#include "game/chunks.inc"
};

int cellAt(int row, int col) {
    // TileLeftWall is solid, so probes past any edge meet wall.
    if (row < 0 || row >= kMapHeight || col < 0 || col >= kMapWidth) return TileLeftWall;
    return g_cells[row * kMapWidth + col];
}

void setCell(int row, int col, int code) {
    if (row < 0 || row >= kMapHeight || col < 0 || col >= kMapWidth) return;
    g_cells[row * kMapWidth + col] = code;
}

const TileAttributes& attributesAt(int row, int col) { return tileAttributes(cellAt(row, col)); }

void buildStage(Player& player) {
    // The override is used once and is also stored in themeIndex, so later readers of themeIndex
    // see the same look.
    if (g_themeOverride >= 0) {
        themeIndex = g_themeOverride;
        g_themeOverride = -1;
    }

    // The look, then its music from the top.
    stageMap.background = backgrounds[themeIndex];
    for (int k = 0; k < kSheetCells; ++k) stageMap.tiles[k] = themeSheets[themeIndex][k];
    // The old look's music is stopped before its handle is replaced; otherwise it would keep
    // looping with no handle left to stop it.
    kitStopSound(stageMap.bgm);
    stageMap.bgm = themeBgm[themeIndex];
    kitPlaySound(stageMap.bgm, KIT_PLAY_LOOP);

    // floor % 20 picks the start slot: floor 23 gives slot 3 at row 99, whose marker becomes
    // StartRequest, so that slot gets startChunk instead of a random chunk.
    const int startRow = slotTopRow(player.floor % kSlotCount);
    setCell(startRow, 0, StartRequest);

    // One pass over the grid, top to bottom: every slot but a kept start slot gets
    // a fresh chunk; only slots above the start slot count as floors.
    for (int r = 0; r < stageMap.height; ++r) {
        for (int c = 0; c < stageMap.width; ++c) {
            int code = cellAt(r, c);
            // Markers from the last build return to SlotMarker, so those slots are drawn anew.
            if (code == SlotFilled || code == SlotCounted) code = SlotMarker;
            if (code == SlotMarker) {
                pasteChunk(chunkTable[drawChunkNumber()], r);
                code = SlotFilled;
            }
            if (code == StartRequest) {
                pasteChunk(startChunk, r);
                code = StartMarker;
            }
            // Slots below the start row go back to plain markers; the start row and the slots
            // above it keep their filled codes.
            if ((code == SlotFilled || code == StartMarker) && r > startRow) code = SlotMarker;
            setCell(r, c, code);
        }
    }

    // Replaces the whole built grid and then clears the override, so it holds for one build only.
    if (!g_mapOverride.empty()) {
        for (int i = 0; i < kCellCount; ++i) g_cells[i] = g_mapOverride[i];
        g_mapOverride.clear();
    }
}

void resetStageMapForTests() {
    // Copying into g_cells keeps stageMap.cells pointing at the live grid.
    g_cells = kInitialGrid;
    for (int& t : stageMap.tiles) t = 0;
    stageMap.background = 0;
    stageMap.bgm = 0;
    g_drawScript.clear();
    g_drawScriptPos = 0;
    g_mapOverride.clear();
    g_themeOverride = -1;
}

// The numbers are copied; a null pointer, or a count of zero or less, leaves no script.
void setChunkDrawScriptForTests(const int* chunks, int count) {
    g_drawScript.clear();
    g_drawScriptPos = 0;
    if (chunks && count > 0) g_drawScript.assign(chunks, chunks + count);
}

void setMapOverrideForNextBuildForTests(const int* cells) {
    g_mapOverride.clear();
    // Copies exactly kCellCount codes, so the caller's array must hold that many.
    if (cells) g_mapOverride.assign(cells, cells + kCellCount);
}

void setThemeOverrideForNextBuildForTests(int look) {
    // An out-of-range look cancels any override set earlier.
    g_themeOverride = (look >= 0 && look < kThemeCount) ? look : -1;
}
