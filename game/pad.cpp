/*
 * Keeps one hold counter per button: each frame, every counter grows while its pad-1 bit is set
 * and drops to zero once the bit is clear.
 */
#include "game/pad.h"

#include "kit/kit_input.h"

namespace {
void step(int& counter, int bit) {
    if (kitGetPad1() & bit) {
        ++counter;
    } else {
        counter = 0;
    }
}
}  // namespace

void updatePadHold(PadHold& pad) {
    step(pad.up, PAD_UP);
    step(pad.down, PAD_DOWN);
    step(pad.right, PAD_RIGHT);
    step(pad.left, PAD_LEFT);
    step(pad.jump, PAD_1);
    step(pad.dash, PAD_2);
    step(pad.pause, PAD_8);
}
