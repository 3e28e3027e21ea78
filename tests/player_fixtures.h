// A player record as the movement tests start from it, and the buttons they press.
#pragma once
#include "game/pad.h"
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

// Buttons held in one frame; turned into hold counters frame by frame, as the
// frame loop keeps them.
struct Buttons {
    bool up = false, down = false, right = false, left = false, jump = false, dash = false;
};

inline void advance(PadHold& pad, const Buttons& b) {
    pad.up = b.up ? pad.up + 1 : 0;
    pad.down = b.down ? pad.down + 1 : 0;
    pad.right = b.right ? pad.right + 1 : 0;
    pad.left = b.left ? pad.left + 1 : 0;
    pad.jump = b.jump ? pad.jump + 1 : 0;
    pad.dash = b.dash ? pad.dash + 1 : 0;
}
