// Placeholder: map drawing arrives with its own work.
#include "game/map_draw.h"
int mapCellForCode(int, int, int) { return -1; }
void drawStageMap() {}
