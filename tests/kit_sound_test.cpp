// Sound handles: buffers used in turn, restarts, stop, is-playing, the sound log,
// both on the simulated clock of headless runs and through the real mixer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/internal.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/media_fixtures.h"

namespace {

using mediafixtures::ScratchDir;
using mediafixtures::writeWav;

enum class Op { Play, Loop, Stop, IsPlaying };
enum Which { S, T, L, Zero, Minus };  // S and T: two handles of one file

struct Step {
    int frame;  // the frame count at which the step runs
    Op op;
    Which sound;
    int result;
    const char* log;  // the sound log of the step
};

TEST(KitSound, BuffersInTurnRestartStopAndIsPlayingOnTheFrameClock) {
    ScratchDir dir;
    // Beep: 0.5 s, 16-bit mono at 8000 Hz: 30 frames. Short: 0.2 s, 8-bit stereo at
    // 11025 Hz: 12 frames.
    ASSERT_TRUE(writeWav("Sound/SE/Beep.wav", 8000, 1, 16, 4000));
    ASSERT_TRUE(writeWav("Sound/SE/Short.wav", 11025, 2, 8, 2205));
    {
        FILE* junk = std::fopen("Sound/SE/Junk.wav", "wb");
        ASSERT_NE(junk, nullptr);
        std::fputs("not a sound at all", junk);
        std::fclose(junk);
    }

    kitTestSetHeadless(1);
    ASSERT_EQ(kitInit(), 0);
    const int handles[] = {kitLoadSound("Sound/SE/Beep.wav", 3),
                           kitLoadSound("Sound/SE/Beep.wav", 3),
                           kitLoadSound("Sound/SE/Short.wav", 3), 0, -1};
    ASSERT_GT(handles[S], 0);
    ASSERT_GT(handles[T], handles[S]);
    ASSERT_GT(handles[L], handles[T]);
    EXPECT_EQ(kitLoadSound("Sound/SE/Missing.wav", 3), -1);
    EXPECT_EQ(kitLoadSound("Sound/SE/Junk.wav", 3), -1);
    kitTestTakeSoundLog();

    const char* beepPlay = "play:SE/Beep.wav";
    const char* beepStop = "stop:SE/Beep.wav";
    const std::vector<Step> steps = {
        // Once, from the top, for exactly its length; the other handle is silent.
        {0, Op::Play, S, 0, beepPlay},  // S buffer 0
        {0, Op::IsPlaying, S, 1, ""},
        {0, Op::IsPlaying, T, 0, ""},
        {29, Op::IsPlaying, S, 1, ""},
        {30, Op::IsPlaying, S, 0, ""},
        // Three plays on one frame take three buffers: the loop is not cut.
        {40, Op::Loop, S, 0, beepPlay},  // S buffer 1
        {40, Op::Play, S, 0, beepPlay},  // S buffer 2
        {40, Op::Play, S, 0, beepPlay},  // S buffer 0
        {100, Op::IsPlaying, S, 1, ""},
        // The fourth play takes the first buffer again: the loop is cut and the
        // sound plays once more from the top.
        {100, Op::Play, S, 0, beepPlay},  // S buffer 1
        {129, Op::IsPlaying, S, 1, ""},
        {130, Op::IsPlaying, S, 0, ""},
        // Two handles of one file: plays and stops of one leave the other alone.
        {200, Op::Loop, T, 0, beepPlay},
        {200, Op::Play, S, 0, beepPlay},
        {200, Op::Play, S, 0, beepPlay},
        {200, Op::Play, S, 0, beepPlay},
        {260, Op::IsPlaying, S, 0, ""},
        {260, Op::IsPlaying, T, 1, ""},
        {260, Op::Stop, S, 0, beepStop},
        {260, Op::IsPlaying, T, 1, ""},
        // Stop silences every buffer at once, loops included.
        {300, Op::Loop, S, 0, beepPlay},
        {300, Op::Play, S, 0, beepPlay},
        {301, Op::Stop, S, 0, beepStop},
        {301, Op::IsPlaying, S, 0, ""},
        {301, Op::IsPlaying, T, 1, ""},
        {301, Op::Stop, T, 0, beepStop},
        {302, Op::IsPlaying, T, 0, ""},
        {302, Op::Stop, T, 0, beepStop},  // stopping a silent sound is fine
        // Another format: its length counts in its own rate and sample size.
        {400, Op::Play, L, 0, "play:SE/Short.wav"},
        {411, Op::IsPlaying, L, 1, ""},
        {412, Op::IsPlaying, L, 0, ""},
        // Invalid handles do nothing and log nothing.
        {500, Op::Play, Zero, -1, ""},
        {500, Op::Loop, Minus, -1, ""},
        {500, Op::Stop, Zero, -1, ""},
        {500, Op::Stop, Minus, -1, ""},
        {500, Op::IsPlaying, Zero, -1, ""},
        {500, Op::IsPlaying, Minus, -1, ""},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " at frame " + std::to_string(step.frame));
        while (kitTestFrameCount() < step.frame) ASSERT_EQ(kitPresent(), 0);
        const int handle = handles[step.sound];
        int result = -2;
        switch (step.op) {
        case Op::Play: result = kitPlaySound(handle, KIT_PLAY_BACK); break;
        case Op::Loop: result = kitPlaySound(handle, KIT_PLAY_LOOP); break;
        case Op::Stop: result = kitStopSound(handle); break;
        case Op::IsPlaying: result = kitIsSoundPlaying(handle); break;
        }
        EXPECT_EQ(result, step.result);
        EXPECT_STREQ(kitTestTakeSoundLog(), step.log);
    }

