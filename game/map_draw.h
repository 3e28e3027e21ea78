// Drawing the map with its animated tiles.
#pragma once

// The tile-sheet cell drawn for a code at clock t, or -1 for nothing.
// rightNeighbour is the code to its right (the slot markers look at it).
int mapCellForCode(int code, int rightNeighbour, int t);

void drawStageMap();
