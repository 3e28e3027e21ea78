// Hooks for tests and tools: headless runs, a frame limit, scripted pad bits, a
// fixed seed, the sound log and read-back of the back buffer.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/core.h"
#include "kit/internal.h"
#include "kit/kit_test.h"

namespace {
bool g_headless = false;
int g_frameLimit = 0;
bool g_padScriptSet = false;
// The pad script as runs: run k holds g_runBits[k] on the frames from the end of
// run k-1 up to g_runEnds[k] (counted from 0, ends saturate), so a run of any
// length costs one entry.
std::vector<int64_t> g_runEnds;
std::vector<int> g_runBits;

void setRuns(const int64_t* counts, const int* bits, int runs) {
    g_padScriptSet = true;
    g_runEnds.clear();
    g_runBits.clear();
    if (counts == nullptr || bits == nullptr || runs <= 0) return;
    g_runEnds.reserve(static_cast<size_t>(runs));
    g_runBits.reserve(static_cast<size_t>(runs));
    int64_t end = 0;
    for (int k = 0; k < runs; ++k) {
        if (counts[k] <= 0) continue;
        end = counts[k] > INT64_MAX - end ? INT64_MAX : end + counts[k];
        g_runEnds.push_back(end);
        g_runBits.push_back(bits[k]);
        if (end == INT64_MAX) break;  // no later frame can be reached
    }
}
std::string g_soundLog;
std::string g_soundLogTaken;
}  // namespace

namespace kitcore {
bool headlessRequested() { return g_headless; }
int frameLimit() { return g_frameLimit; }
bool padScriptActive() { return g_padScriptSet; }
int padScriptBits(int frameIndex) {
    if (frameIndex < 0) return 0;
    const auto run = std::upper_bound(g_runEnds.begin(), g_runEnds.end(), int64_t{frameIndex});
    if (run == g_runEnds.end()) return 0;
    return g_runBits[static_cast<size_t>(run - g_runEnds.begin())];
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

void kitTestSetPadRuns(const int64_t* counts, const int* bits, int runs) {
    setRuns(counts, bits, runs);
}

void kitTestSetPadScript(const int* bits, int count) {
    const std::vector<int64_t> ones(count > 0 ? static_cast<size_t>(count) : 0, 1);
    setRuns(ones.data(), bits, count);
}

void kitTestClearPadScript(void) {
    g_padScriptSet = false;
    g_runEnds.clear();
    g_runBits.clear();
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
