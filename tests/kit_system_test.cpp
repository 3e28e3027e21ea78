// The headless frame steps and the test hooks: frame limit, pad script, sound
// log, back buffer read-back and the handle count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "kit/internal.h"
#include "kit/kit_image.h"
#include "kit/kit_input.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"

namespace {

// SetUp ends any kit still running, then sets headless mode, no frame limit, an empty pad script
// and an empty sound log, so each test starts from the same state. TearDown clears the limit and
// the script again before ending the kit, so the next test does not inherit them.
class KitSystem : public ::testing::Test {
protected:
    void SetUp() override {
        kitEnd();  // whatever an earlier test left running
        kitTestSetHeadless(1);
        kitTestSetFrameLimit(0);
        kitTestClearPadScript();
        // The log is taken only to empty it, so calls made by earlier tests do not show up in a
        // later string.
        kitTestTakeSoundLog();
    }
    void TearDown() override {
        kitTestSetFrameLimit(0);
        kitTestClearPadScript();
        kitEnd();
    }
};

// Before kitInit, every frame step returns nonzero and the pad reads 0.
TEST_F(KitSystem, StepsFailBeforeStartUp) {
    EXPECT_NE(kitPresent(), 0);
    EXPECT_NE(kitProcessMessage(), 0);
    EXPECT_NE(kitClearScreen(), 0);
    EXPECT_NE(kitSetDrawScreenBack(), 0);
    EXPECT_EQ(kitGetPad1(), 0);
}

TEST_F(KitSystem, FrameLimitRunsExactlyThatManyFrames) {
    kitTestSetFrameLimit(3);
    ASSERT_EQ(kitInit(), 0);
    EXPECT_EQ(kitSetDrawScreenBack(), 0);
    int passes = 0;
    while (kitPresent() == 0 && kitProcessMessage() == 0 && kitClearScreen() == 0) ++passes;
    EXPECT_EQ(passes, 3);
    // The failing present still advances the frame count, so it reads 4 rather than 3.
    EXPECT_EQ(kitTestFrameCount(), 4) << "the fourth present fails";
    EXPECT_NE(kitPresent(), 0) << "stays failed";
    EXPECT_EQ(kitTestFrameCount(), 5);
    // A new start counts from zero again.
    kitEnd();
    ASSERT_EQ(kitInit(), 0);
    EXPECT_EQ(kitTestFrameCount(), 0);
    EXPECT_EQ(kitPresent(), 0);
    EXPECT_EQ(kitTestFrameCount(), 1);
}

TEST_F(KitSystem, PadScriptFollowsPresentedFrames) {
    // Script entry i is what the pad reads after present i+1: frame 1 reads 0x4, frame 2 reads
    // 0x14, frame 3 reads 0, frame 4 reads 0x800, and frames 5 and 6 read 0.
    const int bits[] = {0x4, 0x14, 0x0, 0x800};
    kitTestSetPadScript(bits, 4);
    ASSERT_EQ(kitInit(), 0);
    for (int frame = 1; frame <= 6; ++frame) {
        ASSERT_EQ(kitPresent(), 0);
        const int want = frame <= 4 ? bits[frame - 1] : 0;
        EXPECT_EQ(kitGetPad1(), want) << frame;
        EXPECT_EQ(kitGetPad1(), want) << "read twice in a frame, frame " << frame;
    }
    // Headless without a script nothing is held.
    kitTestClearPadScript();
    EXPECT_EQ(kitGetPad1(), 0);
}

TEST_F(KitSystem, PadRunsHoldTheirBitsForTheirCounts) {
    // Empty and negative runs hold nothing; a run far longer than any game is
    // held to the end, and the runs after it (summing past 64 bits) are never reached.
    const int64_t counts[] = {2, 0, 1, -5, 3, 100000000000, INT64_MAX, 1};
    const int bits[] = {0x4, 0x8, 0x10, 0x20, 0x2, 0x14, 0x1, 0x800};
    kitTestSetPadRuns(counts, bits, 8);
    ASSERT_EQ(kitInit(), 0);
    // Traced through the runs: the 2 of 0x4 cover frames 1-2, the 0 run is skipped, the 1 of 0x10
    // covers frame 3, the -5 run is skipped, the 3 of 0x2 cover frames 4-6, and 0x14 holds from
    // frame 7 on.
    const int want[] = {0x4, 0x4, 0x10, 0x2, 0x2, 0x2, 0x14, 0x14, 0x14};
    for (int frame = 1; frame <= 9; ++frame) {
        ASSERT_EQ(kitPresent(), 0);
        EXPECT_EQ(kitGetPad1(), want[frame - 1]) << frame;
    }
    // After the last run nothing is held.
    const int64_t shortRuns[] = {1};
    const int one[] = {0x4};
    kitTestSetPadRuns(shortRuns, one, 1);
    EXPECT_EQ(kitGetPad1(), 0);
}

TEST_F(KitSystem, SoundLogIsTakenAndCleared) {
    ASSERT_EQ(kitInit(), 0);
    kitinternal::logSoundCall("play", "Sound/SE/Jump.wav");
    kitinternal::logSoundCall("stop", "Sound/BGM/Grass.wav");
    kitinternal::logSoundCall("play", "elsewhere/Sound/x.wav");
    // A leading "Sound/" is stripped from each name but kept when it sits deeper in the path.
    // Entries are joined as verb:name with commas, and taking the log empties it.
    EXPECT_STREQ(kitTestTakeSoundLog(), "play:SE/Jump.wav,stop:BGM/Grass.wav,play:elsewhere/Sound/x.wav");
    EXPECT_STREQ(kitTestTakeSoundLog(), "");
}

TEST_F(KitSystem, HeadlessPumpAndClear) {
    ASSERT_EQ(kitSetGraphMode(512, 384, 32, 60), 0);
    ASSERT_EQ(kitInit(), 0);
    EXPECT_EQ(kitProcessMessage(), 0);
    int w = 0, h = 0;
    const uint32_t* pixels = kitTestBackBuffer(&w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 384);
    // The write goes into the storage that pixels points to, so the clear must turn all 512*384
    // pixels, this one included, back to opaque black.
    kitinternal::backBuffer().pixels[1234] = 0xff123456u;
    EXPECT_EQ(kitClearScreen(), 0);
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(pixels[i], 0xff000000u) << i;
    // The graph mode is fixed once running.
    EXPECT_NE(kitSetGraphMode(640, 480, 32, 60), 0);
}

TEST_F(KitSystem, BackBufferSavesAsPng) {
    ASSERT_EQ(kitInit(), 0);
    auto& bb = kitinternal::backBuffer();
    bb.pixels[0] = 0xffff0000u;
    // The index width*height-1 is computed in size_t, so the product is not done in int.
    bb.pixels[static_cast<size_t>(bb.width) * bb.height - 1] = 0xff00ff00u;
    // The process id in the name keeps concurrent test processes from writing to the same file.
    const std::string path = ::testing::TempDir() + "kit_shot_" + std::to_string(getpid()) + ".png";
    ASSERT_EQ(kitTestSaveBackBufferPng(path.c_str()), 0);
    kitinternal::Image shot;
    ASSERT_TRUE(kitinternal::readPng(path.c_str(), shot));
    EXPECT_EQ(shot.width, bb.width);
    EXPECT_EQ(shot.height, bb.height);
    EXPECT_EQ(shot.pixels, bb.pixels);
    unlink(path.c_str());
    EXPECT_NE(kitTestSaveBackBufferPng("/nonexistent-dir/shot.png"), 0);
}

TEST_F(KitSystem, ShutDownReleasesEveryImage) {
    ASSERT_EQ(kitInit(), 0);
    // The count taken before registering includes whatever handles the kit holds after kitInit.
    // Registering the same Image twice still yields two live handles.
    const int before = kitTestLiveHandles();
    kitinternal::Image img;
    img.width = img.height = 1;
    img.pixels = {0xffffffffu};
    kitinternal::registerImage(img);
    kitinternal::registerImage(img);
    EXPECT_EQ(kitTestLiveHandles(), before + 2);
    kitEnd();
    EXPECT_EQ(kitinternal::liveImageCount(), 0);
    // The kit must start again after kitEnd has released every image.
    ASSERT_EQ(kitInit(), 0);
}

}  // namespace
