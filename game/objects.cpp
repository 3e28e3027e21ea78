// Sweets, springs and blocks. Their behaviour arrives with its own work.
#include "game/objects.h"
Pickup pickups[kObjectTableSize];
Spring springs[kObjectTableSize];
Block blocks[kObjectTableSize];
void updateObjects(Player&) {}
void drawObjects() {}
