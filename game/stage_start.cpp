// Placeholder: the stage start arrives with its own work.
#include "game/stage_start.h"
void startStage(Player&) {}
