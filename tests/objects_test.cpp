// Sweets, springs and blocks: touch boxes, points and sounds, the spring's
// squash and throw, the block's break, and their drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/objects.h"
#include "game/pad.h"
#include "game/player.h"
#include "game/player_move.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/internal.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/media_fixtures.h"
#include "tests/player_fixtures.h"
#include "tests/map_fixtures.h"

namespace {

// Because SetUp gives every tile slot such a handle, a test reads an object's chosen cell as
// sprite - kSpriteBase; a sprite of 7103, for example, means cell 103.
constexpr int kSpriteBase = 7000;  // fake image handles: tiles[k] is kSpriteBase + k
// The shaft is built with its floor on this row, and the landing tests show a standing player's
// centre on the row just above it, where springs are placed.
constexpr int kFloorRow = 123;
constexpr int kStandRow = 122;

// Expected sound log entries: each names the path under the Sound directory the files are written
// into, without that leading directory.
constexpr const char* kSweetPlay = "play:SE/Okasi.wav";
constexpr const char* kSpringPlay = "play:SE/Spring.wav";
constexpr const char* kBlockPlay = "play:SE/Block.wav";

// In whole pixels, as the object records keep their places.
int centreOf(int cell) { return cell * 32 + 16; }

// A headless kit with the three object sounds loaded, an empty shaft with fake
// sprite handles, and empty object tables.
class ObjectsTest : public ::testing::Test {
protected:
    // Every global the tests change is copied out before it is touched, so TearDown can put it
    // back even when an assertion stops a test halfway.
    void SetUp() override {
        std::memcpy(savedTiles_.data(), stageMap.tiles, sizeof stageMap.tiles);
        std::memcpy(savedPickups_, pickups, sizeof pickups);
        std::memcpy(savedSprings_, springs, sizeof springs);
        std::memcpy(savedBlocks_, blocks, sizeof blocks);
        savedCamera_ = cameraY;
        savedClock_ = playClock;
        savedSounds_ = {seSweet, seSpring, seBlock};

        for (Pickup& p : pickups) p = Pickup{};
        for (Spring& s : springs) s = Spring{};
        for (Block& b : blocks) b = Block{};
        // The fake handles are written after the shaft is built, so they replace any tile handles
        // that building may set.
        buildEmptyShaft(kFloorRow);
        for (int k = 0; k < 256; ++k) stageMap.tiles[k] = kSpriteBase + k;
        cameraY = 0;
        playClock = 0;

        // kitLoadSound takes a path, so each object sound needs a real file in the scratch
        // directory before the kit loads it.
        ASSERT_TRUE(mediafixtures::writeWav("Sound/SE/Okasi.wav", 8000, 1, 16, 800));
        ASSERT_TRUE(mediafixtures::writeWav("Sound/SE/Spring.wav", 8000, 1, 16, 800));
        ASSERT_TRUE(mediafixtures::writeWav("Sound/SE/Block.wav", 8000, 1, 16, 800));
        // Any kit left running is ended first, so the headless flag and graph mode take effect on
        // a fresh kitInit.
        kitEnd();
        kitTestSetHeadless(1);
        ASSERT_EQ(kitSetGraphMode(512, 384, 32, 60), 0);
        ASSERT_EQ(kitInit(), 0);
        // These handles replace the globals that updateObjects plays, so the log shows plays of
        // exactly these three files.
        seSweet = kitLoadSound("Sound/SE/Okasi.wav", 3);
        seSpring = kitLoadSound("Sound/SE/Spring.wav", 3);
        seBlock = kitLoadSound("Sound/SE/Block.wav", 3);
        ASSERT_GT(seSweet, 0);
        ASSERT_GT(seSpring, 0);
        ASSERT_GT(seBlock, 0);
        // The log is taken and dropped so each test's first sounds() sees only the plays that test
        // caused.
        kitTestTakeSoundLog();
    }

    // The saved globals are restored and the kit is ended, so the next test starts from the same
    // state its SetUp builds.
    void TearDown() override {
        std::memcpy(stageMap.tiles, savedTiles_.data(), sizeof stageMap.tiles);
        std::memcpy(pickups, savedPickups_, sizeof pickups);
        std::memcpy(springs, savedSprings_, sizeof springs);
        std::memcpy(blocks, savedBlocks_, sizeof blocks);
        cameraY = savedCamera_;
        playClock = savedClock_;
        seSweet = savedSounds_[0];
        seSpring = savedSounds_[1];
        seBlock = savedSounds_[2];
        kitEnd();
    }

