// Leaves memory behind on purpose, for the leak check's own test (sanitizer builds
// only): whatever the kit or SDL allocated and nobody frees must be reported by
// LeakSanitizer with the project's suppressions in force.
//
//   kestune-leak-probe leave|tidy   (run from the game's run folder, Image/ and Sound/)
//
// Both load a sound through the kit on the real mixer (SDL's dummy audio driver
// will do), then start the kit headless, make the game's font and load a picture,
// which is also handed to SDL as a surface. "tidy" then frees the surface and ends
// the kit; "leave" frees nothing and simply returns from main, so the kit's tables
// go with the program's static objects and the mixer chunk, the SDL_ttf font and
// the surface they or the probe pointed to become leaks. (A picture the kit loads
// is decoded by libpng into the kit's own memory and holds no SDL object; the
// surface stands for one.)
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "kit/kit_image.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "kit/kit_text.h"

namespace {

// The picture, drawn by the kit into the back buffer, copied into an SDL surface.
SDL_Surface* pictureSurface(const char* path) {
    const int image = kitLoadImage(path);
    int width = 0, height = 0;
    if (kitGetImageSize(image, &width, &height) != 0) return nullptr;
    int screenWidth = 0, screenHeight = 0;
    const uint32_t* screen = kitTestBackBuffer(&screenWidth, &screenHeight);
    if (screen == nullptr || width > screenWidth || height > screenHeight) return nullptr;
    kitClearScreen();
    kitDrawCentred(width / 2, height / 2, 1.0, 0.0, image, 0, 0);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<char*>(surface->pixels) + y * surface->pitch,
                    screen + static_cast<size_t>(y) * screenWidth, width * sizeof(uint32_t));
    }
    return surface;
}

// Everything is loaded here, so that no pointer to it is left in main's frame.
[[gnu::noinline]] bool run(bool tidy) {
    kitTestSetHeadless(0);  // the sound goes through the real mixer
    if (kitLoadSound("Sound/SE/Jump.wav", 3) <= 0) return false;
    kitTestSetHeadless(1);
    if (kitInit() != 0) return false;
    if (CreateFontToHandle("ＭＳ ゴシック", 16, -1, KIT_FONT_NORMAL, -1, -1, 0, -1) < 0) return false;
    SDL_Surface* picture = pictureSurface("Image/GAMEOVER.png");
    if (picture == nullptr) return false;
    if (tidy) {
        SDL_FreeSurface(picture);
        kitEnd();
    }
    return true;
}

// Overwrites the stack below main's frame, where the loads ran: a stale copy of a
// pointer there would make what it points to look still in use.
[[gnu::noinline]] void clearDeadStack() {
    char area[256 * 1024];
    std::memset(area, 0, sizeof area);
    asm volatile("" : : "r"(area) : "memory");  // the stores are kept
}

}  // namespace

int main(int argc, char** argv) {
    const bool tidy = argc == 2 && std::strcmp(argv[1], "tidy") == 0;
    if (!(argc == 2 && (tidy || std::strcmp(argv[1], "leave") == 0))) {
        std::fprintf(stderr, "usage: kestune-leak-probe leave|tidy\n");
        return 2;
    }
    if (!run(tidy)) {
        std::fprintf(stderr, "kestune-leak-probe: the loads failed\n");
        return 3;
    }
    clearDeadStack();
    return 0;
}
