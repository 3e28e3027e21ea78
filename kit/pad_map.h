// The default key map of pad 1, as pure functions of the device readings so that
// it can be checked without a keyboard or a controller.
#pragma once
#include <cstdint>

namespace kitpad {

// A game controller's readings, in SDL's game-controller terms.
struct ControllerReadings {
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
    int leftX = 0, leftY = 0;  // -32768..32767, negative is left / up
    // A, B, X, Y, left shoulder, right shoulder, Back, Start, left stick, right
    // stick: the buttons of the bits 0x10, 0x20, ... 0x2000 in order.
    bool buttons[10] = {};
};

// The stick sets a direction only past this distance from its centre.
constexpr int kStickDeadZone = 8000;

// keys: a keyboard state indexed by SDL scancode (as SDL_GetKeyboardState gives),
// keyCount entries.
int bitsFromKeyboard(const uint8_t* keys, int keyCount);
int bitsFromController(const ControllerReadings& pad);

}  // namespace kitpad
