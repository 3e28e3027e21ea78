// The door: its trigger, the 20-frame sequence under the wipe, and the look of
// the next stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/assets.h"
#include "game/door.h"
#include "game/floor_camera.h"
#include "game/player_move.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "game/wipe.h"
#include "kit/kit_random.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/map_fixtures.h"
#include "tests/media_fixtures.h"
#include "tests/player_fixtures.h"

namespace {

using Sounds = std::vector<std::string>;

std::vector<std::string> takeSounds() { return mediafixtures::takeSoundCalls(); }

constexpr int kDoorRow = 2, kDoorCol = 6;

// A headless kit, the starting map (door in row 2, column 6) with a floor under the
// door row, and silent fixture sounds: each look's music is a file of its own.
class DoorTest : public ::testing::Test {
protected:
    // The door, wipe, camera, clock, look and sound handles are globals shared with the game code,
    // so each one a test touches is saved here and put back in TearDown.
    void SetUp() override {
        savedClock_ = playClock;
        savedCamera_ = cameraY;
        savedTheme_ = themeIndex;
        savedDoor_ = seDoor;
        savedMiss_ = seMiss;
        std::copy(std::begin(themeBgm), std::end(themeBgm), savedBgm_.begin());

        // The kit must be put in headless mode before kitInit so no window or audio device is
        // needed.
        kitTestSetHeadless(1);
        ASSERT_EQ(kitInit(), 0);
        ASSERT_TRUE(mediafixtures::writeWav("door.wav", 22050, 1, 16, 64));
        ASSERT_TRUE(mediafixtures::writeWav("miss.wav", 22050, 1, 16, 64));
        seDoor = kitLoadSound("door.wav", 3);
        seMiss = kitLoadSound("miss.wav", 3);
        ASSERT_GT(seDoor, 0);
        // Giving each look its own music file makes a stage change show up in the sound log as a
        // stop of one numbered file and a play of another.
        for (int look = 0; look < kThemeCount; ++look) {
            const std::string name = "bgm" + std::to_string(look) + ".wav";
            ASSERT_TRUE(mediafixtures::writeWav(name, 22050, 1, 16, 64));
            themeBgm[look] = kitLoadSound(name.c_str(), 3);
        }

        resetStageMapForTests();
        // A floor line under the door row lets a player stand with its centre in row 2, the row
        // the door opens from.
        for (int c = 1; c <= 10; ++c) setCell(kDoorRow + 1, c, TileFloorLine);
        themeIndex = 0;
        // The stage's music matches look 0, so leaving the stage is expected to stop bgm0.wav.
        stageMap.bgm = themeBgm[0];
        playClock = 0;
        cameraY = 0;
        wipeActive = wipeCounter = wipeImage = 0;
        doorActive = doorTimer = 0;
        // Throws away any sound calls logged during setup so each test starts with an empty log.
        takeSounds();
    }
    // Restores the globals saved in SetUp and clears the door and wipe state before kitEnd, so the
    // next test starts from the same state.
    void TearDown() override {
        playClock = savedClock_;
        cameraY = savedCamera_;
        themeIndex = savedTheme_;
        seDoor = savedDoor_;
        seMiss = savedMiss_;
        std::copy(savedBgm_.begin(), savedBgm_.end(), std::begin(themeBgm));
        wipeActive = wipeCounter = wipeImage = 0;
        doorActive = doorTimer = 0;
        resetStageMapForTests();
        kitEnd();
    }

    // Stage 1 makes the first door lead to stage 2 and to look 1, as the later tests expect.
    static Player inDoorRow(double x) {
        Player p = standingPlayerAt(x, centreOf(kDoorRow));
        p.stage = 1;
        return p;
    }

    // The pad counters are advanced from this frame's buttons before the player update. The door
    // step runs inside updatePlayer, so a step can open or advance the door.
    void step(const Buttons& b) {
        advance(pad, b);
        updatePlayer(player, pad);
    }

