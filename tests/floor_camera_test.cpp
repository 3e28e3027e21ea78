// The play clock, floor counting, the beam sounds and the camera.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/map_fixtures.h"
#include "tests/media_fixtures.h"

namespace {

// Counts of plays of each of the three fixture sounds, as takePlays returns them; the tests
// compare one field with 0 or 1 after each update, or with a longer list of phases.
struct Plays {
    int floor = 0;
    int warn = 0;
    int zap = 0;
};

// A headless kit, an empty map, and the three sounds of this concern loaded
// from fixture files so that their plays can be counted in the kit's sound log.
class FloorCounter : public ::testing::Test {
protected:
    // Saves the play clock, the camera and the three sound globals before replacing them, so
    // TearDown can put them back. It then loads the fixture sounds from a fresh temporary folder.
    // If any load gives a handle of zero or less, haveSound_ stays false and the play counts are
    // not checked.
    void SetUp() override {
        savedClock_ = playClock;
        savedCamera_ = cameraY;
        savedSounds_[0] = seFloor;
        savedSounds_[1] = seBeamWarn;
        savedSounds_[2] = seBeamZap;
        kitTestSetHeadless(1);
        ASSERT_EQ(kitInit(), 0);
        // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array
        // rather than a string literal.
        char name[] = "/tmp/kestune-floor-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        for (const char* file : {"/floorfix.wav", "/warnfix.wav", "/zapfix.wav"})
            ASSERT_TRUE(mediafixtures::writeWav(dir_ + file, 22050, 1, 16, 441));
        seFloor = kitLoadSound((dir_ + "/floorfix.wav").c_str(), 3);
        seBeamWarn = kitLoadSound((dir_ + "/warnfix.wav").c_str(), 3);
        seBeamZap = kitLoadSound((dir_ + "/zapfix.wav").c_str(), 3);
        haveSound_ = seFloor > 0 && seBeamWarn > 0 && seBeamZap > 0;
        // Empties the map before each test so only the cells a test sets are present.
        clearCells();
        // Drains the log so the loads above are not counted by the first takePlays.
        kitTestTakeSoundLog();
    }
    // Puts the saved globals back first, then resets the map and ends the kit, and last removes
    // the folder. The error_code overload keeps a failed removal from throwing out of TearDown.
    void TearDown() override {
        playClock = savedClock_;
        cameraY = savedCamera_;
        seFloor = savedSounds_[0];
        seBeamWarn = savedSounds_[1];
        seBeamZap = savedSounds_[2];
        resetStageMapForTests();
        kitEnd();
        std::error_code ec;
        // dir_ stays empty when mkdtemp failed and SetUp stopped early, so nothing is removed
        // then.
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    // The sound plays since the last call, by sound.
    static Plays takePlays() {
        // Each logged call is compared with the exact play strings of the three fixture files, and
        // calls of any other kind are ignored. Since the calls are taken, the next takePlays
        // starts again from zero.
        Plays plays;
        for (const std::string& call : mediafixtures::takeSoundCalls()) {
            if (call == "play:floorfix.wav") ++plays.floor;
            if (call == "play:warnfix.wav") ++plays.warn;
            if (call == "play:zapfix.wav") ++plays.zap;
        }
        return plays;
    }

    // A value-initialised Player, so floor and score start at 0; only x, y and the life state are
    // set.
    static Player playerAt(double y, int lifeState = LifeNormal) {
        Player p{};
        p.x = 100.0;
        p.y = y;
        p.lifeState = lifeState;
        return p;
    }

    std::string dir_;
    bool haveSound_ = false;
    // Values of the globals changed in SetUp, restored in TearDown; savedSounds_ holds seFloor,
    // seBeamWarn and seBeamZap in that order.
    int savedClock_ = 0, savedCamera_ = 0;
    int savedSounds_[3] = {};
};

// Each case starts from floor 7 and score 1234, so a count gives floor 8 and score 1334: one floor
// is worth 100 points. SlotFilled then becomes SlotCounted, and StartMarker becomes SlotMarker. A
// centre exactly on the edge at y = 1280 does not count. A miss, a game over, SlotCounted and
// SlotMarker never count either.
TEST_F(FloorCounter, AMarkerCountsOnceThePlayerIsStrictlyAboveItsRow) {
    struct Case {
        const char* what;
        int marker;
        double y;
        int lifeState;
        bool counts;
        int after;  // the marker's code afterwards
    };
    const int row = 40;  // top edge at y = 1280
    const std::vector<Case> cases = {
        {"filled, centre on the top edge", SlotFilled, 1280.0, LifeNormal, false, SlotFilled},
        {"filled, just above", SlotFilled, 1279.99, LifeNormal, true, SlotCounted},
        {"filled, far above", SlotFilled, 16.0, LifeNormal, true, SlotCounted},
        {"filled, below", SlotFilled, 1300.0, LifeNormal, false, SlotFilled},
        {"start marker, just above", StartMarker, 1279.0, LifeNormal, true, SlotMarker},
        {"start marker, on the edge", StartMarker, 1280.0, LifeNormal, false, StartMarker},
        {"already counted", SlotCounted, 16.0, LifeNormal, false, SlotCounted},
        {"never counts", SlotMarker, 16.0, LifeNormal, false, SlotMarker},
        {"filled, during a miss", SlotFilled, 16.0, LifeMiss, false, SlotFilled},
        {"start marker, game over", StartMarker, 16.0, LifeGameOver, false, StartMarker},
    };
    // setCell at the top of each case overwrites whatever the previous case left in the shared
    // cell at row 40, column 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCell(row, 0, c.marker);
        Player p = playerAt(c.y, c.lifeState);
        p.floor = 7;
        p.score = 1234;
        updateFloorCounter(p);
        EXPECT_EQ(p.floor, c.counts ? 8 : 7);
        EXPECT_EQ(p.score, c.counts ? 1334 : 1234);
        EXPECT_EQ(cellAt(row, 0), c.after);
        if (haveSound_) {
            // takePlays drains the log, so each case sees only the plays of its own update.
            EXPECT_EQ(takePlays().floor, c.counts ? 1 : 0);
        }
    }
}

// The player starts one pixel above the slot's top edge, so the first update counts. Later moves
// go below the edge and back above it, but the cell, now SlotCounted, adds nothing more, leaving
// floor 1 and score 100.
TEST_F(FloorCounter, EachSlotCountsOnceWhicheverWayThePlayerMoves) {
    setCell(slotTopRow(3), 0, SlotFilled);
    Player p = playerAt(32.0 * slotTopRow(3) - 1);
    // Each update runs before the move, so each listed height but the last is checked on the next
    // pass, and the last by the call after the loop.
    for (double y : {3000.0, 2000.0, 3800.0, 100.0, 2000.0}) {
        updateFloorCounter(p);
        p.y = y;
    }
    updateFloorCounter(p);
    EXPECT_EQ(p.floor, 1);
    EXPECT_EQ(p.score, 100);
    EXPECT_EQ(cellAt(slotTopRow(3), 0), SlotCounted);
    if (haveSound_) {
        EXPECT_EQ(takePlays().floor, 1);
    }
}

// The player rises one pixel per call from y = 3920. The counts at 3743, 3551 and 3359 are one
// pixel above top edges 3744, 3552 and 3360, which are rows 117, 111 and 105. So slots are 6 rows,
// or 192 pixels, apart. Slot 3's edge at 3168 is never passed before the loop stops at 3300, so
// its cell stays SlotFilled.
TEST_F(FloorCounter, ClimbingFromTheStartCountsTheStartSlotFirst) {
    // A fresh stage: start chunk in slot 0, random chunks above it.
    setCell(slotTopRow(0), 0, StartMarker);
    for (int k = 1; k < kSlotCount; ++k) setCell(slotTopRow(k), 0, SlotFilled);
    Player p = playerAt(122 * 32 + 16);  // the start cell
    std::vector<std::pair<int, int>> counted;  // (floor reached, y at the count)
    while (p.y > 3300.0) {
        const int before = p.floor;
        updateFloorCounter(p);
        if (p.floor != before) counted.emplace_back(p.floor, static_cast<int>(p.y));
        p.y -= 1.0;
    }
    EXPECT_EQ(counted, (std::vector<std::pair<int, int>>{{1, 3743}, {2, 3551}, {3, 3359}}));
    EXPECT_EQ(cellAt(slotTopRow(0), 0), SlotMarker);
    EXPECT_EQ(cellAt(slotTopRow(1), 0), SlotCounted);
    EXPECT_EQ(cellAt(slotTopRow(2), 0), SlotCounted);
    EXPECT_EQ(cellAt(slotTopRow(3), 0), SlotFilled);
}

// The clock steps once per call whatever the life state, even though counting is skipped during a
// miss.
TEST_F(FloorCounter, TheClockAdvancesEveryCallAlsoDuringAMiss) {
    playClock = 41;
    Player p = playerAt(500.0, LifeMiss);
    updateFloorCounter(p);
    EXPECT_EQ(playClock, 42);
    p.lifeState = LifeNormal;
    updateFloorCounter(p);
    EXPECT_EQ(playClock, 43);
}

TEST_F(FloorCounter, TheClockNeverTurnsNegativeAndKeepsEveryPhase) {
    // Run across the wrap and compare every cycle the game reads with the
    // count the clock would have reached without bounds.
    const int64_t start = kPlayClockWrap - 1000;
    // The 64-bit start keeps start + k from overflowing. After 1000 steps the clock must read 0
    // while the unbounded count reaches kPlayClockWrap. So every check passes only if
    // kPlayClockWrap is a multiple of each cycle, that is of 480.
    playClock = static_cast<int>(start);
    Player p = playerAt(500.0);
    for (int64_t k = 1; k <= 2000; ++k) {
        updateFloorCounter(p);
        ASSERT_GE(playClock, 0);
        for (int n : {240, 120, 32, 8, 4})
            ASSERT_EQ(playClock % n, (start + k) % n) << "frame " << k << " cycle " << n;
    }
    EXPECT_EQ(playClock, 1000) << "wrapped to 0 after 1000 frames";
    playClock = 2147483647;  // whatever put it there, the next step is not negative
    updateFloorCounter(p);
    EXPECT_GE(playClock, 0);
}

// playClock starts at 1199, so the first call moves it to 1200, which is phase 0, and 240 calls
// cover exactly one cycle. The one beam cell then gives one warning at phase 120 and a zap every 8
// frames from 184 to 232.
TEST_F(FloorCounter, OneWarningAndSevenZapsPerBeamCycle) {
    if (!haveSound_) GTEST_SKIP() << "the kit cannot play sounds yet";
    setCell(60, 5, TileBeamH);
    Player p = playerAt(60 * 32 + 16);
    playClock = 240 * 5 - 1;  // the next frame has phase 0
    std::vector<int> warnPhases, zapPhases;
    for (int frame = 0; frame < 240; ++frame) {
        updateFloorCounter(p);
        const Plays plays = takePlays();
        // The phase is read after the update, so it is the phase of the frame whose sounds were
        // just played.
        for (int i = 0; i < plays.warn; ++i) warnPhases.push_back(playClock % 240);
        for (int i = 0; i < plays.zap; ++i) zapPhases.push_back(playClock % 240);
    }
    EXPECT_EQ(warnPhases, (std::vector<int>{120}));
    EXPECT_EQ(zapPhases, (std::vector<int>{184, 192, 200, 208, 216, 224, 232}));
}

TEST_F(FloorCounter, BeamSoundsReachStrictlyWithinSixRows) {
    if (!haveSound_) GTEST_SKIP() << "the kit cannot play sounds yet";
    struct Case {
        double y;
        int beamRow;
        int code;
        bool heard;
    };
    // Centre in the middle of row 60: rows 55..66. Centre on row 60's top edge: rows 55..65.
    const std::vector<Case> cases = {
        {1936.0, 54, TileBeamH, false}, {1936.0, 55, TileBeamH, true},
        {1936.0, 66, TileBeamV, true},  {1936.0, 67, TileBeamV, false},
        {1920.0, 54, TileBeamV, false}, {1920.0, 55, TileBeamV, true},
        {1920.0, 65, TileBeamH, true},  {1920.0, 66, TileBeamH, false},
        {1936.0, 60, TileBeamBottom, false},  // emitters make no sound
    };
    // Each case clears the map and places a single cell in column 9. TileBeamBottom, even in the
    // player's own row, makes no sound.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " row " << c.beamRow);
        clearCells();
        setCell(c.beamRow, 9, c.code);
        Player p = playerAt(c.y);
        // The update advances the clock first, so 119 runs phase 120, the warning, and 183 below
        // runs phase 184, the first zap.
        playClock = 119;  // warning
        updateFloorCounter(p);
        EXPECT_EQ(takePlays().warn, c.heard ? 1 : 0);
        playClock = 183;  // first zap
        updateFloorCounter(p);
        EXPECT_EQ(takePlays().zap, c.heard ? 1 : 0);
    }
}