    // Objects as the stage start adds them: the first free record, the cell's code.
    static Pickup& addSweet(int row, int col) {
        // The first record whose active is 0 is taken, so records fill the table in the order they
        // are added; OnlyTheFirstSpringInTheTableCatches relies on this.
        Pickup& p = *std::find_if(std::begin(pickups), std::end(pickups), [](const Pickup& q) { return q.active == 0; });
        p = Pickup{1, 0, 1, centreOf(col), centreOf(row)};
        // The map cell is set too, so the record and the map agree, as they do at stage start; the
        // block tests watch this cell clear when the break ends.
        setCell(row, col, TileSweet);
        return p;
    }
    static Spring& addSpring(int row, int col) {
        Spring& s = *std::find_if(std::begin(springs), std::end(springs), [](const Spring& q) { return q.active == 0; });
        s = Spring{1, 0, centreOf(col), centreOf(row), 0, 0};
        setCell(row, col, TileSpring);
        return s;
    }
    static Block& addBlock(int row, int col) {
        Block& b = *std::find_if(std::begin(blocks), std::end(blocks), [](const Block& q) { return q.active == 0; });
        b = Block{1, 0, centreOf(col), centreOf(row), 0, 0};
        setCell(row, col, TileBlock);
        return b;
    }

    // A player in the air at (x, y) with the given vertical speed.
    static Player airborne(double x, double y, double vy, int jumpState = Falling) {
        // In this code a positive vy moves the player up: the Rising cases use positive speeds,
        // and the throw's 11.5 makes the player climb.
        Player p = standingPlayerAt(x, y);
        p.jumpState = jumpState;
        p.vy = vy;
        return p;
    }

    // Taking the log also empties it; several tests call this only to clear plays they do not
    // check.
    static std::string sounds() { return kitTestTakeSoundLog(); }

    // One frame of play as the frame loop runs it for the player and the objects.
    static void playFrame(Player& p, PadHold& pad, bool jump) {
        // pad.jump counts the frames the button has been held and drops to 0 on release; the
        // player moves before the objects look at it, as in the frame loop.
        pad.jump = jump ? pad.jump + 1 : 0;
        updatePlayer(p, pad);
        updateObjects(p);
    }

