// Pad 1: the keyboard and the first connected joypad joined into one bit mask.
// A game controller's named buttons set the bits below; any other joystick's
// buttons set them in its own order (button 0 is 0x10, button 1 is 0x20, ... up to
// button 26 at 0x40000000), its first hat and first two axes the directions.
#pragma once

enum {
    PAD_DOWN = 0x1,
    PAD_LEFT = 0x2,
    PAD_RIGHT = 0x4,
    PAD_UP = 0x8,
    PAD_1 = 0x10,   // Z, controller A
    PAD_2 = 0x20,   // X, controller B
    PAD_3 = 0x40,   // C, controller X
    PAD_4 = 0x80,   // A, controller Y
    PAD_5 = 0x100,  // S, left shoulder
    PAD_6 = 0x200,  // D, right shoulder
    PAD_7 = 0x400,  // Q, Back
    PAD_8 = 0x800,  // W, Start
    PAD_9 = 0x1000, // Esc, left stick press
    PAD_10 = 0x2000 // Space, right stick press
};

// Current pad-1 bits; refreshes the keyboard state itself.
int kitGetPad1(void);