// All eight horizontal and three vertical cells lie within range, so each sound plays 11 times,
// once per cell. Clock 199 runs phase 200, a zap frame. Clock 201 runs 202, which is not among the
// zap phases 184, 192 and so on up to 232.
TEST_F(FloorCounter, EveryBeamCellInRangeSoundsAndNoneDuringAMiss) {
    if (!haveSound_) GTEST_SKIP() << "the kit cannot play sounds yet";
    // A horizontal beam of eight cells and a vertical one of three.
    for (int c = 2; c <= 9; ++c) setCell(62, c, TileBeamH);
    for (int r = 57; r <= 59; ++r) setCell(r, 10, TileBeamV);
    setCell(90, 3, TileBeamH);  // out of range
    Player p = playerAt(60 * 32 + 16);
    playClock = 119;
    updateFloorCounter(p);
    EXPECT_EQ(takePlays().warn, 11);
    playClock = 199;
    updateFloorCounter(p);
    EXPECT_EQ(takePlays().zap, 11);
    playClock = 201;  // beams on, but not a zap frame
    updateFloorCounter(p);
    EXPECT_EQ(takePlays().zap, 0);

    // The same cells during a miss: neither the warning frame nor the zap frame plays anything.
    p.lifeState = LifeMiss;
    playClock = 119;
    updateFloorCounter(p);
    playClock = 183;
    updateFloorCounter(p);
    const Plays plays = takePlays();
    EXPECT_EQ(plays.warn, 0);
    EXPECT_EQ(plays.zap, 0);
}

