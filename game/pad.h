// Hold counters of the pad bits the game reads: 0 while up, 1 on the frame of the
// press, n after n frames held.
#pragma once

struct PadHold {
    int up;     // 0x8
    int down;   // 0x1
    int right;  // 0x4
    int left;   // 0x2
    int jump;   // 0x10
    int dash;   // 0x20
    int pause;  // 0x800
};

// Reads the pad-1 bits afresh for each counter, in field order.
void updatePadHold(PadHold& pad);
