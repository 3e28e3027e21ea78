// The window, start-up and shut-down, and the per-frame steps: present with 60 Hz
// pacing, the message pump and the clear.
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/core.h"
#include "kit/internal.h"
#include "kit/kit_system.h"
#include "kit/pacing.h"

namespace {

// Settings made before kitInit.
std::string g_title = "Kestune";
bool g_windowed = true;
int g_width = 512;
int g_height = 384;

// Running state.
bool g_running = false;
bool g_headlessRun = false;
bool g_closed = false;
int g_frames = 0;
kitinternal::BackBuffer g_back;

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;

// Pacing: vsync is tried where the display runs at about 60 Hz and kept only
// while presents are seen to wait for it; otherwise a timer paces the frames.
enum class Pacing { Measuring, Vsync, Timer };
Pacing g_pacing = Pacing::Timer;
double g_displayHz = 0.0;
constexpr int kMeasureFrames = 30;
double g_measured[kMeasureFrames];
int g_measuredCount = 0;
kitpacing::VsyncWatch g_watch;
kitpacing::Pacer g_pacer;
kitpacing::SleepMargin g_margin;
double g_lastPresent = 0.0;  // clock time of the last present, 0 before the first

// Drivers that run without showing anything: the game needs a window someone sees.
bool windowlessDriver(const char* driver) {
    if (driver == nullptr) return true;
    for (const char* none : {"dummy", "offscreen", "evdev"}) {
        if (std::strcmp(driver, none) == 0) return true;
    }
    return false;
}

bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// The one line said when no window can be opened: what is missing, then SDL's own
// words where it has any (sdlError is null when SDL only offered a driver that
// shows nothing).
void sayNoWindow(const char* sdlError) {
    std::string why;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (asked != nullptr && asked[0] != '\0') {
        why = std::string("SDL_VIDEODRIVER=") + asked +
              (windowlessDriver(asked) ? " shows no window (unset it to play)"
                                       : " could not be started");
    } else if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        why = "no display (set DISPLAY or WAYLAND_DISPLAY)";
    } else {
        why = "the display could not be opened (";
        if (envSet("DISPLAY")) why += std::string("DISPLAY=") + x11;
        if (envSet("DISPLAY") && envSet("WAYLAND_DISPLAY")) why += ", ";
        if (envSet("WAYLAND_DISPLAY")) why += std::string("WAYLAND_DISPLAY=") + wayland;
        why += ")";
    }
    if (sdlError != nullptr && sdlError[0] != '\0') why += std::string(": ") + sdlError;
    // The program's name, as the shell shows it, starts the line.
    std::fprintf(stderr, "%s: cannot open a window: %s\n", program_invocation_short_name,
                 why.c_str());
}

// Without a runtime folder (a root shell, a login over ssh) no Wayland display can
// be reached, and asking for one only makes the Wayland library print a complaint of
// its own. Then SDL is offered every video driver but that one, unless the user
// named drivers already.
void skipUnreachableWayland() {
    if (envSet("SDL_VIDEODRIVER") || envSet("XDG_RUNTIME_DIR")) return;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && wayland[0] == '/') return;  // a socket named in full
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || std::strcmp(driver, "wayland") == 0) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += driver;
    }
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

bool createTexture() {
    if (g_texture) SDL_DestroyTexture(g_texture);
    g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, g_width, g_height);
    return g_texture != nullptr;
}

void destroyWindow() {
    if (g_texture) SDL_DestroyTexture(g_texture);
    if (g_renderer) SDL_DestroyRenderer(g_renderer);
    if (g_window) SDL_DestroyWindow(g_window);
    g_texture = nullptr;
    g_renderer = nullptr;
    g_window = nullptr;
}

bool openWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (!g_windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    g_window = SDL_CreateWindow(g_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                g_width, g_height, flags);
    if (!g_window) return false;

    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(g_window);
    g_displayHz = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0)
                      ? mode.refresh_rate
                      : 0.0;
    const bool tryVsync = g_displayHz >= 59.0 && g_displayHz <= 61.0;
    const Uint32 vsync = tryVsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE | vsync);
    if (!g_renderer) return false;
    SDL_RenderSetLogicalSize(g_renderer, g_width, g_height);
    if (!createTexture()) return false;

    g_pacing = tryVsync ? Pacing::Measuring : Pacing::Timer;
    return true;
}

void switchToTimer() {
    SDL_RenderSetVSync(g_renderer, 0);
    g_pacing = Pacing::Timer;
    g_pacer = kitpacing::Pacer{};
}

// Timer: holds the present back to its slot on the 60 Hz grid, so that frames
// are shown at even intervals however long the game took to draw them.
void waitForSlot() {
    if (kitpacing::waitAfterPresent(g_pacer, kitpacing::clockNow()) > 0.0) {
        kitpacing::sleepUntil(g_pacer.deadline, g_margin);
    }
}

// After each present while vsync is tried or trusted: measure and decide.
void watchVsync() {
    const double now = kitpacing::clockNow();
    const double previous = g_lastPresent;
    g_lastPresent = now;
    if (previous == 0.0) return;
    const double interval = now - previous;
    switch (g_pacing) {
    case Pacing::Measuring:
        g_measured[g_measuredCount++] = interval;
        if (g_measuredCount == kMeasureFrames) {
            if (kitpacing::useVsync(g_displayHz, g_measured, kMeasureFrames)) {
                g_pacing = Pacing::Vsync;
            } else {
                switchToTimer();
            }
        } else if (interval < kitpacing::kFramePeriod / 2) {
            // This present did not wait: keep the game at its speed while measuring.
            kitpacing::sleepUntil(previous + kitpacing::kFramePeriod, g_margin);
            g_lastPresent = kitpacing::clockNow();
        }
        break;
    case Pacing::Vsync:
        if (!g_watch.stillWaits(g_displayHz, interval)) switchToTimer();
        break;
    case Pacing::Timer:
        break;
    }
}

