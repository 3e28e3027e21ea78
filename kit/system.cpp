// Placeholder: headless-only frame loop until the SDL window lands.
#include <algorithm>

#include "kit/internal.h"
#include "kit/kit_system.h"

namespace {
int g_frames = 0;
int g_limit = 0;
kitinternal::BackBuffer g_back;
}  // namespace

namespace kitinternal {
BackBuffer& backBuffer() { return g_back; }
bool headless() { return true; }
int frameCount() { return g_frames; }
}  // namespace kitinternal

void kitStubSetFrameLimit(int n) { g_limit = n; }

int kitSetWindowTitle(const char*) { return 0; }
int ChangeWindowMode(int) { return 0; }
int kitSetGraphMode(int w, int h, int, int) {
    g_back.width = w;
    g_back.height = h;
    return 0;
}
int kitInit(void) {
    g_back.pixels.assign(static_cast<size_t>(g_back.width) * g_back.height, 0xff000000u);
    return 0;
}
int kitSetDrawScreenBack(void) { return 0; }
int kitPresent(void) {
    ++g_frames;
    return (g_limit > 0 && g_frames > g_limit) ? -1 : 0;
}
int kitProcessMessage(void) { return 0; }
int kitClearScreen(void) {
    std::fill(g_back.pixels.begin(), g_back.pixels.end(), 0xff000000u);
    return 0;
}
int kitEnd(void) { return 0; }