    // Members are built before SetUp and destroyed after TearDown, so they last through the whole
    // test.
    mediafixtures::ScratchDir dir_;
    SavedCells savedCells_;
    std::array<int, 256> savedTiles_{};
    Pickup savedPickups_[kObjectTableSize]{};
    Spring savedSprings_[kObjectTableSize]{};
    Block savedBlocks_[kObjectTableSize]{};
    int savedCamera_ = 0, savedClock_ = 0;
    std::array<int, 3> savedSounds_{};
};

// Joins n copies with commas, as the log lists several plays from one update; repeat("a", 2) gives
// "a,a" and n of 0 gives an empty string.
std::string repeat(const char* what, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(what);
    return s;
}

// ---- sweets ---------------------------------------------------------------------

TEST_F(ObjectsTest, SweetIsEatenInsideItsBoxOnly) {
    // The box spans the sweet's centre - 32 to + 31 (exclusive) for the player's centre.
    struct Case {
        // Offsets from the sweet's centre to the player's centre.
        double dx, dy;
        int lifeState;
        bool eaten;
    };
    // Each edge is probed just inside and just outside: with the sweet at x 176, a dx of -32.9
    // puts the player at 143.1 and it is eaten, while -33 puts it at 143 and it is not. Miss and
    // game over stop eating even at dx 0, dy 0.
    const Case cases[] = {
        {0, 0, LifeNormal, true},         {-32.9, 0, LifeNormal, true},  {-33, 0, LifeNormal, false},
        {30.9, 0, LifeNormal, true},      {31, 0, LifeNormal, false},    {0, -32.9, LifeNormal, true},
        {0, -33, LifeNormal, false},      {0, 30.9, LifeNormal, true},   {0, 31, LifeNormal, false},
        {-32.9, 30.9, LifeNormal, true},  {0, 0, LifeMiss, false},       {0, 0, LifeGameOver, false},
    };
    for (const Case& c : cases) {
        // The table is cleared each case, so addSweet reuses record 0 and a sweet eaten in an
        // earlier case cannot linger.
        for (Pickup& p : pickups) p = Pickup{};
        const Pickup& sweet = addSweet(50, 5);
        Player p = standingPlayerAt(sweet.x + c.dx, sweet.y + c.dy);
        p.lifeState = c.lifeState;
        // A starting score of 1000 makes a bite show as exactly +100.
        p.score = 1000;
        updateObjects(p);
        const std::string where = "dx " + std::to_string(c.dx) + " dy " + std::to_string(c.dy) +
                                  " life " + std::to_string(c.lifeState);
        EXPECT_EQ(sweet.active, c.eaten ? 0 : 1) << where;
        EXPECT_EQ(p.score, c.eaten ? 1100 : 1000) << where;
        EXPECT_EQ(sounds(), c.eaten ? kSweetPlay : "") << where;
        EXPECT_EQ(cellAt(50, 5), TileSweet) << "the cell keeps its code, eaten or not; " << where;
    }
}

TEST_F(ObjectsTest, TwoSweetsTouchedTogetherAreBothEaten) {
    const Pickup& left = addSweet(50, 5);
    const Pickup& right = addSweet(50, 6);
    // Cell 5 spans x 160 to 191 and cell 6 spans 192 to 223, so x 192 is 16 from both centres, 176
    // and 208, and inside both boxes; two bites from a score of 0 give 200.
    Player p = standingPlayerAt(192, centreOf(50));  // on the line between the two cells
    updateObjects(p);
    EXPECT_EQ(left.active, 0);
    EXPECT_EQ(right.active, 0);
    EXPECT_EQ(p.score, 200);
    EXPECT_EQ(sounds(), repeat(kSweetPlay, 2));
    // Records whose active is 0 are skipped, so a second update scores and plays nothing.
    updateObjects(p);  // eaten sweets are gone for good
    EXPECT_EQ(p.score, 200);
    EXPECT_EQ(sounds(), "");
}

TEST_F(ObjectsTest, SweetsAnimateInStepWithThePlayClock) {
    // Three sweets far apart must show the same cell at each clock value, so the frame comes from
    // playClock, not from anything kept per record.
    const Pickup* sweets[] = {&addSweet(10, 2), &addSweet(60, 7), &addSweet(110, 9)};
    // Far from every sweet, so none is eaten while the clock is varied.
    Player far = standingPlayerAt(64, 64);
    // The cell moves every 8 ticks through 144 to 147 and repeats every 32; clock 1000 gives 1000
    // / 8 = 125, and 125 mod 4 = 1, so cell 145.
    const std::pair<int, int> clockToCell[] = {{0, 144},  {7, 144},  {8, 145},  {15, 145}, {16, 146},
                                               {24, 147}, {31, 147}, {32, 144}, {1000, 145},
                                               {kPlayClockWrap - 1, 147}};
    for (auto [t, cell] : clockToCell) {
        playClock = t;
        updateObjects(far);
        for (const Pickup* s : sweets) EXPECT_EQ(s->sprite, kSpriteBase + cell) << "clock " << t;
    }
}

// ---- springs --------------------------------------------------------------------

TEST_F(ObjectsTest, SpringCatchesAPlayerComingDownInsideItsBox) {
    // The catch box spans the spring's centre - 31 to + 31 (exclusive) on both axes,
    // from above and from the side alike.
    struct Case {
        // Offsets from the spring's centre to the player's centre, and the player's vertical
        // speed.
        double dx, dy, vy;
        int jumpState, lifeState;
        bool caught;
    };
    // A catch needs a downward speed, any state but Grounded, and normal life: Rising with vy -0.4
    // is caught, while vy 0 and the miss states are not.
    const Case cases[] = {
        {0, -20, -3.0, Falling, LifeNormal, true},    // from above
        {30.9, 0, -3.0, Falling, LifeNormal, true},   // from the side
        {-30.9, 0, -3.0, Falling, LifeNormal, true},
        {31, 0, -3.0, Falling, LifeNormal, false},
        {-31, 0, -3.0, Falling, LifeNormal, false},
        {0, -30.9, -3.0, Falling, LifeNormal, true},
        {0, -31, -3.0, Falling, LifeNormal, false},
        {0, 30.9, -3.0, Falling, LifeNormal, true},
        {0, 31, -3.0, Falling, LifeNormal, false},
        {0, -20, -0.4, Rising, LifeNormal, true},     // walked off an edge, already sinking
        {0, -20, 0.0, Falling, LifeNormal, false},    // not moving down
        {0, -20, 2.0, Rising, LifeNormal, false},
        {0, -20, -3.0, Grounded, LifeNormal, false},
        {0, -20, -3.0, Falling, LifeMiss, false},
        {0, -20, -3.0, MissHop, LifeMiss, false},
        {0, -20, -3.0, Falling, LifeGameOver, false},
    };
    for (const Case& c : cases) {
        // The table is cleared each case, so record 0 is the spring under test.
        for (Spring& s : springs) s = Spring{};
        const Spring& spring = addSpring(kStandRow, 5);
        Player p = airborne(spring.x + c.dx, spring.y + c.dy, c.vy, c.jumpState);
        p.lifeState = c.lifeState;
        // A copy taken before the update, so a player the spring misses can be checked as
        // untouched.
        const Player before = p;
        updateObjects(p);
        const std::string where = "dx " + std::to_string(c.dx) + " dy " + std::to_string(c.dy) +
                                  " vy " + std::to_string(c.vy) + " jump " + std::to_string(c.jumpState) +
                                  " life " + std::to_string(c.lifeState);
        EXPECT_EQ(spring.triggered, c.caught ? 1 : 0) << where;
        EXPECT_EQ(spring.timer, c.caught ? 1 : 0) << where;
        // The catch plays the sweet's sound; the spring's own sound comes only with the throw.
        EXPECT_EQ(sounds(), c.caught ? kSweetPlay : "") << where;
        if (c.caught) {
            EXPECT_EQ(p.x, spring.x) << where;
            EXPECT_EQ(p.y, spring.y - 28) << where;
            EXPECT_EQ(p.vy, 0.0) << where;
            EXPECT_EQ(p.jumpState, Grounded) << where;
            // A caught spring shows cell 103 at once, while an idle one shows 102.
            EXPECT_EQ(spring.sprite, kSpriteBase + 103) << where;
        } else {
            EXPECT_EQ(p.x, before.x) << where;
            EXPECT_EQ(p.y, before.y) << where;
            EXPECT_EQ(p.vy, before.vy) << where;
            EXPECT_EQ(p.jumpState, before.jumpState) << where;
            EXPECT_EQ(spring.sprite, kSpriteBase + 102) << where;
        }
        EXPECT_EQ(p.score, 0) << "springs give no points; " << where;
    }
}

TEST_F(ObjectsTest, SpringSquashesHoldsAndThrowsFrameByFrame) {
    const Spring& spring = addSpring(kStandRow, 5);
    const int ox = spring.x, oy = spring.y;
    Player p = airborne(ox + 10, oy - 25, -4.0);

    // Per frame of the sequence: the spring's cell and the player's height over
    // its centre (0: not set).
    struct Frame {
        // cell is counted from kSpriteBase; lift is how far above the spring's centre the player
        // is set.
        int cell;
        int lift;
    };
    std::vector<Frame> script;
    // Frames 1 to 4 show 103 at lift 28, frames 5 to 8 show 104 at 24, frames 9 to 12 show 105 at
    // 22, and the same two steps then run in reverse through frame 20. Frame 21 lifts the player
    // 64, and frames 22 and 23 leave y alone.
    for (int t = 1; t <= 23; ++t) {
        if (t <= 4 || (t >= 17 && t <= 20)) script.push_back({103, 28});
        else if (t <= 8 || (t >= 13 && t <= 16)) script.push_back({104, 24});
        else if (t <= 12) script.push_back({105, 22});
        else if (t == 21) script.push_back({102, 64});
        else script.push_back({102, 0});
    }

    for (int t = 1; t <= 23; ++t) {
        if (t > 1) {
            // What the player's own update might do in the meantime.
            p.x += 3.0;
            p.y += 5.0;
            p.vy = -2.0;
            p.jumpState = Rising;
        }
        const double yBefore = p.y;
        updateObjects(p);
        const Frame& f = script[t - 1];
        const std::string at = "frame " + std::to_string(t);
        EXPECT_EQ(spring.sprite, kSpriteBase + f.cell) << at;
        EXPECT_EQ(spring.triggered, t < 23 ? 1 : 0) << at;
        EXPECT_EQ(spring.timer, t < 23 ? t : 0) << at;
        EXPECT_EQ(p.x, ox) << "x is held for all 23 frames; " << at;
        // On frame 10, for example, the script gives cell 105 and the player's y is oy - 22.
        EXPECT_EQ(p.y, f.lift ? oy - f.lift : yBefore) << at;
        if (t == 1) {
            EXPECT_EQ(p.vy, 0.0) << at;
            EXPECT_EQ(p.jumpState, Grounded) << at;
            EXPECT_EQ(sounds(), kSweetPlay) << at;
        } else if (t == 22) {
            // The throw on frame 22 sets an upward speed of 11.5 with the state Falling and plays
            // the spring's sound; frame 23 then returns the record to idle with timer 0.
            EXPECT_EQ(p.vy, 11.5) << at;
            EXPECT_EQ(p.jumpState, Falling) << at;
            EXPECT_EQ(sounds(), kSpringPlay) << at;
        } else {
            EXPECT_EQ(p.vy, -2.0) << "the sequence leaves the speed alone; " << at;
            EXPECT_EQ(p.jumpState, Rising) << at;
            EXPECT_EQ(sounds(), "") << at;
        }
    }

    // Idle again: the next frame can catch once more.
    p = airborne(ox, oy - 20, -1.0);
    updateObjects(p);
    EXPECT_EQ(spring.triggered, 1);
    EXPECT_EQ(spring.timer, 1);
    EXPECT_EQ(sounds(), kSweetPlay);
}

TEST_F(ObjectsTest, OnlyTheFirstSpringInTheTableCatches) {
    const Spring& left = addSpring(kStandRow, 5);
    const Spring& right = addSpring(kStandRow, 6);
    // x 192 lies inside both springs' boxes, yet only the left one, record 0, takes the player.
    Player p = airborne(192, centreOf(kStandRow) - 20, -3.0);  // over both
    updateObjects(p);
    EXPECT_EQ(left.triggered, 1);
    EXPECT_EQ(right.triggered, 0);
    EXPECT_EQ(p.x, left.x);
    EXPECT_EQ(sounds(), kSweetPlay);
}

// With the player's real update: the throw rises by the whole of its speed,
// 157 pixels, twice a held jump's 76, and letting go of the jump button does
// not cut it short.
TEST_F(ObjectsTest, SpringThrowsThePlayerHighWithoutAJumpCut) {
    const Spring& spring = addSpring(kStandRow, 5);
    // The player starts three rows up, directly over the spring, and falls onto it.
    Player p = airborne(spring.x, centreOf(kStandRow - 3), -1.0);
    PadHold pad{};
    int frames = 0;
    while (spring.triggered == 0 && frames++ < 100) playFrame(p, pad, false);
    ASSERT_EQ(spring.triggered, 1);
    while (spring.timer < 22) playFrame(p, pad, false);
    ASSERT_EQ(p.jumpState, Falling);
    ASSERT_EQ(p.vy, 11.5);
    const double throwY = p.y;
    double top = p.y;
    // The jump button is never pressed, so the rise cannot be a held jump; it runs until the speed
    // is no longer upward.
    while (p.vy > 0.0) {
        playFrame(p, pad, false);
        // With no sideways input the throw goes straight up above the spring.
        EXPECT_EQ(p.x, spring.x);
        top = std::min(top, p.y);
    }
    EXPECT_EQ(throwY - top, 157.0);
    sounds();
}

// ---- blocks ---------------------------------------------------------------------

TEST_F(ObjectsTest, BlockIsStruckByARisingHeadInsideItsBox) {
    // The box: the player's x from the block's centre - 29 to + 30 (exclusive),
    // its y from the centre - 31 to + 34 (exclusive): the head reaches 2 pixels up.
    struct Case {
        // Offsets from the block's centre to the player's centre, and the player's vertical speed.
        double dx, dy, vy;
        int jumpState, lifeState;
        bool struck;
    };
    // The player is 16 pixels tall each way, so dy 32 puts its top edge on the block's underside
    // at centre + 16. A strike needs an upward speed above 0 and normal life, whatever the jump
    // state.
    const Case cases[] = {
        {0, 32, 3.0, Rising, LifeNormal, true},       // top edge on the underside
        {0, 33, 3.0, Rising, LifeNormal, true},       // one pixel below it
        {0, 33.9, 3.0, Rising, LifeNormal, true},
        {0, 34, 3.0, Rising, LifeNormal, false},      // two pixels below it
        {0, -30.9, 3.0, Rising, LifeNormal, true},
        {0, -31, 3.0, Rising, LifeNormal, false},
        {0, -32, 8.2, Rising, LifeNormal, false},     // standing on it, jumping
        {-28.9, 20, 3.0, Rising, LifeNormal, true},
        {-29, 20, 3.0, Rising, LifeNormal, false},
        {29.9, 20, 3.0, Rising, LifeNormal, true},
        {30, 20, 3.0, Rising, LifeNormal, false},
        {0, 20, 0.1, Falling, LifeNormal, true},
        {0, 20, 0.0, Falling, LifeNormal, false},
        {0, 20, -1.0, Falling, LifeNormal, false},
        {0, 20, 2.0, Grounded, LifeNormal, true},     // the jump state is not looked at
        {0, 20, 3.0, Rising, LifeMiss, false},
        {0, 20, 3.0, MissHop, LifeMiss, false},
        {0, 20, 3.0, Rising, LifeGameOver, false},
    };
    for (const Case& c : cases) {
        for (Block& b : blocks) b = Block{};
        const Block& block = addBlock(100, 5);
        Player p = airborne(block.x + c.dx, block.y + c.dy, c.vy, c.jumpState);
        p.lifeState = c.lifeState;
        p.score = 500;
        const Player before = p;
        updateObjects(p);
        const std::string where = "dx " + std::to_string(c.dx) + " dy " + std::to_string(c.dy) +
                                  " vy " + std::to_string(c.vy) + " jump " + std::to_string(c.jumpState) +
                                  " life " + std::to_string(c.lifeState);
        EXPECT_EQ(block.hit, c.struck ? 1 : 0) << where;
        EXPECT_EQ(block.timer, c.struck ? 1 : 0) << where;
        // The strike starts the break but keeps the record active, the sprite at cell 80 and the
        // map cell solid, and leaves the player's position and speed alone.
        EXPECT_EQ(block.active, 1) << where;
        EXPECT_EQ(block.sprite, kSpriteBase + 80) << where;
        EXPECT_EQ(p.score, c.struck ? 600 : 500) << where;
        EXPECT_EQ(sounds(), c.struck ? kBlockPlay : "") << where;
        EXPECT_EQ(cellAt(100, 5), TileBlock) << where;
        EXPECT_EQ(p.x, before.x) << where;
        EXPECT_EQ(p.y, before.y) << where;
        EXPECT_EQ(p.vy, before.vy) << where;
        EXPECT_EQ(p.jumpState, before.jumpState) << where;
    }
}

TEST_F(ObjectsTest, StruckBlockCracksAndIsGoneOnItsTwelfthFrame) {
    const Block& block = addBlock(100, 5);
    Player striker = airborne(block.x, block.y + 32, 3.0, Rising);
    updateObjects(striker);
    ASSERT_EQ(block.hit, 1);
    EXPECT_EQ(striker.score, 100);
    sounds();
    // The break goes on each update with no contact, so a player elsewhere is enough to drive it.
    Player p = standingPlayerAt(64, 64);  // gone elsewhere: the break runs on by itself
    for (int t = 2; t <= 11; ++t) {
        updateObjects(p);
        // Frames 1 to 3 show cell 80, frames 4 to 7 show 81 and frames 8 to 11 show 82; the map
        // cell stays solid throughout.
        const int cell = t <= 3 ? 80 : t <= 7 ? 81 : 82;
        EXPECT_EQ(block.timer, t);
        EXPECT_EQ(block.sprite, kSpriteBase + cell) << "frame " << t;
        EXPECT_EQ(block.active, 1) << "frame " << t;
        EXPECT_EQ(cellAt(100, 5), TileBlock) << "still solid in frame " << t;
    }
    // On frame 12 the record is freed and the map cell is cleared to 0.
    updateObjects(p);
    EXPECT_EQ(block.timer, 12);
    EXPECT_EQ(block.active, 0);
    EXPECT_EQ(cellAt(100, 5), 0);
    // This is the second player, whose score stays 0; the 100 points went to the striker.
    EXPECT_EQ(p.score, 0) << "the points come with the strike";
    EXPECT_EQ(sounds(), "");
    // Nothing more: a free record is neither updated nor brought back.
    for (int i = 0; i < 20; ++i) updateObjects(p);
    EXPECT_EQ(block.timer, 12);
    EXPECT_EQ(cellAt(100, 5), 0);
}

TEST_F(ObjectsTest, TwoBlocksStruckTogetherBothBreak) {
    const Block& left = addBlock(100, 5);
    const Block& right = addBlock(100, 6);
    // x 192 sits under both blocks and dy 32 touches both undersides, so both are struck in one
    // update; eleven more updates take each to timer 12.
    Player p = airborne(192, centreOf(100) + 32, 3.0, Rising);
    updateObjects(p);
    EXPECT_EQ(left.hit, 1);
    EXPECT_EQ(right.hit, 1);
    EXPECT_EQ(p.score, 200);
    EXPECT_EQ(sounds(), repeat(kBlockPlay, 2));
    for (int i = 0; i < 11; ++i) updateObjects(p);
    EXPECT_EQ(cellAt(100, 5), 0);
    EXPECT_EQ(cellAt(100, 6), 0);
}

// With the player's real update: a jump from the floor into a block breaks it
// and the rise stops at its underside; a jump from on top of it does nothing.
TEST_F(ObjectsTest, JumpingIntoABlockFromBelowBreaksItStandingOnItDoesNot) {
    const Block& block = addBlock(kStandRow - 3, 5);
    // The bottom edge of row kStandRow - 3, which is the top edge of row kStandRow - 2.
    const int underside = (kStandRow - 2) * 32;
    Player p = standingPlayerAt(block.x, centreOf(kStandRow));
    PadHold pad{};
    int struckAt = 0;
    // The jump button is held for all 60 frames; the block is struck on its first frame of
    // contact.
    for (int f = 1; f <= 60; ++f) {
        playFrame(p, pad, true);
        if (block.hit == 1 && struckAt == 0) struckAt = f;
        // The strike frame is timer 1 and the cell clears at timer 12, so it stays solid for
        // frames struckAt to struckAt + 10.
        if (struckAt != 0 && f < struckAt + 11) {
            EXPECT_EQ(cellAt(kStandRow - 3, 5), TileBlock) << f;
        }
        if (struckAt != 0 && f == struckAt + 1) {
            // Still solid: the next update stops the rise at the underside.
            EXPECT_EQ(p.y - 16, underside);
            EXPECT_EQ(p.jumpState, Falling);
        }
    }
    ASSERT_NE(struckAt, 0);
    EXPECT_EQ(cellAt(kStandRow - 3, 5), 0);
    EXPECT_EQ(block.active, 0);
    EXPECT_EQ(p.score, 100);
    EXPECT_EQ(p.jumpState, Grounded);
    sounds();

    // Second part: the block becomes the floor under the player, who jumps from on top of it.
    for (Block& b : blocks) b = Block{};
    const Block& floorBlock = addBlock(kStandRow, 5);
    p = standingPlayerAt(floorBlock.x, centreOf(kStandRow - 1));
    pad = PadHold{};
    double peak = p.y;
    for (int f = 1; f <= 60; ++f) {
        playFrame(p, pad, true);
        peak = std::min(peak, p.y);
    }
    // A peak more than 70 pixels up shows the jump was made, so the lack of a strike is not
    // because the player stayed put.
    EXPECT_LT(peak, centreOf(kStandRow - 1) - 70) << "the jump itself happened";
    EXPECT_EQ(floorBlock.hit, 0);
    EXPECT_EQ(cellAt(kStandRow, 5), TileBlock);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.y, centreOf(kStandRow - 1)) << "back on the block";
    // Only the block's sound is looked for, since the jump may put other plays in the log.
    EXPECT_EQ(sounds().find("Block"), std::string::npos);
}

