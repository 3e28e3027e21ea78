// The title's start rule and the screen wipe.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/scene.h"
#include "game/title.h"
#include "game/wipe.h"
#include "kit/kit_input.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"

namespace {

// Drives the pad counters from a script of pad bits; the title runs from frame
// `titleFrom` on (earlier frames are the load scenes). Returns the frame on which
// the title set the new game, or 0.
int framesUntilStart(const std::vector<int>& bits, int titleFrom = 1) {
    kitTestSetHeadless(1);
    EXPECT_EQ(kitInit(), 0);
    kitTestSetPadScript(bits.data(), static_cast<int>(bits.size()));
    scene = SceneTitle;
    titleClock = 0;
    PadHold pad{};
    int started = 0;
    for (int frame = 1; frame <= static_cast<int>(bits.size()) + 2; ++frame) {
        kitPresent();
        updatePadHold(pad);
        if (frame < titleFrom) continue;
        updateTitle(pad);
        if (scene == SceneNewGame) {
            started = frame;
            break;
        }
    }
    kitTestClearPadScript();
    kitEnd();
    return started;
}

TEST(Title, StartsOnTheSecondFrameOfAJumpOrPausePress) {
    const int J = PAD_1, P = PAD_8;
    struct Case {
        const char* what;
        std::vector<int> bits;
        int titleFrom;
        int startFrame;  // 0: never
    };
    const std::vector<Case> cases = {
        {"one-frame jump", {0, J, 0, 0, J, 0}, 1, 0},
        {"two-frame jump", {0, J, J, 0}, 1, 3},
        {"two-frame pause", {0, 0, P, P, P}, 1, 4},
        {"both together", {0, J | P, J | P}, 1, 3},
        {"jump then pause overlapping", {J, J | P, P}, 1, 2},
        {"held since before the title", {J, J, J, J, J, J}, 3, 0},
        {"held, released, pressed again", {J, J, J, J, 0, J, J}, 3, 7},
        {"other keys never start",
         {PAD_2, PAD_2, PAD_3, PAD_3, PAD_UP, PAD_UP, PAD_DOWN, PAD_DOWN, PAD_LEFT, PAD_LEFT,
          PAD_RIGHT, PAD_RIGHT, PAD_4 | PAD_5 | PAD_6 | PAD_7 | PAD_9 | PAD_10,
          PAD_4 | PAD_5 | PAD_6 | PAD_7 | PAD_9 | PAD_10},
         1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(framesUntilStart(c.bits, c.titleFrom), c.startFrame) << c.what;
    }
    scene = SceneLoad;
}

TEST(Wipe, FrameSequenceAndEnd) {
    for (int i = 0; i < 16; ++i) wipeFrames[i] = 101 + i;
    wipeActive = 0;
    wipeCounter = 0;
    wipeImage = 0;
    updateWipe();
    EXPECT_EQ(wipeCounter, 0) << "nothing happens while no wipe runs";
    wipeActive = 1;
    std::vector<int> shown;
    for (int call = 1; call <= 32; ++call) {
        updateWipe();
        shown.push_back(wipeImage);
    }
    std::vector<int> want = {101};
    for (int k = 1; k <= 15; ++k) want.insert(want.end(), {101 + k, 101 + k});
    want.push_back(0);
    EXPECT_EQ(shown, want) << "frame 0 once, frames 1..15 twice each, gone on the 32nd call";
    EXPECT_EQ(wipeActive, 0);
    EXPECT_EQ(wipeCounter, 0);
}

}  // namespace

namespace {

// The title picture and, in the visible half of the blink, the start text.
std::vector<uint32_t> drawTitleAt(int clock) {
    titleClock = clock;
    kitClearScreen();
    drawTitle();
    int w = 0, h = 0;
    const uint32_t* px = kitTestBackBuffer(&w, &h);
    return std::vector<uint32_t>(px, px + w * h);
}

TEST(Title, StartTextBlinksThirtyFramesOnThirtyOff) {
    const std::string old = std::filesystem::current_path();
    std::filesystem::current_path(KESTUNE_RUN_DIR);
    kitTestSetHeadless(1);
    ASSERT_EQ(kitInit(), 0);
    loadTitleAssets();
    ASSERT_GT(fontTitle, 0);
    const auto hidden = drawTitleAt(30);
    // The text starts at (72, 240): compare the band it is drawn in.
    auto textShown = [&](const std::vector<uint32_t>& frame) {
        int changed = 0;
        for (int y = 240; y < 240 + 40; ++y) {
            for (int x = 72; x < 512; ++x) changed += frame[y * 512 + x] != hidden[y * 512 + x];
        }
        // Nothing of it above or left of its corner.
        for (int y = 0; y < 240; ++y) EXPECT_EQ(frame[y * 512 + 100], hidden[y * 512 + 100]);
        return changed > 100;
    };
    struct Case {
        int clock;
        bool shown;
    };
    for (const Case& c : {Case{1, true}, Case{29, true}, Case{30, false}, Case{59, false},
                          Case{60, true}, Case{89, true}, Case{90, false}}) {
        EXPECT_EQ(textShown(drawTitleAt(c.clock)), c.shown) << "titleClock " << c.clock;
    }
    kitEnd();
    std::filesystem::current_path(old);
}

}  // namespace
