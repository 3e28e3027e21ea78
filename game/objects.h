// Sweets, springs and blocks.
#pragma once
#include "game/player.h"

// Size of each object table; startStage takes the first inactive record for each object tile and
// places none once all records are active.
constexpr int kObjectTableSize = 256;

// Pickup kinds.
constexpr int kSweetKind = 1;

struct Pickup {
    int active;
    int sprite;
    int kind;  // kSweetKind
    // Pixel centre of the cell that the object came from.
    int x;
    int y;
};

struct Spring {
    int active;
    int sprite;
    int x;
    int y;
    int triggered;
    int timer;
};

struct Block {
    int active;
    int sprite;
    int x;
    int y;
    int hit;
    int timer;
};

extern Pickup pickups[kObjectTableSize];
extern Spring springs[kObjectTableSize];
extern Block blocks[kObjectTableSize];

void updateObjects(Player& player);
void drawObjects();
