// Fixture maps for the tests, and the grid kept across a test.
#pragma once
#include <vector>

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

// The pixel centre of a cell's row or column.
inline double centreOf(int cell) { return cell * 32 + 16; }

// Writes code into columns c0..c1 of a row; by default the whole inside of the shaft.
inline void fillRow(int row, int code, int c0 = 1, int c1 = kMapWidth - 2) {
    for (int c = c0; c <= c1; ++c) setCell(row, c, code);
}

// Writes an empty shaft into the whole grid.
inline void buildEmptyShaft(int floorRow) {
    for (int r = 0; r < kMapHeight; ++r) {
        for (int c = 0; c < kMapWidth; ++c) setCell(r, c, emptyShaftCode(r, c, floorRow));
    }
}

// Empties every cell of the grid.
inline void clearCells() {
    for (int r = 0; r < kMapHeight; ++r)
        for (int c = 0; c < kMapWidth; ++c) setCell(r, c, 0);
}

// Every cell of the grid as it was made, written back when it goes: a fixture's
// member, so that a test leaves the map as it found it.
class SavedCells {
public:
    SavedCells() : cells_(kMapWidth * kMapHeight) {
        for (int r = 0; r < kMapHeight; ++r)
            for (int c = 0; c < kMapWidth; ++c) cells_[r * kMapWidth + c] = cellAt(r, c);
    }
    ~SavedCells() {
        for (int r = 0; r < kMapHeight; ++r)
            for (int c = 0; c < kMapWidth; ++c) setCell(r, c, cells_[r * kMapWidth + c]);
    }
    SavedCells(const SavedCells&) = delete;
    SavedCells& operator=(const SavedCells&) = delete;

private:
    std::vector<int> cells_;
};
