// A player record as the movement tests start from it.
#pragma once
#include "game/player.h"

// Standing still on the ground at (x, y), playing, with the constants every
// update sets.
inline Player standingPlayerAt(double x, double y) {
    Player p{};
    p.x = x;
    p.y = y;
    p.facing = 1;
    p.jumpState = Grounded;
    p.gravity = 0.4;
    p.maxFallSpeed = 10.0;
    p.maxVx = 1.5;
    p.accel = 0.1;
    p.lifeState = LifeNormal;
    p.lives = 3;
    p.stage = 1;
    return p;
}
