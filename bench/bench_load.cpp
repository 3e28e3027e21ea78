// Cost of one full SceneLoad (every loader of the scene, as the frame loop runs
// it), in the run directory with the game's own files: the first load, and a
// repeated load after a game over, which keeps the handles it already holds.
// Both should fit in one frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "game/game_main.h"
#include "game/pad.h"
#include "game/player.h"
#include "game/scene.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"

namespace {

struct RunDir {
    std::string oldDir;
    bool ok = false;
    RunDir() {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) oldDir = buf;
        ok = chdir(KESTUNE_RUN_DIR) == 0 && access("Image/Pattern.png", R_OK) == 0;
    }
    ~RunDir() {
        if (!oldDir.empty() && chdir(oldDir.c_str()) != 0) {
            // Nothing more to do: the benchmark is over.
        }
    }
};

void startKit() {
    kitTestSetHeadless(1);
    kitTestSetFrameLimit(0);
    kitSetGraphMode(512, 384, 32, 60);
    kitInit();
    kitSetDrawScreenBack();
}

void sceneLoad(Player& player, PadHold& pad) {
    scene = SceneLoad;
    runScene(player, pad);
}

// Each pass starts a fresh kit, so every file is read and every font made anew.
void BM_SceneLoadFirst(benchmark::State& state) {
    RunDir dir;
    if (!dir.ok) {
        state.SkipWithError("no generated assets in the run directory");
        return;
    }
    Player player{};
    PadHold pad{};
    for (auto _ : state) {
        state.PauseTiming();
        startKit();
        state.ResumeTiming();
        sceneLoad(player, pad);
        state.PauseTiming();
        kitEnd();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoadFirst)->Unit(benchmark::kMillisecond);

// SceneLoad again on a running kit, as after every game over.
void BM_SceneLoadRepeated(benchmark::State& state) {
    RunDir dir;
    if (!dir.ok) {
        state.SkipWithError("no generated assets in the run directory");
        return;
    }
    Player player{};
    PadHold pad{};
    startKit();
    sceneLoad(player, pad);
    for (auto _ : state) sceneLoad(player, pad);
    kitEnd();
}
BENCHMARK(BM_SceneLoadRepeated)->Unit(benchmark::kMicrosecond);

}  // namespace
