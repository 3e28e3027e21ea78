/*
 * Runs a 32-step cover: while wipeActive is set, each call advances wipeCounter, tiles frame
 * wipeCounter / 2 over the window, and clears all three globals on reaching 32.
 */
#include "game/wipe.h"

#include "game/assets.h"
#include "kit/kit_image.h"

int wipeActive = 0;
int wipeCounter = 0;
int wipeImage = 0;

void updateWipe() {
    if (wipeActive == 0) return;
    ++wipeCounter;
    if (wipeCounter >= 32) {
        wipeActive = 0;
        wipeCounter = 0;
        wipeImage = 0;
        return;
    }
    wipeImage = wipeFrames[wipeCounter / 2];
    // 16 x 12 blocks of 32 x 32 cover the whole window.
    for (int y = 16; y <= 368; y += 32) {
        for (int x = 16; x <= 496; x += 32) kitDrawCentred(x, y, 2.0, 0.0, wipeImage, 1, 0);
    }
}
