/*
 * Turns a keyboard state and one joypad's readings into pad-1 bit masks, without touching any
 * device; kitGetPad1 ORs the two masks together.
 */
#include "kit/pad_map.h"

#include <SDL.h>

#include "kit/kit_input.h"

namespace kitpad {

namespace {

struct KeyBit {
    SDL_Scancode key;
    int bit;
};

// The arrow keys and the keypad digits 2, 4, 6 and 8 both give the four directions; several held
// keys simply OR the same bit.
constexpr KeyBit kKeyMap[] = {
    {SDL_SCANCODE_DOWN, PAD_DOWN},   {SDL_SCANCODE_KP_2, PAD_DOWN},
    {SDL_SCANCODE_LEFT, PAD_LEFT},   {SDL_SCANCODE_KP_4, PAD_LEFT},
    {SDL_SCANCODE_RIGHT, PAD_RIGHT}, {SDL_SCANCODE_KP_6, PAD_RIGHT},
    {SDL_SCANCODE_UP, PAD_UP},       {SDL_SCANCODE_KP_8, PAD_UP},
    {SDL_SCANCODE_Z, PAD_1},         {SDL_SCANCODE_X, PAD_2},
    {SDL_SCANCODE_C, PAD_3},         {SDL_SCANCODE_A, PAD_4},
    {SDL_SCANCODE_S, PAD_5},         {SDL_SCANCODE_D, PAD_6},
    {SDL_SCANCODE_Q, PAD_7},         {SDL_SCANCODE_W, PAD_8},
    {SDL_SCANCODE_ESCAPE, PAD_9},    {SDL_SCANCODE_SPACE, PAD_10},
};

}  // namespace

int bitsFromKeyboard(const uint8_t* keys, int keyCount) {
    if (keys == nullptr) return 0;
    int bits = 0;
    for (const KeyBit& k : kKeyMap) {
        // Entries whose scancode lies beyond a shorter state array are skipped.
        if (k.key < keyCount && keys[k.key]) bits |= k.bit;
    }
    return bits;
}

int bitsFromPad(const PadReadings& pad) {
    int bits = 0;
    // Stick y grows downward: y = 9000 passes the 8000 dead zone and sets PAD_DOWN even with the
    // d-pad released.
    if (pad.down || pad.y > kStickDeadZone) bits |= PAD_DOWN;
    if (pad.left || pad.x < -kStickDeadZone) bits |= PAD_LEFT;
    if (pad.right || pad.x > kStickDeadZone) bits |= PAD_RIGHT;
    if (pad.up || pad.y < -kStickDeadZone) bits |= PAD_UP;
    // Masking to 27 buttons before the shift by 4 keeps the sign bit clear: button 26 lands on
    // 0x40000000.
    const uint32_t buttons = pad.buttons & ((uint32_t{1} << kPadButtons) - 1);
    return bits | static_cast<int>(buttons << 4);  // button 0 is 0x10
}

}  // namespace kitpad
