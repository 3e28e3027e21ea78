// The player's movement, collision and drawing.
#pragma once
#include "game/pad.h"
#include "game/player.h"

void updatePlayer(Player& player, const PadHold& pad);
void drawPlayer(Player player);