    mediafixtures::ScratchDir dir_;
    Player player = inDoorRow(centreOf(kDoorCol));
    PadHold pad{};

private:
    int savedClock_ = 0, savedCamera_ = 0, savedTheme_ = 0, savedDoor_ = 0, savedMiss_ = 0;
    std::array<int, kThemeCount> savedBgm_{};
};

TEST_F(DoorTest, OpensOnAFreshUpPressWithTheCentreInTheDoorCell) {
    struct Case {
        const char* what;
        double x, y;
        // The pad's up counter: 0 is released, 1 is the first frame of a press, and 2 is held
        // since an earlier frame.
        int up;
        int doorActiveBefore, doorTimerBefore;
        bool opens;
    };
    const double doorY = centreOf(kDoorRow);
    const std::vector<Case> cases = {
        {"up pressed in the door cell", centreOf(kDoorCol), doorY, 1, 0, 0, true},
        {"left edge of the cell", 192.0, doorY, 1, 0, 0, true},
        {"right edge of the cell", 223.9, doorY, 1, 0, 0, true},
        {"up not pressed", centreOf(kDoorCol), doorY, 0, 0, 0, false},
        {"up held since an earlier frame", centreOf(kDoorCol), doorY, 2, 0, 0, false},
        {"centre just left of the cell, box over the door", 191.9, doorY, 1, 0, 0, false},
        {"the door's upper half", centreOf(kDoorCol), centreOf(1), 1, 0, 0, false},
    };
    // Each case starts with a wipe at frame 17. Only an opening door restarts it at 0, so an
    // unchanged 17 shows the door stayed shut.
    for (const Case& c : cases) {
        doorActive = c.doorActiveBefore;
        doorTimer = c.doorTimerBefore;
        wipeActive = 1;  // a wipe still running is started again from its first frame
        wipeCounter = 17;
        Player p = standingPlayerAt(c.x, c.y);
        PadHold counters{};
        counters.up = c.up;
        runDoorStep(p, counters);
        EXPECT_EQ(doorActive, c.opens ? 1 : 0) << c.what;
        EXPECT_EQ(doorTimer, c.opens ? 1 : 0) << c.what << ": the trigger frame is door frame 1";
        EXPECT_EQ(wipeCounter, c.opens ? 0 : 17) << c.what;
        EXPECT_EQ(takeSounds(), c.opens ? Sounds{"play:door.wav"} : Sounds{}) << c.what;
    }

    // A second press during the sequence only counts on.
    doorActive = 1;
    doorTimer = 5;
    wipeCounter = 9;
    Player p = inDoorRow(centreOf(kDoorCol));
    PadHold up{};
    up.up = 1;
    // With the door already open at timer 5, a new press only advances the timer to 6. It does not
    // restart the wipe or play the door sound again.
    runDoorStep(p, up);
    EXPECT_EQ(doorTimer, 6);
    EXPECT_EQ(wipeCounter, 9);
    EXPECT_EQ(takeSounds(), Sounds{});
}

// Walking in with up held keeps the up counter past 1 by the time the centre reaches the door
// cell, so the door stays shut until up is released and pressed again.
TEST_F(DoorTest, WalkingInWithUpHeldDoesNotOpenAFreshPressDoes) {
    player = inDoorRow(centreOf(3));
    int frames = 0;
    // The walk stops once the centre passes x 196, inside column 6. The limit of 200 frames keeps
    // a stuck player from hanging the test.
    while (player.x < 196.0 && frames < 200) {
        step({.up = true, .right = true});
        ++frames;
        ASSERT_EQ(doorActive, 0) << "x " << player.x;
    }
    ASSERT_EQ(pixelToCell(player.x), kDoorCol);
    step({});  // let go of both; the player coasts on inside the cell
    EXPECT_EQ(doorActive, 0);
    // After one frame with up released, this press has a counter of 1, and that opens the door.
    step({.up = true});
    EXPECT_EQ(pixelToCell(player.x), kDoorCol);
    EXPECT_EQ(doorActive, 1);
    EXPECT_EQ(wipeActive, 1);
}

TEST_F(DoorTest, AJumpThroughTheDoorCellOpensItInMidAir) {
    // Standing under the door row, on a floor one row lower.
    for (int c = 1; c <= 10; ++c) setCell(kDoorRow + 1, c, TileEmpty);
    for (int c = 1; c <= 10; ++c) setCell(kDoorRow + 2, c, TileFloorLine);
    // The floor is moved down one row, so the player stands in row 3 and must jump to bring its
    // centre into door row 2.
    player = standingPlayerAt(centreOf(kDoorCol), centreOf(kDoorRow + 1));
    step({.jump = true});
    int frames = 1;
    // Jump is held frame by frame until the centre's row is the door row. The limit of 30 frames
    // keeps the loop bounded.
    while (pixelToCell(player.y) != kDoorRow && frames < 30) {
        step({.jump = true});
        ++frames;
    }
    ASSERT_EQ(pixelToCell(player.y), kDoorRow);
    EXPECT_EQ(doorActive, 0);
    // A fresh up press while still airborne opens the door, so the trigger does not need the
    // player on the ground.
    step({.up = true, .jump = true});
    EXPECT_NE(player.jumpState, Grounded);
    EXPECT_EQ(doorActive, 1);
}

TEST_F(DoorTest, TwentyFramesLaterTheNextStageIsBuiltWithTheNextLook) {
    std::vector<Sounds> sounds;
    for (int frame = 1; frame <= 20; ++frame) {
        // Up is pressed only in frame 1, the trigger frame, and right is held afterwards to show
        // the player keeps moving during the sequence. sounds[frame - 1] holds each frame's calls.
        step({.up = frame == 1, .right = frame > 1});
        sounds.push_back(takeSounds());
        if (frame < 20) {
            ASSERT_EQ(doorActive, 1) << "frame " << frame;
            ASSERT_EQ(doorTimer, frame);
            ASSERT_EQ(player.stage, 1);
            ASSERT_EQ(themeIndex, 0);
            ASSERT_EQ(pixelToCell(player.y), kDoorRow) << "the player keeps moving in the door row";
        }
    }
    EXPECT_EQ(sounds[0], Sounds{"play:door.wav"});
    for (int frame = 2; frame < 20; ++frame) EXPECT_EQ(sounds[frame - 1], Sounds{}) << "frame " << frame;
    // Frame 20 is the first frame with the door timer past 19. It builds stage 2, stops look 0's
    // music and plays look 1's.
    EXPECT_EQ(sounds[19], (Sounds{"stop:bgm0.wav", "play:bgm1.wav"}));
    EXPECT_EQ(themeIndex, 1);
    EXPECT_EQ(player.stage, 2);
    EXPECT_EQ(doorActive, 0);
    EXPECT_EQ(doorTimer, 0);
    // The new stage puts the player back on its start cell and keeps its lives, while the floor
    // count returns to 0 and a wipe runs again.
    EXPECT_EQ(player.x, centreOf(2)) << "on the new stage's start cell";
    EXPECT_EQ(player.y, centreOf(122));
    EXPECT_EQ(cameraY, 9999);
    EXPECT_EQ(player.lives, 3);
    EXPECT_EQ(player.floor, 0);
    EXPECT_EQ(wipeActive, 1);
}

TEST_F(DoorTest, LookProgressionByTheStageLeft) {
    // Stages 1..7 step through the looks, stage 8 goes back to the first.
    for (int stage = 1; stage <= 8; ++stage) {
        themeIndex = stage - 1;
        stageMap.bgm = themeBgm[themeIndex];
        Player p = inDoorRow(centreOf(kDoorCol));
        p.stage = stage;
        doorActive = 1;
        // A timer of 19 makes this single runDoorStep call door frame 20, the frame that changes
        // the stage.
        doorTimer = 19;
        runDoorStep(p, PadHold{});
        const int want = stage == 8 ? 0 : stage;
        EXPECT_EQ(themeIndex, want) << "stage " << stage;
        EXPECT_EQ(p.stage, stage + 1);
        EXPECT_EQ(takeSounds(), (Sounds{"stop:bgm" + std::to_string(stage - 1) + ".wav",
                                        "play:bgm" + std::to_string(want) + ".wav"}))
            << "stage " << stage;
    }
    // From stage 9 on, the look is the kit's next random number 0..7, drawn
    // before the stage's chunks.
    std::set<int> seen;
    // For each seed, the expected look is drawn first and the seed is then reset. This way the
    // door's own kitRandom(7) call returns the same value, which shows the look is the first
    // number drawn for the stage.
    for (int stage : {9, 10, 57}) {
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            kitTestSetSeed(seed);
            const int want = kitRandom(7);
            kitTestSetSeed(seed);
            themeIndex = 3;
            Player p = inDoorRow(centreOf(kDoorCol));
            p.stage = stage;
            doorActive = 1;
            doorTimer = 19;
            runDoorStep(p, PadHold{});
            ASSERT_EQ(themeIndex, want) << "stage " << stage << " seed " << seed;
            EXPECT_EQ(p.stage, stage + 1);
            seen.insert(themeIndex);
        }
    }
    // Forty seeds on each of three stages reach all eight looks, look 3 included, so the draw does
    // not skip the look the player came from.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "every look, the current one included";
}