// ---- misses and records not in use --------------------------------------------

TEST_F(ObjectsTest, SequencesUnderWayRunToTheirEndDuringAMiss) {
    const Spring& spring = addSpring(kStandRow, 5);
    const Block& block = addBlock(100, 8);

    // The block is struck first, at timer 1, and the catch update then moves it to timer 2.
    Player striker = airborne(block.x, block.y + 32, 3.0, Rising);
    updateObjects(striker);
    ASSERT_EQ(block.hit, 1);
    Player p = airborne(spring.x, spring.y - 20, -2.0);
    updateObjects(p);
    ASSERT_EQ(spring.triggered, 1);
    ASSERT_EQ(block.timer, 2);
    sounds();

    // The player is hit while on the spring.
    p.lifeState = LifeMiss;
    for (int t = 2; t <= 23; ++t) {
        p.vy = -1.0;
        p.jumpState = MissHop;
        updateObjects(p);
        EXPECT_EQ(p.x, spring.x) << t;
        // Catch and throw keep running through the miss: the lift of 64 on frame 21 and the throw
        // on frame 22 happen as usual.
        if (t == 21) {
            EXPECT_EQ(p.y, spring.y - 64);
        }
        if (t == 22) {
            EXPECT_EQ(p.vy, 11.5);
            EXPECT_EQ(p.jumpState, Falling);
            EXPECT_EQ(sounds(), kSpringPlay);
        }
        // The block reaches timer 12 in the same update as the spring's frame 11, so it is gone
        // there.
        if (t == 11) {
            EXPECT_EQ(block.active, 0);
            EXPECT_EQ(cellAt(100, 8), 0);
        }
    }
    EXPECT_EQ(spring.triggered, 0);
    EXPECT_EQ(spring.timer, 0);
    EXPECT_EQ(block.active, 0);
    EXPECT_EQ(sounds(), "");

    // And nothing new starts while the miss lasts.
    const Pickup& sweet = addSweet(kStandRow - 1, 5);
    p = airborne(spring.x, spring.y - 20, -2.0);
    p.lifeState = LifeMiss;
    updateObjects(p);
    EXPECT_EQ(spring.triggered, 0);
    EXPECT_EQ(sweet.active, 1);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(sounds(), "");
}

