// Preloaded into a program (LD_PRELOAD) by the pacing benchmark: notes when every
// SDL_RenderPresent is called and when it returns (CLOCK_MONOTONIC, seconds) and
// writes them, one present a line, to the file named by KESTUNE_PRESENT_LOG when
// the program ends. It watches the game from outside; the game itself is not
// changed for it.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using PresentFn = void (*)(SDL_Renderer*);
PresentFn g_present = nullptr;
constexpr size_t kMaxPresents = size_t{1} << 20;  // almost five hours at 60 Hz
double* g_times = nullptr;  // called, returned, called, returned, ...
size_t g_count = 0;

__attribute__((constructor)) void startLog() {
    g_present = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    g_times = static_cast<double*>(std::malloc(2 * kMaxPresents * sizeof(double)));
}

__attribute__((destructor)) void writeLog() {
    const char* path = std::getenv("KESTUNE_PRESENT_LOG");
    if (path == nullptr || g_times == nullptr) return;
    if (std::FILE* f = std::fopen(path, "w")) {
        for (size_t i = 0; i < g_count; ++i) {
            std::fprintf(f, "%.9f %.9f\n", g_times[2 * i], g_times[2 * i + 1]);
        }
        std::fclose(f);
    }
}

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    const double called = now();
    if (g_present) g_present(renderer);
    if (g_times && g_count < kMaxPresents) {
        g_times[2 * g_count] = called;
        g_times[2 * g_count + 1] = now();
        ++g_count;
    }
}
