// Cost of one full play frame: every update and all the drawing, on a freshly
// built stage, headless; and of the player's update alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "game/floor_camera.h"
#include "game/game_main.h"
#include "game/pad.h"
#include "game/player.h"
#include "game/player_move.h"
#include "game/scene.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"

namespace {

// The kit started headless in the run directory, with the game's assets loaded
// and a new game begun; the working directory is put back at the end.
struct PlaySession {
    Player player{};
    PadHold pad{};
    std::string oldDir;
    bool ok = false;

    PlaySession() {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) oldDir = buf;
        if (chdir(KESTUNE_RUN_DIR) != 0) return;
        kitTestSetHeadless(1);
        kitTestSetFrameLimit(0);
        kitTestSetSeed(7);
        kitSetGraphMode(512, 384, 32, 60);
        if (kitInit() != 0) return;
        kitSetDrawScreenBack();
        scene = SceneLoad;
        runScene(player, pad);
        scene = SceneNewGame;
        runScene(player, pad);
        ok = scene == ScenePlay;
    }
    ~PlaySession() {
        kitEnd();
        if (!oldDir.empty() && chdir(oldDir.c_str()) != 0) {
            // Nothing more to do: the benchmark is over.
        }
    }

    // Walks to and fro and jumps now and then, so that the player moves.
    void nextPad(int frame) {
        const int phase = frame % 240;
        pad.right = phase < 120 ? pad.right + 1 : 0;
        pad.left = phase >= 120 ? pad.left + 1 : 0;
        pad.jump = (frame % 60) < 20 ? pad.jump + 1 : 0;
        pad.dash = 0;
        pad.down = 0;
        pad.up = 0;
        pad.pause = 0;
    }

    // Keeps the run going: no game over, no return to the title.
    void keepPlaying() {
        player.lives = 3;
        scene = ScenePlay;
    }
};

void BM_PlayFrame(benchmark::State& state) {
    PlaySession session;
    if (!session.ok) {
        state.SkipWithError("the game could not start headless");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        kitClearScreen();
        session.nextPad(frame++);
        runPlayFrame(session.player, session.pad);
        session.keepPlaying();
        benchmark::DoNotOptimize(session.player.x);
    }
}
BENCHMARK(BM_PlayFrame);

void BM_PlayerUpdate(benchmark::State& state) {
    PlaySession session;
    if (!session.ok) {
        state.SkipWithError("the game could not start headless");
        return;
    }
    int frame = 0;
    const Player start = session.player;
    for (auto _ : state) {
        session.nextPad(frame++);
        updatePlayer(session.player, session.pad);
        if (session.player.lifeState != LifeNormal) session.player = start;
        benchmark::DoNotOptimize(session.player.x);
    }
}
BENCHMARK(BM_PlayerUpdate);

}  // namespace