bool show() {
    if (SDL_UpdateTexture(g_texture, nullptr, g_back.pixels.data(),
                          g_width * static_cast<int>(sizeof(uint32_t))) != 0) {
        // A lost texture (the renderer was reset): make it again once.
        if (!createTexture() ||
            SDL_UpdateTexture(g_texture, nullptr, g_back.pixels.data(),
                              g_width * static_cast<int>(sizeof(uint32_t))) != 0) {
            return false;
        }
    }
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
    if (g_pacing == Pacing::Timer) waitForSlot();
    SDL_RenderPresent(g_renderer);
    if (g_pacing != Pacing::Timer) watchVsync();
    return true;
}

// Handles one event: a closed window, a change of focus, a joypad plugged in or
// out, a lost renderer.
void handleEvent(const SDL_Event& e, bool& active) {
    switch (e.type) {
    case SDL_QUIT:
        g_closed = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) g_closed = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) active = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) active = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        createTexture();
        break;
    default:
        kitcore::joypadEvent(e);
        break;
    }
}

}  // namespace

namespace kitinternal {
BackBuffer& backBuffer() { return g_back; }
bool headless() { return g_running ? g_headlessRun : kitcore::headlessRequested(); }
int frameCount() { return g_frames; }
}  // namespace kitinternal

int kitSetWindowTitle(const char* utf8Title) {
    if (utf8Title == nullptr) return -1;
    g_title = utf8Title;
    if (g_window) SDL_SetWindowTitle(g_window, g_title.c_str());
    return 0;
}

int ChangeWindowMode(int windowed) {
    g_windowed = windowed != 0;
    if (g_window) SDL_SetWindowFullscreen(g_window, g_windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return 0;
}

int kitSetGraphMode(int width, int height, int colourBits, int refreshRate) {
    (void)refreshRate;  // the game is always paced at 60 frames a second
    if (g_running) return -1;
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
    if (colourBits != 32) return -1;
    g_width = width;
    g_height = height;
    return 0;
}

int kitInit(void) {
    if (g_running) return 0;
    // Only the test hooks run without a window (and unpaced); the game itself
    // shows a window or does not start.
    g_headlessRun = kitcore::headlessRequested();
    if (g_headlessRun) {
        // No window and no pacing; Ctrl-C stops a headless run as usual.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_EVENTS) != 0) return -1;
    } else {
        skipUnreachableWayland();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            sayNoWindow(SDL_GetError());
            return -1;
        }
        // With no display SDL falls back to drivers that show nothing.
        if (windowlessDriver(SDL_GetCurrentVideoDriver())) {
            sayNoWindow(nullptr);
            kitinternal::keepLibrariesLoaded();
            SDL_Quit();
            return -1;
        }
        // Without controller support the keyboard still plays.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (!openWindow()) {
            sayNoWindow(SDL_GetError());
            destroyWindow();
            kitinternal::keepLibrariesLoaded();
            SDL_Quit();
            return -1;
        }
    }
    g_running = true;
    g_closed = false;
    g_frames = 0;
    g_measuredCount = 0;
    g_watch = kitpacing::VsyncWatch{};
    g_pacer = kitpacing::Pacer{};
    g_margin = kitpacing::SleepMargin{};
    g_lastPresent = 0.0;
    g_back.width = g_width;
    g_back.height = g_height;
    g_back.pixels.assign(static_cast<size_t>(g_width) * g_height, 0xff000000u);
    kitcore::resetBlendMode();
    kitcore::seedRandomAtStart();
    // Without sound or text the game still runs, silent or without words.
    kitinternal::soundInit();
    kitinternal::textInit();
    return 0;
}

int kitSetDrawScreenBack(void) { return g_running ? 0 : -1; }

int kitPresent(void) {
    if (!g_running) return -1;
    // Every call counts, the one that hits the frame limit too.
    ++g_frames;
    const int limit = kitcore::frameLimit();
    if (limit > 0 && g_frames > limit) return -1;
    if (!g_headlessRun && !show()) return -1;
    kitinternal::textFrameTick();
    return 0;
}

int kitProcessMessage(void) {
    if (!g_running) return -1;
    if (g_headlessRun) return 0;
    bool active = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, active);
    // Inactive: hold the game here until the window is active again or closed.
    while (!active && !g_closed) {
        if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e, active);
    }
    return g_closed ? -1 : 0;
}

int kitClearScreen(void) {
    if (!g_running) return -1;
    // Four pixels a store: this runs every frame over the whole screen.
    using Pixels4 = uint32_t __attribute__((vector_size(16)));
    constexpr Pixels4 black = {0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u};
    uint32_t* p = g_back.pixels.data();
    const size_t n = g_back.pixels.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(p + i, &black, sizeof black);
    for (; i < n; ++i) p[i] = 0xff000000u;
    return 0;
}

int kitEnd(void) {
    if (!g_running) return -1;
    kitinternal::soundEnd();
    kitinternal::textEnd();
    kitinternal::releaseAllImages();
    kitinternal::resetLoadLog();
    kitcore::closeAllControllers();
    kitcore::resetBlendMode();
    kitinternal::keepLibrariesLoaded();
    destroyWindow();
    SDL_Quit();
    g_running = false;
    return 0;
}
