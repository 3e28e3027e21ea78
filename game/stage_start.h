// Making a freshly built stage playable.
#pragma once
#include "game/player.h"

void startStage(Player& player);
