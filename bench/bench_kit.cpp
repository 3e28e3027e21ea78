// Cost of the platform layer's drawing: one headless frame of the size a play
// frame draws, and a single sprite.
#include <benchmark/benchmark.h>

#include <vector>

#include "kit/internal.h"
#include "kit/kit_image.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"

namespace {

// A picture with a pattern and some transparent pixels, like the game's art.
int makeImage(int w, int h, bool holes) {
    kitinternal::Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool hole = holes && ((x + y) % 5 == 0);
            img.pixels[static_cast<size_t>(y) * w + x] =
                hole ? 0u : 0xff000000u | static_cast<uint32_t>(x * 0x10305 + y * 0x50301);
        }
    }
    return kitinternal::registerImage(std::move(img));
}

struct HeadlessKit {
    HeadlessKit() {
        kitTestSetHeadless(1);
        kitTestSetFrameLimit(0);
        kitSetGraphMode(512, 384, 32, 60);
        kitInit();
    }
    ~HeadlessKit() { kitEnd(); }
};

void BM_KitFrame(benchmark::State& state) {
    HeadlessKit kit;
    const int background = makeImage(256, 192, false);
    std::vector<int> cells;
    for (int i = 0; i < 16; ++i) cells.push_back(makeImage(16, 16, true));
    for (auto _ : state) {
        kitClearScreen();
        kitDrawCentred(256, 192, 2.0, 0.0, background, 1, 0);
        for (int i = 0; i < 400; ++i) {
            // A 12 x 34 grid of tiles, partly above and below the screen.
            const int x = (i % 12) * 32 + 16, y = (i / 12) * 32 - 350 + 16;
            kitDrawCentred(x, y, 2.0, 0.0, cells[static_cast<size_t>(i) % cells.size()], 1, i & 1);
        }
        kitPresent();
        benchmark::DoNotOptimize(kitinternal::backBuffer().pixels.data());
    }
}
BENCHMARK(BM_KitFrame);

void BM_KitDrawCell(benchmark::State& state) {
    HeadlessKit kit;
    const int cell = makeImage(16, 16, true);
    for (auto _ : state) {
        kitDrawCentred(200, 100, 2.0, 0.0, cell, 1, 0);
        benchmark::DoNotOptimize(kitinternal::backBuffer().pixels.data());
    }
}
BENCHMARK(BM_KitDrawCell);

}  // namespace

BENCHMARK_MAIN();
