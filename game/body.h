// A 32 x 32 body on the stage map: the player or an enemy.
//
// The box spans centre - 16 .. centre + 15 on both axes. Every probe truncates
// the position at the moment it reads it, so a shift made by an earlier step of
// the same update is seen by every later one.
#pragma once

// The cells of the box's edges, and the rows just above and just below the box.
int boxLeftCol(double x);
int boxRightCol(double x);
int boxTopRow(double y);
int boxBottomRow(double y);
int rowAboveBox(double y);
int rowBelowBox(double y);

// A solid cell in `row` under the box's left or right edge.
bool edgesSolid(int row, double x);

// Carries x along the belts under the feet: each belt value acts once, on the
// columns as the shifts before it left them.
void rideConveyors(double& x, double y);

// A body moving up into a solid row is put into the cell below it. True when
// the row just above the box is solid then, which ends the rise.
bool bumpCeiling(double x, double& y);

// A solid cell one pixel beyond the box's right side (dir 1) or left side
// (dir 0), in the box's top or bottom row.
bool wallAhead(double x, double y, int dir);

// Out of a solid cell at the right edge, then out of one at the left edge, into
// the cell beside it. Without probeTopRow only the box's bottom row is probed.
void pushOutOfWalls(double& x, double y, bool probeTopRow);

// No solid cell and no platform under either foot.
bool nothingUnderFeet(double x, double y);

// One airborne frame, through everything: y moves by the whole part of vy,
// then gravity acts, down to -maxFallSpeed.
void fallStep(double& y, double& vy, double gravity, double maxFallSpeed);