    EXPECT_EQ(kitinternal::liveSoundCount(), 3);
    kitEnd();
    EXPECT_EQ(kitinternal::liveSoundCount(), 0);
    EXPECT_EQ(kitIsSoundPlaying(handles[S]), -1);  // released with the kit
}

TEST(KitSound, LoadsBeforeTheKitStartsAndHandlesAreNeverReused) {
    ScratchDir dir;
    ASSERT_TRUE(writeWav("Sound/SE/Beep.wav", 8000, 1, 16, 800));
    kitTestSetHeadless(1);
    const int early = kitLoadSound("Sound/SE/Beep.wav", 3);
    ASSERT_GT(early, 0);
    ASSERT_EQ(kitInit(), 0);
    EXPECT_EQ(kitPlaySound(early, KIT_PLAY_BACK), 0);
    EXPECT_EQ(kitIsSoundPlaying(early), 1);
    kitEnd();

    ASSERT_EQ(kitInit(), 0);
    const int later = kitLoadSound("Sound/SE/Beep.wav", 3);
    EXPECT_GT(later, early);
    EXPECT_EQ(kitIsSoundPlaying(early), -1);
    kitEnd();
}

// The real mixer, on SDL's dummy audio driver (no sound card here): the same
// rotation over reserved channels.
TEST(KitSound, RealMixerOnTheDummyDriver) {
    ScratchDir dir;
    ASSERT_TRUE(writeWav("Sound/SE/Long.wav", 22050, 2, 16, 22050 * 5));  // 5 s
    mediafixtures::MixerClosed closed;
    kitTestSetHeadless(0);

    const int a = kitLoadSound("Sound/SE/Long.wav", 3);
    const int b = kitLoadSound("Sound/SE/Long.wav", 3);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    EXPECT_EQ(kitIsSoundPlaying(a), 0);
    EXPECT_EQ(kitPlaySound(b, KIT_PLAY_LOOP), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kitPlaySound(a, KIT_PLAY_BACK), 0);
    EXPECT_EQ(kitIsSoundPlaying(a), 1);
    EXPECT_EQ(kitStopSound(a), 0);
    EXPECT_EQ(kitIsSoundPlaying(a), 0);
    EXPECT_EQ(kitIsSoundPlaying(b), 1);  // a's plays never took b's channel
    EXPECT_EQ(kitStopSound(b), 0);
    EXPECT_EQ(kitIsSoundPlaying(b), 0);
    EXPECT_EQ(kitPlaySound(-1, KIT_PLAY_BACK), -1);
    kitinternal::soundEnd();
    EXPECT_EQ(kitIsSoundPlaying(a), -1);
}

}  // namespace
