// The status texts and the pause menu.
#pragma once
#include "game/pad.h"
#include "game/player.h"

void updatePauseMenu(Player& player, const PadHold& pad);
void drawHud(Player player);
