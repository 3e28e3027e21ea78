// The player's movement and collision on small fixture maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/player.h"
#include "game/player_move.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/internal.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/media_fixtures.h"
#include "tests/player_fixtures.h"
#include "tests/replay_fixtures.h"
#include "tests/temp_dir.h"
#include "tests/map_fixtures.h"

namespace {

constexpr int kSpriteBase = 5000;  // fake image handles: tiles[k] is kSpriteBase + k
constexpr int kFloorRow = 123;
constexpr int kStandRow = 122;     // the row the player stands in on the bottom floor

// Test names from the table's name column.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

class PlayerMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedTiles_.data(), stageMap.tiles, sizeof stageMap.tiles);
        savedCamera_ = cameraY;
        buildShaft();
    }

    // An empty shaft: ceiling, side walls and the bottom floor; fake sprite handles.
    void buildShaft() {
        resetStageMapForTests();
        buildEmptyShaft(kFloorRow);
        for (int k = 0; k < 256; ++k) stageMap.tiles[k] = kSpriteBase + k;
        cameraY = 0;
    }

    void TearDown() override {
        std::memcpy(stageMap.tiles, savedTiles_.data(), sizeof stageMap.tiles);
        cameraY = savedCamera_;
    }

    // A player standing still in the centre of cell (row, col).
    static Player standingAt(int row, int col) { return standingPlayerAt(centreOf(col), centreOf(row)); }

    void step(const Buttons& b) {
        advance(pad, b);
        updatePlayer(player, pad);
    }

    Player player = standingAt(kStandRow, 2);
    PadHold pad{};

private:
    SavedCells savedCells_;
    std::array<int, 256> savedTiles_{};
    int savedCamera_ = 0;
};

// ---- jumping ------------------------------------------------------------------

struct JumpCase {
    int releaseFrame;  // first frame with the button up; 0: held to the end
    int rise;          // highest point above the start, in pixels
    int landingFrame;  // take-off frame counted as the first
};