TEST_F(ObjectsTest, RecordsNotInUseAreLeftAlone) {
    // A block freed one frame short of its end, a spring whose flag is not 1,
    // a free sweet: none of them is touched, though the player meets them all.
    Block& block = addBlock(100, 5);
    // One update short of freeing itself, but inactive, so it must not advance to 12 and clear its
    // cell.
    block.active = 0;
    block.hit = 1;
    block.timer = 11;
    Pickup& sweet = addSweet(100, 6);
    sweet.active = 0;
    // An odd sprite value that the clock animation would overwrite if it ran on this record.
    sweet.sprite = 1234;
    Spring& spring = addSpring(kStandRow, 5);
    // Only an active value of 1 counts, so a spring with 2 is passed over.
    spring.active = 2;

    // A rising player at the block's centre is also 32 left of the sweet's centre, inside both
    // boxes.
    Player p = airborne(centreOf(5), centreOf(100), 3.0, Rising);
    updateObjects(p);
    p = airborne(spring.x, spring.y - 20, -2.0);
    updateObjects(p);
    EXPECT_EQ(block.timer, 11);
    EXPECT_EQ(block.sprite, 0);
    EXPECT_EQ(cellAt(100, 5), TileBlock);
    EXPECT_EQ(sweet.sprite, 1234);
    EXPECT_EQ(spring.triggered, 0);
    EXPECT_EQ(spring.sprite, 0);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(sounds(), "");
}

