// Hazards, misses and the game over.
#pragma once
#include "game/player.h"

// The floor shown, and at the game over recorded, once the count has overflowed.
constexpr int kOverflowFloor = 9999;

// The half of the game-over picture shown this frame.
extern int gameOverPic;

// Steps of the player's update.
void testHazards(Player& player);
void runMissStep(Player& player);
void runGameOverStep(Player& player);
