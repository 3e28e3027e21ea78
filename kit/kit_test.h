// Hooks for tests and tools only; the game never calls these.
#pragma once
#include <cstdint>

// Before kitInit: 1 runs without display or sound card (SDL's dummy drivers),
// unpaced, with sound playback simulated frame by frame.
void kitTestSetHeadless(int on);

// Seeds the random numbers (overrides the clock seed; may be called at any time).
void kitTestSetSeed(uint64_t seed);

// Pad bits for frame 1, 2, ... (frames are counted by kitPresent); after the
// script no button is held. Replaces keyboard and controller while set.
// As runs: bits[k] held for counts[k] frames, run after run (a count of 0 or less
// holds nothing). The runs are kept as they are, whatever their lengths.
void kitTestSetPadRuns(const int64_t* counts, const int* bits, int runs);
// One entry a frame: bits[0] for frame 1, bits[1] for frame 2, ...
void kitTestSetPadScript(const int* bits, int count);
void kitTestClearPadScript(void);

// kitPresent fails once `frames` frames have run (0: no limit).
void kitTestSetFrameLimit(int frames);

// Number of kitPresent calls so far.
int kitTestFrameCount(void);

// Sound calls since the last take, comma-separated, e.g.
// "play:SE/Jump.wav,stop:BGM/Grass.wav". The text stays valid until the next call.
const char* kitTestTakeSoundLog(void);

// The back buffer as 0xAARRGGBB pixels, row by row (width x height).
const uint32_t* kitTestBackBuffer(int* width, int* height);

// Writes the back buffer as a PNG file. 0 on success.
int kitTestSaveBackBufferPng(const char* path);

// Number of live image, sound and font handles.
int kitTestLiveHandles(void);
