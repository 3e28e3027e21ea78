// The door at the top of the shaft and the way to the next stage.
#pragma once
#include "game/pad.h"
#include "game/player.h"

extern int doorActive;
extern int doorTimer;

// Step of the player's update, inside its movement gate.
void runDoorStep(Player& player, const PadHold& pad);
