// The default key map of pad 1, as pure functions of the device readings so that
// it can be checked without a keyboard or a joypad.
#pragma once
#include <cstdint>

namespace kitpad {

// One joypad's readings. A game controller gives its d-pad, its left stick and its
// ten named buttons; any other joystick its first hat, its first two axes and its
// buttons in the device's own order.
struct PadReadings {
    bool up = false, down = false, left = false, right = false;  // d-pad or hat
    int x = 0, y = 0;  // -32768..32767, negative is left / up
    // Bit i: the button of pad bit 0x10 << i is down. A game controller's are A, B,
    // X, Y, left shoulder, right shoulder, Back, Start, left stick, right stick.
    uint32_t buttons = 0;
};

// Buttons 0..26 set the bits 0x10..0x40000000; the sign bit of the mask is never
// set, and further buttons set nothing.
constexpr int kPadButtons = 27;

// The stick sets a direction only past this distance from its centre.
constexpr int kStickDeadZone = 8000;

// keys: a keyboard state indexed by SDL scancode (as SDL_GetKeyboardState gives),
// keyCount entries.
int bitsFromKeyboard(const uint8_t* keys, int keyCount);
int bitsFromPad(const PadReadings& pad);

}  // namespace kitpad
