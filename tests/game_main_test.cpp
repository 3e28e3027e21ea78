// The frame loop, the scene machine, the pad counters and the play frame's order.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/floor_camera.h"
#include "game/game_main.h"
#include "game/scene.h"
#include "game/title.h"
#include "game/wipe.h"
#include "kit/kit_input.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"

namespace {

std::vector<int> g_scenes;
void recordScene(const Player&) { g_scenes.push_back(scene); }

TEST(FrameLoop, SceneSequenceOverTheFirstFrames) {
    // Jump held on frames 4 and 5: the title starts the game on the press's second frame.
    const std::vector<int> pads = {0, 0, 0, PAD_1, PAD_1, 0, 0, 0};
    kitTestSetHeadless(1);
    kitTestSetSeed(3);
    kitTestSetPadScript(pads.data(), static_cast<int>(pads.size()));
    kitTestSetFrameLimit(8);
    setFrameObserver(recordScene);
    g_scenes.clear();
    EXPECT_EQ(gameMain(nullptr, nullptr, nullptr, 0), 0);
    setFrameObserver(nullptr);
    kitTestSetFrameLimit(0);
    kitTestClearPadScript();
    // The scene after each pass: load, title init, three title frames (the third
    // sets the new game), the new game, then play.
    EXPECT_EQ(g_scenes, (std::vector<int>{SceneTitleInit, SceneTitle, SceneTitle, SceneTitle,
                                          SceneNewGame, ScenePlay, ScenePlay, ScenePlay}));
    EXPECT_EQ(titleClock, 3);
    EXPECT_EQ(kitTestFrameCount(), 9) << "the ninth present fails and ends the loop";
}

TEST(FrameLoop, PadCountersCountPressesAndHolds) {
    kitTestSetHeadless(1);
    ASSERT_EQ(kitInit(), 0);
    // jump: a one-frame press, then a three-frame hold; dash and pause held together.
    const std::vector<int> pads = {0, PAD_1, 0, PAD_1, PAD_1, PAD_1 | PAD_2 | PAD_8, PAD_2 | PAD_8,
                                   PAD_UP | PAD_DOWN | PAD_LEFT | PAD_RIGHT, 0};
    kitTestSetPadScript(pads.data(), static_cast<int>(pads.size()));
    struct Expect {
        int jump, dash, pause, up, down, left, right;
    };
    const std::vector<Expect> expected = {
        {0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0}, {3, 1, 1, 0, 0, 0, 0},
        {0, 2, 2, 0, 0, 0, 0}, {0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0},
    };
    PadHold pad{};
    for (size_t f = 0; f < expected.size(); ++f) {
        ASSERT_EQ(kitPresent(), 0);
        updatePadHold(pad);
        const Expect& e = expected[f];
        EXPECT_EQ(pad.jump, e.jump) << "frame " << f + 1;
        EXPECT_EQ(pad.dash, e.dash) << "frame " << f + 1;
        EXPECT_EQ(pad.pause, e.pause) << "frame " << f + 1;
        EXPECT_EQ(pad.up, e.up) << "frame " << f + 1;
        EXPECT_EQ(pad.down, e.down) << "frame " << f + 1;
        EXPECT_EQ(pad.left, e.left) << "frame " << f + 1;
        EXPECT_EQ(pad.right, e.right) << "frame " << f + 1;
    }
    kitEnd();
}

TEST(PlayFrame, PausedFrameRunsNoUpdateButStillDrawsAndWipes) {
    Player p{};
    p.lives = 3;
    p.stage = 1;
    const PadHold pad{};
    const int clock = playClock;
    p.paused = 1;
    wipeActive = 1;
    wipeCounter = 0;
    runPlayFrame(p, pad);
    EXPECT_EQ(playClock, clock) << "no update while paused";
    EXPECT_EQ(wipeCounter, 1) << "the wipe runs on while paused";
    p.paused = 0;
    runPlayFrame(p, pad);
    EXPECT_EQ(playClock, clock + 1);
    EXPECT_EQ(wipeCounter, 2);
}

TEST(PlayFrame, ScoreCapAndFloorWrapInTheSameFramePausedOrNot) {
    struct Case {
        int score, floor, overflow;
        int wantScore, wantFloor, wantOverflow;
    };
    const std::vector<Case> cases = {
        {99999999, 9999, 0, 99999999, 9999, 0},
        {100000000, 10000, 0, 99999999, 0, 1},
        {2147483647, 10001, 0, 99999999, 0, 1},
        {0, 3, 1, 0, 3, 1},  // the overflow flag stays once set
    };
    for (int paused = 0; paused <= 1; ++paused) {
        for (const Case& c : cases) {
            Player p{};
            p.paused = paused;
            p.score = c.score;
            p.floor = c.floor;
            p.floorOverflow = c.overflow;
            runPlayFrame(p, PadHold{});
            EXPECT_EQ(p.score, c.wantScore) << "score " << c.score << " paused " << paused;
            EXPECT_EQ(p.floor, c.wantFloor) << "floor " << c.floor << " paused " << paused;
            EXPECT_EQ(p.floorOverflow, c.wantOverflow) << "floor " << c.floor;
        }
    }
}

TEST(FrameLoop, UnknownSceneStaysAsItIs) {
    Player p{};
    PadHold pad{};
    scene = 42;
    runScene(p, pad);
    EXPECT_EQ(scene, 42);
    scene = SceneLoad;
}

// Sets environment variables for one scope and puts the old values back after.
class EnvAside {
public:
    void set(const char* name, const char* value) {
        remember(name);
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvAside() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    void remember(const char* name) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Whatever is written to stderr meanwhile.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = dup(2);
        file_ = std::tmpfile();
        dup2(fileno(file_), 2);
    }
    std::string take() {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
        std::fclose(file_);
        return text;
    }

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

TEST(StartUp, TheGameNeedsAWindowOrDoesNotStart) {
    // Only the test hooks run headless; the game itself opens a window or ends
    // with -1, saying in one line why.
    const struct {
        const char* what;
        const char* driver;  // SDL_VIDEODRIVER, null: not set
        const char* said;
    } cases[] = {
        {"unknown video driver", "nonexistent", "SDL_VIDEODRIVER=nonexistent could not be started"},
        {"dummy driver", "dummy", "SDL_VIDEODRIVER=dummy shows no window"},
        {"offscreen driver", "offscreen", "SDL_VIDEODRIVER=offscreen shows no window"},
        {"no display at all", nullptr, "no display (set DISPLAY or WAYLAND_DISPLAY)"},
    };
    for (const auto& c : cases) {
        // Where a graphics card is at hand SDL could take the console itself.
        if (c.driver == nullptr && access("/dev/dri", F_OK) == 0) continue;
        EnvAside env;
        env.set("SDL_VIDEODRIVER", c.driver);
        env.set("DISPLAY", nullptr);
        env.set("WAYLAND_DISPLAY", nullptr);
        // As in a root shell: no runtime folder, so no Wayland display to look for.
        env.set("XDG_RUNTIME_DIR", nullptr);
        kitTestSetHeadless(0);
        kitTestSetFrameLimit(3);  // should a window open after all, do not hang
        StderrCapture err;
        const int code = gameMain(nullptr, nullptr, nullptr, 0);
        const std::string said = err.take();
        kitTestSetFrameLimit(0);
        EXPECT_EQ(code, -1) << c.what;
        EXPECT_NE(said.find(std::string("cannot open a window: ") + c.said), std::string::npos)
            << c.what << ": " << said;
        // One line of ours; with no display at all, nothing else either.
        if (c.driver == nullptr) {
            EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        }
        const size_t ours = said.find("cannot open a window");
        EXPECT_EQ(said.find("cannot open a window", ours + 1), std::string::npos) << said;
        EXPECT_EQ(said.back(), '\n');
        EXPECT_EQ(said.find('\n', ours), said.size() - 1) << said;
        // Nothing was left running: the kit's steps still fail.
        EXPECT_NE(kitPresent(), 0) << c.what;
    }
}

}  // namespace
