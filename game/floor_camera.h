// The play clock, floor counting and the camera.
#pragma once
#include "game/player.h"

// Unpaused play frames; drives every tile animation and hazard cycle.
extern int playClock;
// World y of the top screen row; 9999 until the camera is placed on a new stage.
extern int cameraY;

// Every cycle read from the clock (240 for the slow hazards and the beams,
// 120 for the fast hazards, 32 for slow belts and sweets, 8 and 4 for fast
// belts and hazard changes) divides 480. Instead of running into negative
// numbers after 2^31 - 1 frames, the clock steps from kPlayClockWrap - 1 back
// to 0; as kPlayClockWrap is the largest multiple of 480 below INT_MAX, every
// one of those phases goes on exactly as if the count had kept growing.
constexpr int kPlayClockWrap = (2147483647 / 480) * 480;  // 2147483520

// The beams' cycle on the play clock: the warning sounds at kBeamWarnPhase and
// the emitters show it from then on; the beams fire from kBeamFirePhase to the
// end of the cycle.
constexpr int kBeamCycle = 240;
constexpr int kBeamWarnPhase = 120;
constexpr int kBeamFirePhase = 180;

// t mod n in 0..n-1, whatever the sign of t.
constexpr int cyclePhase(int t, int n) {
    const int m = t % n;
    return m < 0 ? m + n : m;
}

void updateFloorCounter(Player& player);
void updateCamera(const Player& player);
