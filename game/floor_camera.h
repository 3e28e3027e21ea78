// The play clock, floor counting and the camera.
#pragma once
#include "game/player.h"

extern int playClock;
extern int cameraY;

void updateFloorCounter(Player& player);
void updateCamera(const Player& player);
