// Drawing the map: background, the animated tiles, the status panel.
#include "game/map_draw.h"

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/kit_image.h"

namespace {

constexpr int kNothing = -1;
constexpr int kScreenHeight = 384;
constexpr int kTileSize = 32;

// Belts: 49..52 left ends, 53..56 right ends, 57..60 middles; the position in
// the group is the conveyor value (1, 2 carry left, 3, 4 right; 2, 4 fast).
int conveyorCell(int code, int t) {
    const int base = 48 + 4 * ((code - 49) / 4);
    switch ((code - 49) % 4) {
    case 0: return base + cyclePhase(t, 32) / 8;
    case 1: return base + cyclePhase(t, 8) / 2;
    case 2: return base + (31 - cyclePhase(t, 32)) / 8;
    default: return base + (7 - cyclePhase(t, 8)) / 2;
    }
}

// Timed hazards: cell 63 active, 60 inactive, 61 and 62 the change between.
// 61/62 turn over six frames on a 240-frame cycle, stepping every two frames;
// 63/64 over four frames on a 120-frame cycle, stepping every frame. Each pair
// is active in opposite halves.
int hazardCell(int code, int t) {
    const bool slow = code == TileHazardSlowA || code == TileHazardSlowB;
    const int cycle = slow ? 240 : 120;
    const int changeFrames = slow ? 6 : 4;
    const int stepFrames = slow ? 2 : 1;

    const int half = cycle / 2;
    const int p = cyclePhase(t, cycle);
    const bool firstHalf = p < half;
    const int inHalf = firstHalf ? p : p - half;
    const bool activeHalf = (code == TileHazardSlowA || code == TileHazardFastA) == firstHalf;
    if (inHalf < changeFrames) {
        const int step = cyclePhase(t, 4 * stepFrames) / stepFrames;
        return activeHalf ? 60 + step : 63 - step;
    }
    return activeHalf ? 63 : 60;
}

}  // namespace

int mapCellForCode(int code, int rightNeighbour, int t) {
    if ((code >= 1 && code <= 48) || (code >= 65 && code <= 80) || (code >= 153 && code <= 160))
        return code - 1;
    if (isSlotMarker(code))  // in column 0
        return (rightNeighbour >= 1 && rightNeighbour <= 48) ? 14 : 3;
    if (code >= 49 && code <= 60) return conveyorCell(code, t);
    if (code >= 61 && code <= 64) return hazardCell(code, t);

    const int p = cyclePhase(t, kBeamCycle);
    switch (code) {
    case TileBeamLeft:
    case TileBeamRight:
    case TileBeamBottom:
    case TileBeamTop:
        // Emitters show the warning look from the beam warning on.
        return p < kBeamWarnPhase ? code - 1 : code;
    case TileBeamH: return p >= kBeamFirePhase ? 110 + cyclePhase(t, 4) / 2 : kNothing;
    case TileBeamV: return p >= kBeamFirePhase ? 116 + cyclePhase(t, 4) / 2 : kNothing;
    default: return kNothing;
    }
}

void drawStageMap() {
    kitDrawCentred(256, 192, 2.0, 0.0, stageMap.background, 1, 0);

    const int t = playClock;
    for (int i = 0; i < stageMap.height; ++i) {
        // A row covers screen lines top .. top + 31; rows wholly off the
        // screen would be clipped away entirely, so they are skipped.
        const int top = kTileSize * i - cameraY;
        if (top + kTileSize <= 0 || top >= kScreenHeight) continue;
        for (int j = 0; j < stageMap.width; ++j) {
            const int right = j + 1 < stageMap.width ? cellAt(i, j + 1) : TileEmpty;
            const int cell = mapCellForCode(cellAt(i, j), right, t);
            if (cell < 0 || cell >= kSheetCells) continue;
            kitDrawCentred(kTileSize * j + 16, top + 16, 2.0, 0.0, stageMap.tiles[cell], 1, 0);
        }
    }

    kitDrawCentred(448, 192, 2.0, 0.0, statusPanel, 1, 0);
}