class JumpHeight : public PlayerMoveTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpHeight, RisesAndLandsOnFlatGround) {
    const JumpCase jc = GetParam();
    const double startY = player.y;
    double highest = startY;
    int landed = 0;
    for (int frame = 1; frame <= 80 && landed == 0; ++frame) {
        Buttons b;
        b.jump = jc.releaseFrame == 0 || frame < jc.releaseFrame;
        step(b);
        if (frame == 1) {
            EXPECT_EQ(player.jumpState, Rising);
        }
        highest = std::min(highest, player.y);
        if (player.jumpState == Grounded) landed = frame;
    }
    EXPECT_EQ(startY - highest, jc.rise);
    EXPECT_EQ(player.y, startY);
    EXPECT_EQ(player.vy, 0.0);
    if (jc.landingFrame != 0) {
        EXPECT_EQ(landed, jc.landingFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, JumpHeight,
    ::testing::Values(JumpCase{0, 76, 42},   // held to the end
                      JumpCase{2, 9, 0},     // held for exactly one frame
                      JumpCase{18, 76, 0},   // released while vy is still above 1.0
                      JumpCase{19, 77, 0},   // released while vy lies between 0 and 1.0
                      JumpCase{20, 77, 0}, JumpCase{21, 77, 0},
                      JumpCase{22, 76, 0}));  // released once vy is below 0: no cut

TEST_F(PlayerMoveTest, JumpCutSetsOneAndIsFinal) {
    Buttons hold;
    hold.jump = true;
    step(hold);  // take-off: vy 8.2 moves 8, then 7.8
    EXPECT_EQ(player.vy, 8.2 - 0.4);
    step(Buttons{});  // released: cut to 1.0, moves 1
    EXPECT_EQ(player.jumpState, Falling);
    EXPECT_DOUBLE_EQ(player.vy, 1.0 - 0.4);
    // A fresh press in the air does not jump again.
    step(hold);
    EXPECT_EQ(player.jumpState, Falling);
    EXPECT_LT(player.vy, 0.6);
}

TEST_F(PlayerMoveTest, JumpPlaysFromGroundOnlyOnTheFrameOfThePress) {
    // A button already held when the player lands does not jump again.
    Buttons hold;
    hold.jump = true;
    for (int i = 0; i < 60; ++i) step(hold);
    EXPECT_EQ(player.jumpState, Grounded);
    step(hold);
    EXPECT_EQ(player.jumpState, Grounded);
    step(Buttons{});
    step(hold);
    EXPECT_EQ(player.jumpState, Rising);
}

TEST_F(PlayerMoveTest, JumpUnderASolidTileDoesNothing) {
    setCell(kStandRow - 1, 2, TileSolidBlock);
    Buttons b;
    b.jump = true;
    step(b);
    EXPECT_EQ(player.jumpState, Grounded);
    EXPECT_EQ(player.vy, 0.0);
    EXPECT_EQ(player.y, centreOf(kStandRow));
    // Half a tile over, one corner of the head is still under the block.
    player.x = centreOf(2) + 20;
    pad = PadHold{};
    step(b);
    EXPECT_EQ(player.jumpState, Grounded);
}

TEST_F(PlayerMoveTest, JumpSoundPlaysOnlyWithTheJump) {
    mediafixtures::ScratchDir dir;
    ASSERT_TRUE(mediafixtures::writeWav("Sound/SE/Jump.wav", 8000, 1, 16, 800));
    kitEnd();
    kitTestSetHeadless(1);
    ASSERT_EQ(kitInit(), 0);
    const int savedJump = seJump;
    seJump = kitLoadSound("Sound/SE/Jump.wav", 3);
    ASSERT_GT(seJump, 0);
    kitTestTakeSoundLog();

    Buttons b;
    b.jump = true;
    setCell(kStandRow - 1, 2, TileSolidBlock);
    step(b);
    EXPECT_STREQ(kitTestTakeSoundLog(), "");
    setCell(kStandRow - 1, 2, 0);
    pad = PadHold{};
    step(b);
    EXPECT_STREQ(kitTestTakeSoundLog(), "play:SE/Jump.wav");
    for (int i = 0; i < 10; ++i) step(b);  // held: no second jump, no sound
    EXPECT_STREQ(kitTestTakeSoundLog(), "");

    seJump = savedJump;
    kitEnd();
}

TEST_F(PlayerMoveTest, CeilingPushesDownAndEndsTheRise) {
    // Two free rows above the head, then a solid row.
    const int ceilingRow = kStandRow - 3;
    fillRow(ceilingRow, TileSolidBlock);
    Buttons hold;
    hold.jump = true;
    double highest = player.y;
    int bumpFrame = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        step(hold);
        highest = std::min(highest, player.y);
        if (bumpFrame == 0 && player.jumpState == Falling) {
            bumpFrame = frame;
            EXPECT_EQ(player.y, ceilingRow * 32 + 48);  // top edge on the row under the ceiling
            EXPECT_LT(player.vy, 0.0);                 // bumped to 0, then gravity
        }
        if (player.jumpState == Grounded) break;
    }
    EXPECT_GT(bumpFrame, 0);
    EXPECT_GE(highest, ceilingRow * 32 + 32);  // the centre never enters the ceiling
    EXPECT_EQ(player.jumpState, Grounded);
    EXPECT_EQ(player.y, centreOf(kStandRow));
}

TEST_F(PlayerMoveTest, ScreenHeightIsTakenBeforeTheMove) {
    cameraY = 3700;
    Buttons b;
    b.jump = true;
    const double before = player.y;
    step(b);
    EXPECT_EQ(player.screenY, before - 3700);
    EXPECT_EQ(player.y, before - 8);
}

// ---- walking ------------------------------------------------------------------

struct WalkCase {
    const char* name;
    int floorCode;
    bool dash;
    double topSpeed;
    int frame;  // the frame on which the top speed is first reached
};

class WalkSpeed : public PlayerMoveTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkSpeed, ReachesTopSpeedOnItsFrame) {
    const WalkCase wc = GetParam();
    fillRow(kFloorRow, wc.floorCode);
    Buttons b;
    b.right = true;
    b.dash = wc.dash;
    int reached = 0;
    for (int frame = 1; frame <= 50; ++frame) {
        const double xBefore = player.x;
        const double vxBefore = player.vx;
        step(b);
        EXPECT_EQ(player.x, xBefore + vxBefore) << "frame " << frame;  // moves by the old speed
        EXPECT_LE(player.vx, wc.topSpeed);
        if (reached == 0 && player.vx == wc.topSpeed) reached = frame;
    }
    EXPECT_EQ(reached, wc.frame);
    EXPECT_EQ(player.facing, 1);
    EXPECT_EQ(player.walking, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, WalkSpeed,
    ::testing::Values(WalkCase{"plain", TileFloor, false, 1.5, 15},
                      WalkCase{"dash", TileFloor, true, 2.3, 23},
                      WalkCase{"ice", TileFloor + 16, false, 1.5, 30},
                      WalkCase{"ice_dash", TileFloor + 16, true, 2.3, 46},
                      WalkCase{"swamp", TileFloor + 32, false, 0.8, 9},
                      WalkCase{"swamp_dash", TileFloor + 32, true, 1.3, 13}),
    caseName<WalkCase>);

struct CoastCase {
    const char* name;
    int floorCode;
    int frames;  // frames of sliding until walking becomes 0
};

class Coast : public PlayerMoveTest, public ::testing::WithParamInterface<CoastCase> {};

TEST_P(Coast, SlidesToAStopAtExactlyZero) {
    const CoastCase cc = GetParam();
    fillRow(kFloorRow, cc.floorCode);
    player.vx = 1.5;
    player.walking = 1;
    int stopped = 0;
    for (int frame = 1; frame <= 60 && stopped == 0; ++frame) {
        const double xBefore = player.x;
        const double vxBefore = player.vx;
        step(Buttons{});
        EXPECT_EQ(player.x, xBefore + vxBefore);
        if (player.walking == 0) {
            stopped = frame;
            EXPECT_EQ(player.vx, 0.0);
        } else {
            EXPECT_GT(player.vx, 0.0);
        }
    }
    EXPECT_EQ(stopped, cc.frames);
    // Standing still, nothing moves any more.
    const double x = player.x;
    step(Buttons{});
    EXPECT_EQ(player.x, x);
    EXPECT_EQ(player.vx, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, Coast,
                         ::testing::Values(CoastCase{"plain", TileFloor, 15},
                                           CoastCase{"ice", TileFloor + 16, 30},
                                           // the swamp limit cuts 1.5 to 0.8 after one frame
                                           CoastCase{"swamp", TileFloor + 32, 10}),
                         caseName<CoastCase>);

TEST_F(PlayerMoveTest, CoastToTheLeftStopsToo) {
    player.vx = -1.5;
    player.walking = 1;
    player.facing = 0;
    int frames = 0;
    while (player.walking == 1 && frames < 40) {
        step(Buttons{});
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(player.vx, 0.0);
    EXPECT_EQ(player.facing, 0);
}

TEST_F(PlayerMoveTest, DashReleasedAtTopSpeed) {
    player.x = centreOf(3);
    player.vx = 2.3;
    player.walking = 1;
    Buttons b;
    b.right = true;
    const double x = player.x;
    step(b);  // no dash button any more: still moves by 2.3
    EXPECT_EQ(player.x, x + 2.3);
    EXPECT_EQ(player.vx, 1.5);
    EXPECT_EQ(player.dashing, 0);
    EXPECT_EQ(player.maxVx, 1.5);
}

TEST_F(PlayerMoveTest, BothDirectionsHeldActLikeNoInput) {
    for (double vx : {1.5, 0.7, 0.0, -0.3, -1.5}) {
        Player twin = standingAt(kStandRow, 5);
        twin.vx = vx;
        twin.walking = vx != 0.0;
        twin.facing = 0;
        player = twin;

        PadHold none{};
        updatePlayer(twin, none);
        pad = PadHold{};
        Buttons both;
        both.left = true;
        both.right = true;
        step(both);
        EXPECT_EQ(player.x, twin.x) << vx;
        EXPECT_EQ(player.vx, twin.vx) << vx;
        EXPECT_EQ(player.walking, twin.walking) << vx;
        EXPECT_EQ(player.facing, 0) << vx;
    }
}

TEST_F(PlayerMoveTest, PressingIntoAWallNeitherMovesNorTurns) {
    struct WallCase {
        double x;
        bool right;
        int facing;
        int blockCol;  // a solid block beside the player, or 0 for the side wall
    };
    const WallCase cases[] = {
        {336.0, true, 0, 0},                // against the right wall
        {48.0, false, 1, 0},                // against the left wall
        {centreOf(4), true, 0, 5},          // against a block to the right
        {centreOf(6), false, 1, 5},         // against a block to the left
    };
    for (const WallCase& wc : cases) {
        buildShaft();
        if (wc.blockCol != 0) setCell(kStandRow, wc.blockCol, TileSolidBlock);
        player = standingAt(kStandRow, 2);
        player.x = wc.x;
        player.vx = wc.right ? 1.0 : -1.0;
        player.walking = 1;
        player.facing = wc.facing;
        pad = PadHold{};
        Buttons b;
        b.right = wc.right;
        b.left = !wc.right;
        step(b);
        EXPECT_EQ(player.x, wc.x);
        EXPECT_EQ(player.vx, 0.0);
        EXPECT_EQ(player.walking, 0);
        EXPECT_EQ(player.facing, wc.facing);
        EXPECT_EQ(player.sprite, kSpriteBase + 241);
    }
}

TEST_F(PlayerMoveTest, ReversingMovesByTheOldSpeedWhileFacingTheNewWay) {
    player.x = centreOf(5);
    player.vx = -1.5;
    player.walking = 1;
    player.facing = 0;
    Buttons b;
    b.right = true;
    const double x = player.x;
    step(b);
    EXPECT_EQ(player.x, x - 1.5);
    EXPECT_EQ(player.facing, 1);
    EXPECT_EQ(player.vx, -1.5 + 0.1);
    int frames = 1;
    while (player.vx < 0.0 && frames < 40) {
        step(b);
        ++frames;
    }
    EXPECT_EQ(frames, 15);  // back to 0 at a rate of 0.1 a frame
}

TEST_F(PlayerMoveTest, WalkSpritesCycleEveryEightFrames) {
    Buttons b;
    b.right = true;
    std::vector<int> cells;
    for (int frame = 1; frame <= 33; ++frame) {
        step(b);
        cells.push_back(player.sprite - kSpriteBase);
    }
    EXPECT_EQ(player.walkCounter, 33);
    EXPECT_EQ(cells[0], 244);   // counter 1
    EXPECT_EQ(cells[6], 244);   // counter 7
    EXPECT_EQ(cells[7], 245);   // counter 8
    EXPECT_EQ(cells[15], 246);  // counter 16
    EXPECT_EQ(cells[23], 247);  // counter 24
    EXPECT_EQ(cells[31], 244);  // counter 32
    step(Buttons{});
    for (int i = 0; i < 20 && player.walking == 1; ++i) step(Buttons{});
    EXPECT_EQ(player.sprite, kSpriteBase + 241);
}

TEST_F(PlayerMoveTest, AirborneSpritesFollowTheVerticalSpeed) {
    Buttons b;
    b.jump = true;
    b.right = true;
    step(b);
    EXPECT_EQ(player.sprite, kSpriteBase + 241);  // rising
    const int counter = player.walkCounter;
    while (player.vy >= 0.0) step(b);
    step(b);
    EXPECT_EQ(player.sprite, kSpriteBase + 242);  // falling
    EXPECT_EQ(player.walkCounter, counter);       // no walk animation in the air
}

// ---- conveyors, ice and swamp ---------------------------------------------------

struct BeltCase {
    const char* name;
    int leftFoot;   // codes of the two cells under the feet
    int rightFoot;
    double shift;
};

class Conveyor : public PlayerMoveTest, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(Conveyor, CarriesTheStandingPlayer) {
    const BeltCase bc = GetParam();
    // The player stands across columns 4 and 5.
    player.x = 5 * 32;
    setCell(kFloorRow, 4, bc.leftFoot);
    setCell(kFloorRow, 5, bc.rightFoot);
    const double x = player.x;
    step(Buttons{});
    EXPECT_EQ(player.x, x + bc.shift);
    EXPECT_EQ(player.jumpState, Grounded);
    EXPECT_EQ(player.y, centreOf(kStandRow));
}

INSTANTIATE_TEST_SUITE_P(
    Belts, Conveyor,
    ::testing::Values(BeltCase{"slow_left_both", 57, 57, -0.5},
                      BeltCase{"fast_left_both", 58, 58, -1.0},
                      BeltCase{"slow_right_both", 59, 59, 0.5},
                      BeltCase{"fast_right_both", 60, 60, 1.0},
                      BeltCase{"slow_right_left_foot", 59, TileFloor, 0.5},
                      BeltCase{"slow_right_right_foot", TileFloor, 59, 0.5},
                      BeltCase{"fast_left_right_foot", 0, 58, -1.0},
                      BeltCase{"end_pieces", 49, 53, -0.5},
                      BeltCase{"two_belts_both_act", 57, 60, 0.5}),
    caseName<BeltCase>);

TEST_F(PlayerMoveTest, ConveyorActsOnlyOnTheGround) {
    fillRow(kFloorRow, 60);
    Buttons b;
    b.jump = true;
    step(b);  // the take-off frame is still on the ground: carried once
    const double x = player.x;
    EXPECT_EQ(x, centreOf(2) + 1.0);
    for (int i = 0; i < 10; ++i) step(b);
    EXPECT_EQ(player.x, x);
}

TEST_F(PlayerMoveTest, ConveyorIntoAWallIsUndoneInTheSameFrame) {
    fillRow(kFloorRow, 60);
    player.x = 336.0;
    step(Buttons{});
    EXPECT_EQ(player.x, 336.0);
    // Into a block in the middle of the floor.
    setCell(kStandRow, 6, TileSolidBlock);
    player.x = centreOf(5);
    step(Buttons{});
    EXPECT_EQ(player.x, centreOf(5));
    // And to the left, into the left wall.
    fillRow(kFloorRow, 58);
    player.x = 48.0;
    step(Buttons{});
    EXPECT_EQ(player.x, 48.0);
}

TEST_F(PlayerMoveTest, WalkingWithTheBeltAddsItsShift) {
    fillRow(kFloorRow, 59);
    player.x = centreOf(3);
    player.vx = 1.0;
    Buttons b;
    b.right = true;
    const double x = player.x;
    step(b);
    EXPECT_EQ(player.x, x + 0.5 + 1.0);
}

TEST_F(PlayerMoveTest, IceOrSwampUnderOneFootIsEnough) {
    player.x = 5 * 32;
    setCell(kFloorRow, 5, TileFloor + 16);
    Buttons b;
    b.right = true;
    step(b);
    EXPECT_EQ(player.accel, 0.05);
    EXPECT_EQ(player.maxVx, 1.5);
    player.x = 5 * 32;
    setCell(kFloorRow, 4, TileFloor + 32);
    setCell(kFloorRow, 5, TileFloor);
    b.dash = true;
    step(b);
    EXPECT_EQ(player.accel, 0.1);
    EXPECT_EQ(player.maxVx, 1.3);
    // In the air the surface no longer counts.
    b.jump = true;
    step(b);
    step(b);
    EXPECT_EQ(player.maxVx, 2.3);
}

// ---- platforms, falling and landing ----------------------------------------------

TEST_F(PlayerMoveTest, DropThroughSinksIsCaughtAndWalksOff) {
    const int platformRow = 119;
    fillRow(platformRow, TilePlatformDrop);
    player = standingAt(platformRow - 1, 4);
    const double y0 = player.y;
    Buttons down;
    down.down = true;
    step(down);
    EXPECT_EQ(player.jumpState, Rising);
    EXPECT_EQ(player.y, y0 + 16);
    EXPECT_EQ(player.vy, 0.0);
    step(down);  // held: counter 2
    EXPECT_EQ(player.jumpState, Grounded);
    EXPECT_EQ(player.y, y0 + 32);  // wholly inside the platform row
    EXPECT_EQ(player.y, centreOf(platformRow));
    step(down);
    EXPECT_EQ(player.jumpState, Rising);  // walks off: the row below is free
    for (int i = 0; i < 40 && player.jumpState != Grounded; ++i) step(Buttons{});
    EXPECT_EQ(player.jumpState, Grounded);
    EXPECT_EQ(player.y, centreOf(kStandRow));
}

TEST_F(PlayerMoveTest, DropNeedsAFreshPressAndADroppablePlatform) {
    const int platformRow = 119;
    fillRow(platformRow, TilePlatformHold);
    player = standingAt(platformRow - 1, 4);
    const double y0 = player.y;
    Buttons down;
    down.down = true;
    step(down);
    EXPECT_EQ(player.y, y0);  // type 2 holds
    EXPECT_EQ(player.jumpState, Grounded);
    fillRow(platformRow, TilePlatformDrop);
    step(down);  // held from before: no drop
    EXPECT_EQ(player.y, y0);
    step(Buttons{});
    step(down);
    EXPECT_EQ(player.y, y0 + 16);
}

TEST_F(PlayerMoveTest, DropWithOneFootOnAPlatform) {
    const int platformRow = 119;
    player = standingAt(platformRow - 1, 4);
    player.x = 5 * 32;  // feet over columns 4 and 5
    const double y0 = player.y;
    Buttons down;
    down.down = true;

    // The other foot over nothing: the drop goes through.
    setCell(platformRow, 4, TilePlatformDrop);
    step(down);
    EXPECT_EQ(player.y, y0 + 16);
    step(Buttons{});
    EXPECT_EQ(player.y, y0 + 32);

    // The other foot on a solid tile. The sunk player overlaps that tile, and the
    // wall push-out, which comes before the landing, moves it wholly over the
    // platform's column, where the platform catch takes it as after any drop.
    struct SideCase {
        int solidCol;
        int platformCol;
    };
    for (const SideCase sc : {SideCase{5, 4}, SideCase{4, 5}}) {
        buildShaft();
        setCell(platformRow, sc.platformCol, TilePlatformDrop);
        setCell(platformRow, sc.solidCol, TileSolidBlock);
        player = standingAt(platformRow - 1, 4);
        player.x = 5 * 32;
        pad = PadHold{};
        step(down);
        EXPECT_EQ(player.jumpState, Rising);
        EXPECT_EQ(player.y, y0 + 16);
        EXPECT_EQ(player.x, 5 * 32);
        step(Buttons{});
        EXPECT_EQ(player.x, centreOf(sc.platformCol));
        EXPECT_EQ(player.jumpState, Grounded);
        EXPECT_EQ(player.y, y0 + 32);
    }
}

TEST_F(PlayerMoveTest, FallingLandsOnFloorsAndPlatforms) {
    struct LandCase {
        int code;
        double startY;  // relative to standing on the row
        double vy;
    };
    const int row = 119;
    const LandCase cases[] = {
        {TileSolidBlock, -64, 0.0}, {TileSolidBlock, -3, -9.5}, {TilePlatformDrop, -64, 0.0},
        {TilePlatformHold, -40, -10.0}, {57, -64, -2.0},        {TilePlatformDrop, -1, -10.0},
    };
    for (const LandCase& lc : cases) {
        buildShaft();
        fillRow(row, lc.code);
        player = standingAt(row - 1, 4);
        player.y += lc.startY;
        player.vy = lc.vy;
        player.jumpState = Falling;
        pad = PadHold{};
        for (int i = 0; i < 40 && player.jumpState != Grounded; ++i) step(Buttons{});
        EXPECT_EQ(player.jumpState, Grounded) << lc.code << " " << lc.startY;
        EXPECT_EQ(player.y, centreOf(row - 1)) << lc.code << " " << lc.startY;
        EXPECT_EQ(player.vy, 0.0);
    }
}

TEST_F(PlayerMoveTest, JumpingUpThroughAPlatform) {
    // One row up, the platform is passed from below and stood on; two rows up, the
    // centre is still below its top when the fall begins, and the player falls back.
    for (int rowsUp : {1, 2}) {
        buildShaft();
        const int platformRow = kStandRow - rowsUp;
        fillRow(platformRow, TilePlatformDrop);
        player = standingAt(kStandRow, 4);
        pad = PadHold{};
        Buttons hold;
        hold.jump = true;
        for (int i = 0; i < 60; ++i) {
            step(hold);
            if (i > 0 && player.jumpState == Grounded) break;
        }
        EXPECT_EQ(player.jumpState, Grounded);
        EXPECT_EQ(player.y, rowsUp == 1 ? centreOf(platformRow - 1) : centreOf(kStandRow)) << rowsUp;
    }
}

TEST_F(PlayerMoveTest, WalkOffKeepsTheStoredFallSpeed) {
    // After a miss the stage starts with vy -10: the first airborne frame falls 10.
    const int ledgeRow = 119;
    fillRow(ledgeRow, TileSolidBlock, 1, 3);
    player = standingAt(ledgeRow - 1, 3);
    player.vy = -10.0;
    player.vx = 1.5;
    player.walking = 1;
    Buttons b;
    b.right = true;
    double y = player.y;
    while (player.jumpState == Grounded) {
        step(b);
        EXPECT_EQ(player.y, y);
    }
    // The walk-off frame itself does not move vertically; the next falls 10.
    y = player.y;
    step(b);
    EXPECT_EQ(player.y, y + 10);
}

TEST_F(PlayerMoveTest, WalkingOffALedgeFallsFromRest) {
    const int ledgeRow = 119;
    fillRow(ledgeRow, TileSolidBlock, 1, 3);
    player = standingAt(ledgeRow - 1, 3);
    Buttons b;
    b.right = true;
    while (player.jumpState == Grounded) step(b);
    EXPECT_EQ(player.jumpState, Rising);
    // Rising with no upward speed: the cut is not taken, the fall builds from 0.
    std::vector<double> drops;
    for (int i = 0; i < 6; ++i) {
        const double y = player.y;
        step(b);
        drops.push_back(player.y - y);
    }
    EXPECT_EQ(drops, (std::vector<double>{0, 0, 0, 1, 1, 2}));
}

// ---- bounds ---------------------------------------------------------------------------

TEST_F(PlayerMoveTest, PositionClampHoldsWhateverTheMapSays) {
    // Without side walls or ceiling only the clamp keeps the player in.
    for (int r = 0; r < kMapHeight; ++r) {
        setCell(r, 0, 0);
        setCell(r, kMapWidth - 1, 0);
    }
    fillRow(0, 0, 0, 11);
    struct ClampCase {
        double x, y, vx;
        double wantX, wantY;
    };
    const ClampCase cases[] = {
        {49.0, 500.0, -1.5, 48.0, 500.0},
        {335.5, 500.0, 1.5, 336.0, 500.0},
        {100.0, 30.0, 0.0, 100.0, 48.0},
        {30.0, 20.0, -2.3, 48.0, 48.0},
    };
    for (const ClampCase& cc : cases) {
        player = standingAt(10, 3);
        player.jumpState = Falling;
        player.x = cc.x;
        player.y = cc.y;
        player.vx = cc.vx;
        player.walking = 1;
        PadHold none{};
        updatePlayer(player, none);
        EXPECT_EQ(player.x, cc.wantX) << cc.x;
        EXPECT_EQ(player.y, cc.wantY) << cc.y;
    }
}

TEST_F(PlayerMoveTest, ProbesBesideEveryMarkerReadItAsWall) {
    const int markers[] = {StartRequest, StartMarker, SlotMarker, SlotFilled, SlotCounted};
    for (int marker : markers) {
        for (int row = kStandRow - 1; row <= kFloorRow; ++row) {
            buildShaft();
            setCell(row, 0, marker);
            // Walking left against column 0.
            player = standingAt(kStandRow, 1);
            player.x = 48.0;
            player.vx = -1.5;
            player.walking = 1;
            pad = PadHold{};
            Buttons left;
            left.left = true;
            step(left);
            EXPECT_EQ(player.x, 48.0) << marker << " row " << row;
            EXPECT_GE(player.y, 48.0);
            // Carried left by a fast belt, with a dash into the wall: probes at col(X-16)
            // read column 0 before the clamp.
            fillRow(kFloorRow, 58);
            left.dash = true;
            for (int i = 0; i < 5; ++i) step(left);
            EXPECT_EQ(player.x, 48.0) << marker << " row " << row;
            // Jumping beside the marker.
            Buttons jump;
            jump.jump = true;
            jump.left = true;
            pad = PadHold{};
            for (int i = 0; i < 45; ++i) step(jump);
            EXPECT_GE(player.x, 48.0);
            EXPECT_LE(player.x, 336.0);
        }
    }
}

TEST_F(PlayerMoveTest, OutsideNormalPlayOnlyTheScreenHeightIsTaken) {
    for (int state : {LifeMiss, LifeGameOver}) {
        buildShaft();
        player = standingAt(kStandRow, 4);
        player.lifeState = state;
        player.vx = 1.5;
        player.vy = -3.0;
        player.jumpState = Falling;
        cameraY = 3500;
        const double x = player.x;
        pad = PadHold{};
        Buttons b;
        b.right = true;
        b.jump = true;
        step(b);
        EXPECT_EQ(player.x, x);
        EXPECT_EQ(player.vx, 1.5);
        EXPECT_EQ(player.screenY, centreOf(kStandRow) - 3500);
    }
}

}  // namespace

// ---- drawing ----------------------------------------------------------------------------

// A 16 x 16 sprite, red on its left half and blue on its right, drawn at twice its size.
TEST(PlayerDraw, CentredAtTheTruncatedPositionAndMirroredFacingLeft) {
    kitEnd();
    kitTestSetHeadless(1);
    kitTestSetFrameLimit(0);
    ASSERT_EQ(kitSetGraphMode(512, 384, 32, 60), 0);
    ASSERT_EQ(kitInit(), 0);
    constexpr uint32_t kRed = 0xffff0000u, kBlue = 0xff0000ffu;
    kitinternal::Image img;
    img.width = 16;
    img.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) img.pixels.push_back(x < 8 ? kRed : kBlue);
    const int sprite = kitinternal::registerImage(std::move(img));

    struct DrawCase {
        int facing;
        uint32_t left, right;
    };
    for (const DrawCase dc : {DrawCase{1, kRed, kBlue}, DrawCase{0, kBlue, kRed}}) {
        ASSERT_EQ(kitClearScreen(), 0);
        Player p{};
        p.x = 100.9;
        p.screenY = 60.7;
        p.y = 9999.0;  // not used: the height drawn is the screen height
        p.sprite = sprite;
        p.facing = dc.facing;
        drawPlayer(p);
        int w = 0, h = 0;
        const uint32_t* px = kitTestBackBuffer(&w, &h);
        ASSERT_NE(px, nullptr);
        auto at = [&](int x, int y) { return px[y * w + x]; };
        // Centre (100, 60): the sprite covers x 84..115 and y 44..75.
        EXPECT_EQ(at(84, 44), dc.left) << dc.facing;
        EXPECT_EQ(at(99, 75), dc.left) << dc.facing;
        EXPECT_EQ(at(100, 60), dc.right) << dc.facing;
        EXPECT_EQ(at(115, 75), dc.right) << dc.facing;
        EXPECT_NE(at(83, 60), dc.left) << dc.facing;
        EXPECT_NE(at(116, 60), dc.right) << dc.facing;
        EXPECT_NE(at(100, 43), dc.right) << dc.facing;
        EXPECT_NE(at(100, 76), dc.right) << dc.facing;
    }
    kitEnd();
}

// ---- the whole game -------------------------------------------------------------------

namespace {
namespace replay = replayfixtures;

// Started from the title, the player climbs out of the start slot and up a tower
// of plain chunks (gap at the right, platforms under it), and every floor passed
// counts with its points.
TEST(PlayerClimbReplay, ClimbsFloorsFromTheTitle) {
    namespace fs = std::filesystem;
    const TempDir temp("kestune-player-climb");
    const fs::path& dir = temp.path();
    const fs::path pads = dir / "climb.pads", trace = dir / "trace.txt";
    {
        std::ofstream out(pads);
        out << "5 0\n2 0x10\n10 0\n";          // start a game from the title
        out << "75 0x4\n30 0\n";               // walk under the start slot's gap, stop
        for (int i = 0; i < 3; ++i) out << "45 0x10\n5 0\n";  // up two platforms and the gap
        out << "130 0x4\n10 0\n";              // to the right wall, under the next gap
        for (int floor = 0; floor < 4; ++floor)
            for (int i = 0; i < 3; ++i) out << "45 0x10\n5 0\n";
    }
    std::string chunks = "0";
    for (int i = 1; i < 19; ++i) chunks += ",0";
    const std::string cmd = std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                            " --frames 1200 --seed 3 --chunks " + chunks + " --pads " + pads.string() +
                            " --trace " + trace.string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    const std::vector<std::string> lines = replay::readLines(trace);
    ASSERT_EQ(lines.size(), 1200u);

    int lastFloor = 0, lastScore = 0, jumps = 0, bestY = 1 << 30;
    std::vector<int> floorFrames;
    for (const std::string& line : lines) {
        // Play frames after the first, which still shows the stage start's camera.
        if (replay::intField(line, "scene") != 100 || replay::intField(line, "playClock") < 1) continue;
        const int floor = replay::intField(line, "floor");
        const int score = replay::intField(line, "score");
        EXPECT_EQ(replay::intField(line, "lifeState"), LifeNormal) << line;
        EXPECT_GE(floor, lastFloor) << line;
        EXPECT_GE(score, lastScore) << line;
        if (floor > lastFloor) {
            EXPECT_EQ(floor, lastFloor + 1) << line;
            EXPECT_GE(score - lastScore, 100) << line;
            EXPECT_NE(replay::field(line, "sounds").find("Kaisuu.wav"), std::string::npos) << line;
            floorFrames.push_back(replay::intField(line, "frame"));
        }
        if (replay::field(line, "sounds").find("Jump.wav") != std::string::npos) ++jumps;
        bestY = std::min(bestY, static_cast<int>(std::stod(replay::field(line, "y"))));
        const int camera = replay::intField(line, "cameraY");
        EXPECT_EQ(camera, std::clamp(bestY - 208, 0, (kMapHeight - 12) * 32)) << line;
        const int sprite = replay::intField(line, "sprite");
        EXPECT_TRUE(sprite == 241 || sprite == 242 || (sprite >= 244 && sprite <= 247)) << line;
        lastFloor = floor;
        lastScore = score;
    }
    EXPECT_GE(lastFloor, 5) << "the climb stalled; trace in " << trace;
    EXPECT_GE(jumps, 15);
    // The fifth floor counts once the player's centre is above slot 4's top row.
    EXPECT_LT(bestY, slotTopRow(4) * 32);
}

}  // namespace
