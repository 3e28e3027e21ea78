// The door. It arrives with its own work.
#include "game/door.h"
int doorActive = 0;
int doorTimer = 0;
void runDoorStep(Player&, const PadHold&) {}