// ---- drawing --------------------------------------------------------------------

constexpr uint32_t kRed = 0xffff0000u;
// Colours are compared with the alpha byte forced on, as pixel() returns them.
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kBlack = 0xff000000u;

// Adds real 16 by 16 images for the sweet, spring and block cells, so drawing can be checked pixel
// by pixel on the back buffer.
class ObjectsPicture : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // The images need the kit that the base SetUp starts, so stop if it failed.
        if (HasFatalFailure()) return;
        // Sweets red; springs green over a transparent lower half; blocks blue.
        std::vector<uint32_t> pixels(16 * 16, kRed);
        ASSERT_TRUE(kitinternal::writePng("sweet.png", pixels.data(), 16, 16));
        // The first 8 rows are green and the last 8 are fully transparent.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i < 16 * 8 ? kGreen : 0u;
        ASSERT_TRUE(kitinternal::writePng("spring.png", pixels.data(), 16, 16));
        std::fill(pixels.begin(), pixels.end(), kBlue);
        ASSERT_TRUE(kitinternal::writePng("block.png", pixels.data(), 16, 16));
        const int sweet = kitLoadImage("sweet.png");
        const int spring = kitLoadImage("spring.png");
        const int block = kitLoadImage("block.png");
        ASSERT_GT(sweet, 0);
        ASSERT_GT(spring, 0);
        ASSERT_GT(block, 0);
        // Only the cells the objects use get real images; all other tile slots keep their fake
        // handles.
        for (int k = 144; k <= 147; ++k) stageMap.tiles[k] = sweet;
        for (int k = 102; k <= 105; ++k) stageMap.tiles[k] = spring;
        for (int k = 80; k <= 82; ++k) stageMap.tiles[k] = block;
    }

    uint32_t pixel(int x, int y) const {
        int w = 0, h = 0;
        const uint32_t* p = kitTestBackBuffer(&w, &h);
        // The buffer is row-major with w pixels a row; alpha is forced on so a cleared buffer
        // reads as kBlack whatever alpha it holds.
        return p[static_cast<size_t>(y) * w + x] | 0xff000000u;
    }
    // The screen is cleared before each draw, so a check sees only what this frame drew, after
    // this frame's update.
    void frame(Player& p) {
        updateObjects(p);
        kitClearScreen();
        drawObjects();
    }
};

