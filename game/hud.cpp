// The status texts and the pause menu. They arrive with their own work.
#include "game/hud.h"
void updatePauseMenu(Player&, const PadHold&) {}
void drawHud(Player) {}
