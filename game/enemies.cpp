// The enemy table. Spawning, behaviour and drawing arrive with their own work.
#include "game/enemies.h"
Enemy enemies[kEnemyTableSize];
void spawnEnemies() {}
void updateEnemies(Player&) {}
void drawEnemies() {}