TEST_F(ObjectsPicture, ObjectsAreDrawnAtTwiceTheirSizeRelativeToTheCamera) {
    // Screen y is 336 - cameraY, so with the camera at 300 the sweet's centre draws at y 36.
    addSweet(10, 2);  // centre (80, 336)
    // The player is far from every object, so nothing is eaten or struck.
    Player far = standingPlayerAt(300, 3000);
    cameraY = 300;
    frame(far);
    // 32 by 32 pixels centred on (80, 36): x 64..95, y 20..51.
    EXPECT_EQ(pixel(64, 20), kRed);
    EXPECT_EQ(pixel(95, 51), kRed);
    for (auto [x, y] : {std::pair{63, 20}, {96, 20}, {64, 19}, {64, 52}, {95, 52}})
        EXPECT_EQ(pixel(x, y), kBlack) << x << "," << y;
    cameraY = 9999;  // far below the view: nothing shows, nothing breaks
    frame(far);
    EXPECT_EQ(pixel(80, 36), kBlack);
}

// Sweets are drawn first, then springs, then blocks.
TEST_F(ObjectsPicture, SweetsThenSpringsThenBlocksWithTransparency) {
    // A sweet under a spring shows through the spring's transparent half; a
    // block over a sweet hides it.
    addSweet(3, 3);
    addSpring(3, 3);  // centre (112, 112)
    addSweet(3, 6);
    addBlock(3, 6);   // centre (208, 112)
    Player far = standingPlayerAt(300, 3000);
    frame(far);
    // y 100 falls in the sprite's upper half, 96 to 111, and y 120 in its lower half, 112 to 127.
    EXPECT_EQ(pixel(112, 100), kGreen);
    EXPECT_EQ(pixel(112, 120), kRed);
    EXPECT_EQ(pixel(208, 100), kBlue);
    EXPECT_EQ(pixel(208, 120), kBlue);
}

TEST_F(ObjectsPicture, EatenSweetsAndBrokenBlocksAreNotDrawn) {
    const Pickup& sweet = addSweet(3, 3);
    const Block& block = addBlock(3, 6);
    Player far = standingPlayerAt(300, 3000);
    frame(far);
    ASSERT_EQ(pixel(112, 112), kRed);
    ASSERT_EQ(pixel(208, 112), kBlue);

    // The sweet is eaten in this frame's update, before drawing, so it does not appear.
    Player eater = standingPlayerAt(sweet.x, sweet.y);
    frame(eater);
    EXPECT_EQ(pixel(112, 112), kBlack) << "not even in the frame it is eaten";

    // The strike frame is timer 1; ten more frames reach timer 11, still drawn, and the next
    // reaches 12 and is freed before it is drawn.
    Player striker = airborne(block.x, block.y + 32, 3.0, Rising);
    frame(striker);
    for (int i = 0; i < 10; ++i) frame(far);
    EXPECT_EQ(pixel(208, 112), kBlue) << "still there in its eleventh frame";
    frame(far);
    EXPECT_EQ(pixel(208, 112), kBlack);
}

}  // namespace