TEST_F(DoorTest, AMissInTheTriggerFrameHoldsTheDoorUntilThePlayerRestarts) {
    // Centre in the door cell, a spike under the upper-left probe.
    player = inDoorRow(196.0);
    setCell(kDoorRow, kDoorCol - 1, TileSpikeUp);
    step({.up = true});
    EXPECT_EQ(player.lifeState, LifeMiss);
    EXPECT_EQ(doorActive, 1);
    EXPECT_EQ(doorTimer, 1);
    // In this one frame the spike's miss sound plays first, then the door sound, and then the
    // stage music stops.
    EXPECT_EQ(takeSounds(), (Sounds{"play:miss.wav", "play:door.wav", "stop:bgm0.wav"}));
    // The miss runs its 300 frames (the first was the trigger frame); the door waits.
    for (int frame = 2; frame <= 300; ++frame) {
        step({});
        ASSERT_EQ(doorTimer, 1) << "miss frame " << frame;
    }
    ASSERT_EQ(player.lifeState, LifeNormal);
    // The miss costs one of the three lives, and the player restarts on stage 1 with the door
    // still open.
    EXPECT_EQ(player.lives, 2);
    EXPECT_EQ(player.stage, 1) << "restarted in the same stage";
    // The other 19 door frames run in the normal updates after the restart.
    for (int frame = 2; frame <= 19; ++frame) {
        step({});
        ASSERT_EQ(doorTimer, frame);
    }
    EXPECT_EQ(player.stage, 1);
    step({});
    EXPECT_EQ(player.stage, 2);
    EXPECT_EQ(themeIndex, 1);
    EXPECT_EQ(doorActive, 0);
}

// The spike hits in the same frame that door frame 20 builds the next stage. The miss sound is
// still logged, but the stage start resets the life state, so no life is lost.
TEST_F(DoorTest, AHazardInTheFrameTheStageChangesCostsNoLife) {
    player = inDoorRow(196.0);
    setCell(kDoorRow, kDoorCol - 1, TileSpikeUp);
    doorActive = 1;
    doorTimer = 19;
    step({});
    EXPECT_EQ(player.stage, 2);
    EXPECT_EQ(player.lifeState, LifeNormal) << "the stage start clears the hit";
    EXPECT_EQ(player.lifeTimer, 0);
    EXPECT_EQ(player.lives, 3);
    EXPECT_EQ(takeSounds(), (Sounds{"play:miss.wav", "stop:bgm0.wav", "play:bgm1.wav"}));
    // One frame later the player is still normal, so the hit from the old stage does not come
    // back.
    step({});
    EXPECT_EQ(player.lifeState, LifeNormal);
}

}  // namespace