// The cases fit a target of the integer part of y minus 208, clamped to 0..3584, which the camera
// takes only when it is above the current value. For example, 2100 gives 1892, while 1500 would
// give 1292 and so leaves 1000 in place. 3920 gives 3712, which is clamped to 3584. During a miss
// or game over the camera holds, yet a value beyond 3584 is still clamped.
TEST(Camera, FollowsUpOnlyAndStaysInTheMap) {
    struct Case {
        const char* what;
        int camera;
        double y;
        int lifeState;
        int expected;
    };
    const std::vector<Case> cases = {
        {"stage start in slot 0 jumps and clamps", 9999, 122 * 32 + 16, LifeNormal, 3584},
        {"stage start in slot 1", 9999, 116 * 32 + 16, LifeNormal, 3520},
        {"stage start in slot 10", 9999, 62 * 32 + 16, LifeNormal, 3712 - 1920},
        {"stage start in slot 19", 9999, 8 * 32 + 16, LifeNormal, 64},
        {"climbing moves it up", 2000, 2100.0, LifeNormal, 1892},
        {"fraction truncated", 2000, 2100.9, LifeNormal, 1892},
        {"never down", 1000, 1500.0, LifeNormal, 1000},
        {"same height", 1000, 1208.0, LifeNormal, 1000},
        {"near the top stops at 0", 100, 40.0, LifeNormal, 0},
        {"above the map stops at 0", 100, -300.0, LifeNormal, 0},
        {"holds during a miss", 2000, 1000.0, LifeMiss, 2000},
        {"holds during a game over", 2000, 1000.0, LifeGameOver, 2000},
        {"unplaced camera during a miss still clamps", 9999, 1000.0, LifeMiss, 3584},
    };
    // cameraY is a global that other tests read, so it is saved and put back.
    const int saved = cameraY;
    for (const Case& c : cases) {
        cameraY = c.camera;
        Player p{};
        p.y = c.y;
        p.lifeState = c.lifeState;
        updateCamera(p);
        EXPECT_EQ(cameraY, c.expected) << c.what;
    }
    cameraY = saved;
}

// Each start lies in the slot's row 5, so y = (slotTopRow(s) + 5) * 32 + 16. With slots 6 rows
// apart this gives 3712 - 192s after subtracting 208. Slot 0 is the exception, where 3712 is
// clamped to 3584.
TEST(Camera, StartSlotsGiveTheViewAboveThePlayer) {
    const int saved = cameraY;
    for (int s = 0; s < kSlotCount; ++s) {
        cameraY = 9999;
        Player p{};
        p.y = (slotTopRow(s) + 5) * 32 + 16;  // the start chunk's row 5
        updateCamera(p);
        EXPECT_EQ(cameraY, s == 0 ? 3584 : 3712 - 192 * s) << "slot " << s;
    }
    cameraY = saved;
}

}  // namespace
