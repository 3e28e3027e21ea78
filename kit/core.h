// State shared between the core parts of the platform layer (system, input,
// images, random numbers, test hooks). The game never includes this.
#pragma once
#include <cstdint>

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

// Game controllers (input.cpp), driven by the message pump.
void controllerAdded(int deviceIndex);
void controllerRemoved(int instanceId);
void closeAllControllers();

// Images (image.cpp).
void resetBlendMode();

}  // namespace kitcore
