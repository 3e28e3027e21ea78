// Hooks for tests and tools: headless runs, a frame limit, scripted pad bits, a
// fixed seed, the sound log and read-back of the back buffer.
#include <string>
#include <vector>

#include "kit/core.h"
#include "kit/internal.h"
#include "kit/kit_test.h"

namespace {
bool g_headless = false;
int g_frameLimit = 0;
bool g_padScriptSet = false;
std::vector<int> g_padScript;
std::string g_soundLog;
std::string g_soundLogTaken;
}  // namespace

namespace kitcore {
bool headlessRequested() { return g_headless; }
int frameLimit() { return g_frameLimit; }
bool padScriptActive() { return g_padScriptSet; }
int padScriptBits(int frameIndex) {
    if (frameIndex < 0 || frameIndex >= static_cast<int>(g_padScript.size())) return 0;
    return g_padScript[static_cast<size_t>(frameIndex)];
}
}  // namespace kitcore

namespace kitinternal {
void logSoundCall(const char* what, const std::string& path) {
    // Only headless runs read the log; a windowed game must not let it grow.
    if (!headless()) return;
    std::string shown = path;
    if (shown.rfind("Sound/", 0) == 0) shown.erase(0, 6);
    if (!g_soundLog.empty()) g_soundLog += ',';
    g_soundLog += what ? what : "";
    g_soundLog += ':';
    g_soundLog += shown;
}
}  // namespace kitinternal

void kitTestSetHeadless(int on) { g_headless = on != 0; }

void kitTestSetSeed(uint64_t seed) { kitcore::setTestSeed(seed); }

void kitTestSetPadScript(const int* bits, int count) {
    g_padScriptSet = true;
    if (bits != nullptr && count > 0) {
        g_padScript.assign(bits, bits + count);
    } else {
        g_padScript.clear();
    }
}

void kitTestClearPadScript(void) {
    g_padScriptSet = false;
    g_padScript.clear();
}

void kitTestSetFrameLimit(int frames) { g_frameLimit = frames > 0 ? frames : 0; }

int kitTestFrameCount(void) { return kitinternal::frameCount(); }

const char* kitTestTakeSoundLog(void) {
    g_soundLogTaken.swap(g_soundLog);
    g_soundLog.clear();
    return g_soundLogTaken.c_str();
}

const uint32_t* kitTestBackBuffer(int* width, int* height) {
    const kitinternal::BackBuffer& b = kitinternal::backBuffer();
    const bool empty = b.pixels.empty();
    if (width) *width = empty ? 0 : b.width;
    if (height) *height = empty ? 0 : b.height;
    return empty ? nullptr : b.pixels.data();
}

int kitTestSaveBackBufferPng(const char* path) {
    const kitinternal::BackBuffer& b = kitinternal::backBuffer();
    if (path == nullptr || b.pixels.empty()) return -1;
    return kitinternal::writePng(path, b.pixels.data(), b.width, b.height) ? 0 : -1;
}

int kitTestLiveHandles(void) {
    return kitinternal::liveImageCount() + kitinternal::liveSoundCount() +
           kitinternal::liveFontCount();
}
