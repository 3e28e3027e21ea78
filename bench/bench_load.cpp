// Cost of one full SceneLoad (every loader of the scene, as the frame loop runs
// it), in the run directory with the game's own files: the first load, and a
// repeated load after a game over, which keeps the handles it already holds.
// Both should fit in one frame. A third case loads every sound of the game
// through the real mixer, which headless runs do without.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "game/game_main.h"
#include "game/pad.h"
#include "game/player.h"
#include "game/scene.h"
#include "kit/internal.h"
#include "kit/kit_sound.h"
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

// Every sound file SceneLoad and the new game load, through SDL2_mixer on SDL's
// dummy audio driver: reading and converting them as a windowed game does.
void BM_SoundsThroughMixer(benchmark::State& state) {
    RunDir dir;
    if (!dir.ok) {
        state.SkipWithError("no generated assets in the run directory");
        return;
    }
    static const char* const kFiles[] = {
        "Sound/SE/Jump.wav",    "Sound/SE/Miss.wav",       "Sound/SE/Door.wav",
        "Sound/SE/Pose.wav",    "Sound/SE/OK.wav",         "Sound/SE/Select.wav",
        "Sound/SE/Cancel.wav",  "Sound/SE/MissJingle.wav", "Sound/SE/GameOverJingle.wav",
        "Sound/SE/Kaisuu.wav",  "Sound/SE/Kin.wav",        "Sound/SE/Dengeki.wav",
        "Sound/SE/EnemyKO.wav", "Sound/SE/Pose.wav",       "Sound/SE/Okasi.wav",
        "Sound/SE/Spring.wav",  "Sound/SE/Block.wav",      "Sound/SE/OK.wav",
        "Sound/BGM/Title.wav",  "Sound/BGM/Grass.wav",     "Sound/BGM/Cake.wav",
        "Sound/BGM/Teppan.wav", "Sound/BGM/Tatami.wav",    "Sound/BGM/Chika.wav",
        "Sound/BGM/Ice.wav",    "Sound/BGM/Numa.wav",      "Sound/BGM/Sunset.wav"};
    const char* video = std::getenv("SDL_VIDEODRIVER");
    const std::string savedVideo = video ? video : "";
    unsetenv("SDL_VIDEODRIVER");  // the kit takes the dummy video driver as headless
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    kitTestSetHeadless(0);
    int loaded = 0;
    for (auto _ : state) {
        loaded = 0;
        for (const char* file : kFiles) loaded += kitLoadSound(file, 3) > 0;
        state.PauseTiming();
        kitinternal::soundEnd();
        state.ResumeTiming();
    }
    state.counters["files"] = loaded;
    if (!savedVideo.empty()) setenv("SDL_VIDEODRIVER", savedVideo.c_str(), 1);
}
BENCHMARK(BM_SoundsThroughMixer)->Unit(benchmark::kMillisecond);

}  // namespace
