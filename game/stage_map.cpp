// Placeholder: the stage map arrives with its own work.
#include "game/stage_map.h"
namespace {
int g_cells[kMapWidth * kMapHeight];
}
StageMap stageMap = {g_cells, kMapWidth, kMapHeight, {}, 0, 0};
const Chunk startChunk = {};
const Chunk chunkTable[kChunkCount] = {};
int cellAt(int row, int col) {
    if (row < 0 || row >= kMapHeight || col < 0 || col >= kMapWidth) return 4;
    return g_cells[row * kMapWidth + col];
}
void setCell(int row, int col, int code) {
    if (row < 0 || row >= kMapHeight || col < 0 || col >= kMapWidth) return;
    g_cells[row * kMapWidth + col] = code;
}
void buildStage(Player&) {}
void resetStageMapForTests() {}
void setChunkDrawScriptForTests(const int*, int) {}
void setMapOverrideForNextBuildForTests(const int*) {}
void setThemeOverrideForNextBuildForTests(int) {}
