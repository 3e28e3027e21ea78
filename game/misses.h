// Hazards, misses and the game over.
#pragma once
#include "game/player.h"

// The half of the game-over picture shown this frame.
extern int gameOverPic;

// Steps of the player's update.
void testHazards(Player& player);
void runMissStep(Player& player);
void runGameOverStep(Player& player);
