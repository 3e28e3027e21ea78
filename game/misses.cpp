// Hazards, misses and the game over. They arrive with their own work.
#include "game/misses.h"
int gameOverPic = 0;
void testHazards(Player&) {}
void runMissStep(Player&) {}
void runGameOverStep(Player&) {}
