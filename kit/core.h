// State shared between the core parts of the platform layer (system, input,
// images, random numbers, test hooks). The game never includes this.
#pragma once
#include <cstdint>

union SDL_Event;

namespace kitcore {

// Test hooks (test_hooks.cpp).
bool headlessRequested();
int frameLimit();                 // 0: no limit
bool padScriptActive();
int padScriptBits(int frameIndex);  // 0 outside the script

// Random numbers (random.cpp): called by kitInit; seeds from the clock unless a
// test seed was set, in which case that seed is applied again.
void seedRandomAtStart();
void setTestSeed(uint64_t seed);

// Joypads (input.cpp), game controllers and plain joysticks alike: the message
// pump hands every event here, and the joypads plugged in or out are opened or
// closed.
void joypadEvent(const SDL_Event& e);
void closeAllControllers();

// Images (image.cpp).
void resetBlendMode();

}  // namespace kitcore
