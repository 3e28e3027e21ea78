// Placeholder test hooks.
#include "kit/internal.h"
#include "kit/kit_test.h"

void kitStubSetFrameLimit(int n);

void kitTestSetHeadless(int) {}
void kitTestSetSeed(uint64_t) {}
void kitTestSetPadScript(const int*, int) {}
void kitTestClearPadScript(void) {}
void kitTestSetFrameLimit(int frames) { kitStubSetFrameLimit(frames); }
int kitTestFrameCount(void) { return kitinternal::frameCount(); }
const char* kitTestTakeSoundLog(void) { return ""; }
const uint32_t* kitTestBackBuffer(int* w, int* h) {
    auto& b = kitinternal::backBuffer();
    *w = b.width;
    *h = b.height;
    return b.pixels.data();
}
int kitTestSaveBackBufferPng(const char*) { return -1; }
int kitTestLiveHandles(void) { return 0; }
namespace kitinternal {
void logSoundCall(const char*, const std::string&) {}
}
