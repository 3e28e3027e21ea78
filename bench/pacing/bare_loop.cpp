// The pacing benchmark's yardstick: a bare SDL2 loop that shows frames of the
// game's size the way the platform layer's timer path does (a streaming texture
// uploaded, copied and presented every frame, each present held back to its slot
// on the 60 Hz grid by an absolute sleep), and does nothing else. Runs until its
// window is closed or it is interrupted.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "kit/pacing.h"

int main() {
    constexpr int kWidth = 512;
    constexpr int kHeight = 384;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Window* window = SDL_CreateWindow("Bare loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "bare loop: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);

    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    kitpacing::Pacer pacer;
    kitpacing::SleepMargin margin;
    bool running = true;
    for (uint32_t frame = 0; running; ++frame) {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kWidth * static_cast<int>(sizeof(uint32_t)));
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        if (kitpacing::waitAfterPresent(pacer, kitpacing::clockNow()) > 0.0) {
            kitpacing::sleepUntil(pacer.deadline, margin);
        }
        SDL_RenderPresent(renderer);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
        }
        // The next picture: one shade of blue a frame.
        std::fill(pixels.begin(), pixels.end(), 0xff000000u | (frame & 0xffu));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
