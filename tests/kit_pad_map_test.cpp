// The default key map: keyboard and joypad readings to pad-1 bits.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "kit/kit_input.h"
#include "kit/pad_map.h"

namespace {

int keyboardBits(std::initializer_list<SDL_Scancode> held) {
    std::vector<uint8_t> keys(SDL_NUM_SCANCODES, 0);
    for (SDL_Scancode k : held) keys[k] = 1;
    return kitpad::bitsFromKeyboard(keys.data(), static_cast<int>(keys.size()));
}

TEST(KitPadMap, EveryKeyOfTheDefaultMap) {
    const struct {
        SDL_Scancode key;
        int bit;
    } cases[] = {
        {SDL_SCANCODE_DOWN, PAD_DOWN},   {SDL_SCANCODE_KP_2, PAD_DOWN},
        {SDL_SCANCODE_LEFT, PAD_LEFT},   {SDL_SCANCODE_KP_4, PAD_LEFT},
        {SDL_SCANCODE_RIGHT, PAD_RIGHT}, {SDL_SCANCODE_KP_6, PAD_RIGHT},
        {SDL_SCANCODE_UP, PAD_UP},       {SDL_SCANCODE_KP_8, PAD_UP},
        {SDL_SCANCODE_Z, 0x10},          {SDL_SCANCODE_X, 0x20},
        {SDL_SCANCODE_C, 0x40},          {SDL_SCANCODE_A, 0x80},
        {SDL_SCANCODE_S, 0x100},         {SDL_SCANCODE_D, 0x200},
        {SDL_SCANCODE_Q, 0x400},         {SDL_SCANCODE_W, 0x800},
        {SDL_SCANCODE_ESCAPE, 0x1000},   {SDL_SCANCODE_SPACE, 0x2000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyboardBits({c.key}), c.bit) << SDL_GetScancodeName(c.key);
    }
    EXPECT_EQ(keyboardBits({}), 0);
    // Keys outside the map set nothing; several keys join.
    EXPECT_EQ(keyboardBits({SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_5, SDL_SCANCODE_B}), 0);
    EXPECT_EQ(keyboardBits({SDL_SCANCODE_Z, SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6}),
              0x10 | PAD_RIGHT);
}

TEST(KitPadMap, ShortKeyboardStateIsReadOnlyAsFarAsItGoes) {
    std::vector<uint8_t> keys(SDL_SCANCODE_Z, 1);  // ends just before Z
    EXPECT_EQ(kitpad::bitsFromKeyboard(keys.data(), static_cast<int>(keys.size())),
              0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800);
    EXPECT_EQ(kitpad::bitsFromKeyboard(nullptr, 0), 0);
}

TEST(KitPadMap, ButtonsFromTheFirstBitUpward) {
    // A controller's A, B, X, Y, shoulders, Back, Start and stick presses, or a plain
    // joystick's buttons in its own order: button i sets 0x10 << i.
    for (int i = 0; i < kitpad::kPadButtons; ++i) {
        kitpad::PadReadings pad;
        pad.buttons = uint32_t{1} << i;
        EXPECT_EQ(kitpad::bitsFromPad(pad), 0x10 << i) << "button " << i;
    }
    EXPECT_EQ(kitpad::kPadButtons, 27);
    // Buttons past the last bit set nothing; the mask never turns negative.
    kitpad::PadReadings pad;
    pad.buttons = 0xf8000000u;
    EXPECT_EQ(kitpad::bitsFromPad(pad), 0);
    pad.buttons = 0xffffffffu;
    EXPECT_EQ(kitpad::bitsFromPad(pad), 0x7ffffff0);
    pad.buttons = 0x1 | 0x80;  // A (jump) and Start (pause)
    EXPECT_EQ(kitpad::bitsFromPad(pad), 0x10 | 0x800);
}

TEST(KitPadMap, DirectionsFromDpadOrHatAndStick) {
    const struct {
        bool up, down, left, right;
        int x, y;
        int bits;
    } cases[] = {
        {true, false, false, false, 0, 0, PAD_UP},
        {false, true, false, false, 0, 0, PAD_DOWN},
        {false, false, true, false, 0, 0, PAD_LEFT},
        {false, false, false, true, 0, 0, PAD_RIGHT},
        {true, false, true, false, 0, 0, PAD_UP | PAD_LEFT},  // a diagonal of the hat
        // Inside the dead zone the stick says nothing.
        {false, false, false, false, 8000, -8000, 0},
        {false, false, false, false, -8000, 8000, 0},
        // Past it, the sign gives the direction.
        {false, false, false, false, 8001, 0, PAD_RIGHT},
        {false, false, false, false, -8001, 0, PAD_LEFT},
        {false, false, false, false, 0, -32768, PAD_UP},
        {false, false, false, false, 0, 32767, PAD_DOWN},
        {false, false, false, false, 20000, -20000, PAD_RIGHT | PAD_UP},
        // D-pad and stick pointing the same way set the bit once.
        {false, false, false, true, 30000, 0, PAD_RIGHT},
    };
    for (const auto& c : cases) {
        kitpad::PadReadings pad;
        pad.up = c.up;
        pad.down = c.down;
        pad.left = c.left;
        pad.right = c.right;
        pad.x = c.x;
        pad.y = c.y;
        EXPECT_EQ(kitpad::bitsFromPad(pad), c.bits) << c.x << "," << c.y;
    }
}

TEST(KitPadMap, KeyboardAndJoypadJoin) {
    kitpad::PadReadings pad;
    pad.buttons = 0x1 | 0x2;  // the first button (the same bit as Z) and the second
    const int joined = keyboardBits({SDL_SCANCODE_Z, SDL_SCANCODE_LEFT}) | kitpad::bitsFromPad(pad);
    EXPECT_EQ(joined, 0x10 | 0x20 | PAD_LEFT);
}

}  // namespace
