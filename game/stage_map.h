// The stage map, its floor slots and the building of a stage from chunks.
#pragma once
#include "game/player.h"

struct TileAttributes;

constexpr int kMapWidth = 12;
constexpr int kMapHeight = 124;
constexpr int kSlotCount = 20;
constexpr int kChunkRows = 6;
constexpr int kChunkCount = 104;

struct StageMap {
    int* cells;  // height rows of width codes: cell (r, c) is cells[r * width + c]
    int width;
    int height;
    int tiles[256];  // the current look's tile-sheet cells
    int background;
    int bgm;
};
extern StageMap stageMap;

using Chunk = int[kChunkRows][kMapWidth];
extern const Chunk startChunk;
extern const Chunk chunkTable[kChunkCount];

// Top row of floor slot k (0 lowest .. 19 highest).
constexpr int slotTopRow(int k) { return 117 - 6 * k; }

// Bounded cell access: outside the grid reads as solid wall and writes nothing.
int cellAt(int row, int col);
void setCell(int row, int col, int code);
// Attributes of the code at (row, col), outside the grid those of the wall.
const TileAttributes& attributesAt(int row, int col);

void buildStage(Player& player);

// Hooks for tests and tools only; the game never calls these.
// Puts the stage map (grid, tiles, background, music) back to its value at
// program start and drops any pending draw script or override.
void resetStageMapForTests();
// The following builds' random chunk draws return these numbers first, in order
// (then the kit's random numbers again). count 0 clears the script.
void setChunkDrawScriptForTests(const int* chunks, int count);
// Right after the next build, the grid is replaced by these 124 x 12 codes.
void setMapOverrideForNextBuildForTests(const int* cells);
// The next build uses this look (0..7) in place of themeIndex, and sets themeIndex to it.
void setThemeOverrideForNextBuildForTests(int look);
