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

// Remainder that stays in 0..n-1 even for a negative clock.
int phase(int t, int n) {
    const int m = t % n;
    return m < 0 ? m + n : m;
}

// Belts: 49..52 left ends, 53..56 right ends, 57..60 middles; the position in
// the group is the conveyor value (1, 2 carry left, 3, 4 right; 2, 4 fast).
int conveyorCell(int code, int t) {
    const int base = 48 + 4 * ((code - 49) / 4);
    switch ((code - 49) % 4) {
    case 0: return base + phase(t, 32) / 8;
    case 1: return base + phase(t, 8) / 2;
    case 2: return base + (31 - phase(t, 32)) / 8;
    default: return base + (7 - phase(t, 8)) / 2;
    }
}

// Timed hazards: cell 63 active, 60 inactive, 61 and 62 the change between.
// 61/62 turn over six frames on a 240-frame cycle, 63/64 over four frames on
// a 120-frame cycle; each pair is active in opposite halves.
int hazardCell(int code, int t) {
    const int toActive8 = 60 + phase(t, 8) / 2;
    const int toIdle8 = 63 - phase(t, 8) / 2;
    const int toActive4 = 60 + phase(t, 4);
    const int toIdle4 = 63 - phase(t, 4);
    if (code == TileHazardSlowA || code == TileHazardSlowB) {
        const int p = phase(t, 240);
        const bool firstHalf = p < 120;
        const int inHalf = firstHalf ? p : p - 120;
        const bool activeHalf = (code == TileHazardSlowA) == firstHalf;
        if (inHalf < 6) return activeHalf ? toActive8 : toIdle8;
        return activeHalf ? 63 : 60;
    }
    const int q = phase(t, 120);
    const bool firstHalf = q < 60;
    const int inHalf = firstHalf ? q : q - 60;
    const bool activeHalf = (code == TileHazardFastA) == firstHalf;
    if (inHalf < 4) return activeHalf ? toActive4 : toIdle4;
    return activeHalf ? 63 : 60;
}

}  // namespace

int mapCellForCode(int code, int rightNeighbour, int t) {
    if ((code >= 1 && code <= 48) || (code >= 65 && code <= 80) || (code >= 153 && code <= 160))
        return code - 1;
    if (code >= 997 && code <= 1001)  // slot markers, in column 0
        return (rightNeighbour >= 1 && rightNeighbour <= 48) ? 14 : 3;
    if (code >= 49 && code <= 60) return conveyorCell(code, t);
    if (code >= 61 && code <= 64) return hazardCell(code, t);

    const int p = phase(t, 240);
    switch (code) {
    case TileBeamLeft:
    case TileBeamRight:
    case TileBeamBottom:
    case TileBeamTop:
        // Emitters show the warning look from the beam warning on.
        return p < 120 ? code - 1 : code;
    case TileBeamH: return p >= 180 ? 110 + phase(t, 4) / 2 : kNothing;
    case TileBeamV: return p >= 180 ? 116 + phase(t, 4) / 2 : kNothing;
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
