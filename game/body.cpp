// Map probes and moves shared by the player and the enemies.
#include "game/body.h"

#include "game/stage_map.h"
#include "game/tiles.h"

namespace {

// The truncated position, offset, to a cell.
int cellOf(double v, int offset) { return pixelToCell(truncatePixel(v) + offset); }

bool solidAt(int row, int col) { return attributesAt(row, col).solid != 0; }

}  // namespace

int boxLeftCol(double x) { return cellOf(x, -16); }
int boxRightCol(double x) { return cellOf(x, 15); }
int boxTopRow(double y) { return cellOf(y, -16); }
int boxBottomRow(double y) { return cellOf(y, 15); }
int rowAboveBox(double y) { return cellOf(y, -17); }
int rowBelowBox(double y) { return cellOf(y, 16); }

bool edgesSolid(int row, double x) { return solidAt(row, boxLeftCol(x)) || solidAt(row, boxRightCol(x)); }

void rideConveyors(double& x, double y) {
    // Index 0 is never read, because the loop starts at belt value 1; negative shifts move the
    // body left.
    static constexpr double kBeltShift[5] = {0.0, -0.5, -1.0, 0.5, 1.0};
    const int row = rowBelowBox(y);
    // Each value is tested after the shifts before it, so a shift can carry an edge onto or off
    // another belt. Both feet on the same belt still shift only once.
    for (int j = 1; j <= 4; ++j) {
        if (attributesAt(row, boxLeftCol(x)).conveyor == j ||
            attributesAt(row, boxRightCol(x)).conveyor == j) {
            x = x + kBeltShift[j];
        }
    }
}

bool bumpCeiling(double x, double& y) {
    const int top = boxTopRow(y);
    // The snap is made before the row above is probed, so that probe sees the new position.
    if (edgesSolid(top, x)) y = cellCentre(top + 1);
    return edgesSolid(rowAboveBox(y), x);
}

bool wallAhead(double x, double y, int dir) {
    // One pixel past the box: x + 16 beyond the right edge at x + 15, and x - 17 beyond the left
    // edge at x - 16.
    const int col = dir == 1 ? cellOf(x, 16) : cellOf(x, -17);
    return solidAt(boxTopRow(y), col) || solidAt(boxBottomRow(y), col);
}

void pushOutOfWalls(double& x, double y, bool probeTopRow) {
    const auto blocked = [&](int col) {
        return solidAt(boxBottomRow(y), col) || (probeTopRow && solidAt(boxTopRow(y), col));
    };
    if (blocked(boxRightCol(x))) x = cellCentre(boxLeftCol(x));
    // The left column is read again here, after any push made by the line above.
    if (blocked(boxLeftCol(x))) x = cellCentre(boxLeftCol(x) + 1);
}

bool nothingUnderFeet(double x, double y) {
    const int row = rowBelowBox(y);
    const TileAttributes& left = attributesAt(row, boxLeftCol(x));
    const TileAttributes& right = attributesAt(row, boxRightCol(x));
    return left.solid == 0 && right.solid == 0 && left.platformType == 0 && right.platformType == 0;
}

void fallStep(double& y, double& vy, double gravity, double maxFallSpeed) {
    // vy is truncated toward zero first: vy 2.7 moves y by 2. With gravity 0.4 and a cap of 10, vy
    // -9.8 becomes -10.2 and is clamped to -10.
    y = y - static_cast<double>(static_cast<int>(vy));
    vy = vy - gravity;
    if (vy < -maxFallSpeed) vy = -maxFallSpeed;
}
