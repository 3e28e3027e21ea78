// Placeholder: movement arrives with its own work.
#include "game/player_move.h"
void updatePlayer(Player&, const PadHold&) {}
void drawPlayer(Player) {}
