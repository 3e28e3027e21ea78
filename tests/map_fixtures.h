// Fixture maps for the movement tests.
#pragma once
#include "game/stage_map.h"
#include "game/tiles.h"

// The code of cell (row, col) in an empty shaft: the ceiling in row 0, the bottom
// floor in floorRow, the side walls, nothing else.
inline int emptyShaftCode(int row, int col, int floorRow) {
    int code = TileEmpty;
    if (col == 0) code = TileLeftWall;
    if (col == kMapWidth - 1) code = TileRightWall;
    if (row == 0) code = TileCeiling;
    if (row == floorRow) code = TileFloor;
    return code;
}

// Writes an empty shaft into the whole grid.
inline void buildEmptyShaft(int floorRow) {
    for (int r = 0; r < kMapHeight; ++r) {
        for (int c = 0; c < kMapWidth; ++c) setCell(r, c, emptyShaftCode(r, c, floorRow));
    }
}
