// The enemies' movement and animation on small fixture maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/enemies.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "tests/enemy_fixtures.h"

namespace {

using namespace enemyfixtures;

// Turns each table row's name into the gtest instance name; all the parameterised suites in this
// file use it.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// ---- sprite cells and speeds ------------------------------------------------------------

enum Level { PlayerFar, PlayerLevel, PlayerPixelAbove };

// One row of the kind table: an enemy is stepped for a single frame at a chosen timer value, and
// the row gives the sprite cell and movement expected for that frame.
struct KindCase {
    const char* name;
    int code;       // spawn code (a turtle made a shell for kind 21)
    bool shell;
    int timer;      // the timer value of the frame looked at
    Level level;    // where the player stands
    int cell;       // sprite cell of the look's sheet; -1: handle 0
    // Pixels moved in that frame; x falls going left, and y falls going up (a hop gives -8).
    double dx, dy;  // movement in that frame
};

class EnemyKinds : public EnemyTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EnemyKinds, SpriteCellAndMovement) {
    const KindCase& c = GetParam();
    Enemy& e = spawnAt(c.code, kStandRow, 5);
    if (c.shell) e.kind = Shell;
    // The step adds one to the timer before the sprite and movement are worked out, so starting
    // one lower makes the frame looked at run with c.timer.
    e.timer = c.timer - 1;
    const double x0 = e.x, y0 = e.y;
    // x 336 keeps the player to the right. Only its height matters: row 1 (far), exactly level, or
    // one pixel above.
    player = standingPlayerAt(336, c.level == PlayerFar ? centreOf(1) : y0);
    if (c.level == PlayerPixelAbove) player.y = y0 - 1.0;
    step();
    EXPECT_EQ(e.timer, c.timer);
    if (c.cell < 0) {
        EXPECT_EQ(e.sprite, 0);
    } else {
        EXPECT_EQ(tileCell(e.sprite), c.cell);
    }
    EXPECT_NEAR(e.x - x0, c.dx, 1e-12);
    EXPECT_EQ(e.y - y0, c.dy);
    EXPECT_EQ(player.lifeState, LifeNormal);
}

// Walkers cycle four cells from 160. Walker0 uses (timer / 16) mod 4, so 15 gives 160, 16 gives
// 161, 63 gives 163, and 64 wraps to 160. Walker1 uses timer / 8, and walker3 uses timer / 4. A
// charger moves 3 a frame only when exactly level with the player; a runner does the reverse. Each
// alternates two cells every 8 frames when fast and every 16 frames when slow. The sentry is 196 +
// (timer / 4) mod 4, the turtle is 186 + (timer / 32) mod 2, and the flyer is 208 + (timer / 16)
// mod 2.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyKinds,
    ::testing::Values(
        KindCase{"walker0_t15", 161, false, 15, PlayerFar, 160, -0.5, 0},
        KindCase{"walker0_t16", 161, false, 16, PlayerFar, 161, -0.5, 0},
        KindCase{"walker0_t63", 161, false, 63, PlayerFar, 163, -0.5, 0},
        KindCase{"walker0_t64", 161, false, 64, PlayerFar, 160, -0.5, 0},
        KindCase{"walker1_t8", 162, false, 8, PlayerFar, 161, -1.0, 0},
        KindCase{"walker1_t32", 162, false, 32, PlayerFar, 160, -1.0, 0},
        KindCase{"walker2_t11", 163, false, 11, PlayerFar, 162, -1.5, 0},
        KindCase{"walker3_t4", 164, false, 4, PlayerFar, 161, -2.0, 0},
        KindCase{"walker3_t12", 164, false, 12, PlayerFar, 163, -2.0, 0},
        KindCase{"walker3_t16", 164, false, 16, PlayerFar, 160, -2.0, 0},
        KindCase{"hopper10_t119", 177, false, 119, PlayerFar, 176, 0, 0},
        KindCase{"hopper10_hop", 177, false, 120, PlayerFar, 176, -1.0, -8},
        KindCase{"hopper11_t59", 178, false, 59, PlayerFar, 176, 0, 0},
        KindCase{"hopper11_hop", 178, false, 60, PlayerFar, 176, -1.0, -7},
        KindCase{"turtle_t31", 187, false, 31, PlayerFar, 186, 0, 0},
        KindCase{"turtle_t32", 187, false, 32, PlayerFar, 187, 0, 0},
        KindCase{"turtle_t64", 187, false, 64, PlayerFar, 186, 0, 0},
        KindCase{"shell_t1", 187, true, 1, PlayerFar, 188, -8.0, 0},
        KindCase{"shell_t2", 187, true, 2, PlayerFar, 189, -8.0, 0},
        KindCase{"shell_t7", 187, true, 7, PlayerFar, 191, -8.0, 0},
        KindCase{"shell_t8", 187, true, 8, PlayerFar, 188, -8.0, 0},
        KindCase{"charger_level_t8", 181, false, 8, PlayerLevel, 181, -3.0, 0},
        KindCase{"charger_level_t16", 181, false, 16, PlayerLevel, 180, -3.0, 0},
        KindCase{"charger_pixel_above_t8", 181, false, 8, PlayerPixelAbove, 180, -1.0, 0},
        KindCase{"charger_far_t16", 181, false, 16, PlayerFar, 181, -1.0, 0},
        KindCase{"runner_level_t16", 183, false, 16, PlayerLevel, 183, -1.0, 0},
        KindCase{"runner_level_t8", 183, false, 8, PlayerLevel, 182, -1.0, 0},
        KindCase{"runner_pixel_above_t8", 183, false, 8, PlayerPixelAbove, 183, -3.0, 0},
        KindCase{"runner_far_t16", 183, false, 16, PlayerFar, 182, -3.0, 0},
        KindCase{"dasher193_t15", 193, false, 15, PlayerFar, 192, 0, 0},
        KindCase{"dasher193_t16", 193, false, 16, PlayerFar, 193, 0, 0},
        KindCase{"dasher193_dash", 193, false, 120, PlayerFar, 193, -4.8, 0},
        KindCase{"dasher194_dash", 194, false, 60, PlayerFar, 193, -4.7, 0},
        KindCase{"sentry_t3", 197, false, 3, PlayerFar, 196, 0, 0},
        KindCase{"sentry_t4", 197, false, 4, PlayerFar, 197, 0, 0},
        KindCase{"sentry_t15", 197, false, 15, PlayerFar, 199, 0, 0},
        KindCase{"sentry_t16", 197, false, 16, PlayerFar, 196, 0, 0},
        KindCase{"ambusher_hidden", 201, false, 5, PlayerFar, -1, 0, 0},
        KindCase{"flyer_t15", 209, false, 15, PlayerFar, 208, -2.0, -2},
        KindCase{"flyer_t16", 209, false, 16, PlayerFar, 209, -2.0, -2}),
    caseName<KindCase>);

// ---- hoppers ------------------------------------------------------------------------------

TEST_F(EnemyTest, HoppersHopOnTheirPeriodFromTheFirstActiveFrame) {
    // Per code: the upward speed a hop sets and the frames on which hops are expected.
    struct Case {
        int code;
        double hopSpeed;
        std::vector<int> hops;
    };
    // Codes 177 and 178 hop every 120 and 60 frames. Within 400 frames that gives three and six
    // hops.
    for (const Case& c : {Case{177, 8.0, {120, 240, 360}},
                          Case{178, 7.0, {60, 120, 180, 240, 300, 360}}}) {
        buildShaft();
        Enemy& e = spawnAt(c.code, kStandRow, 5);
        std::vector<int> hops;
        for (int frame = 1; frame <= 400; ++frame) {
            const int before = e.jumpState;
            step();
            // A hop frame is recognised by its speed: the hop value less one frame of gravity
            // (0.4), which is applied in the same frame.
            if (e.vy == c.hopSpeed - 0.4) {
                EXPECT_EQ(before, Grounded) << frame;  // each hop lands before the next
                hops.push_back(frame);
            }
        }
        EXPECT_EQ(hops, c.hops) << c.code;
        // After the last hop, by frame 400 the hopper has landed back on the bottom floor.
        EXPECT_EQ(e.jumpState, Grounded);
        EXPECT_EQ(e.y, centreOf(kStandRow));
    }
}

TEST_F(EnemyTest, AHopperIsThrownUpAgainFromMidAir) {
    // High in the shaft: still falling when its period ends.
    Enemy& e = spawnAt(SpawnHopper1, 20, 5);
    // Row 20 is far above the floor, so after 59 frames the hopper is still falling.
    step(59);
    ASSERT_NE(e.jumpState, Grounded);
    ASSERT_LT(e.vy, 0.0);
    EXPECT_EQ(tileCell(e.sprite), 177);
    const double x0 = e.x, y0 = e.y;
    // Frame 60 ends the period: the hop is applied mid-air with speed 7, giving vy 6.6, a 7-pixel
    // rise, a 1-pixel step left and the Rising state, while the cell stays 177.
    step();
    EXPECT_EQ(e.jumpState, Rising);
    EXPECT_EQ(e.vy, 7.0 - 0.4);
    EXPECT_EQ(e.y, y0 - 7);
    EXPECT_EQ(e.x, x0 - 1.0);
    EXPECT_EQ(tileCell(e.sprite), 177);
}

// ---- dashers ------------------------------------------------------------------------------

TEST_F(EnemyTest, DashersDashOnTheirPeriodAndTheDashDecays) {
    // Per dasher: the frame of its first dash, how much speed it loses each frame, how many frames
    // it moves and the total distance covered.
    struct Case {
        int code;
        int firstDash;
        double decay;
        int dashFrames;  // frames that move
        double distance;
    };
    // The distances follow from a start speed of 5. For 193 the speed falls by 0.2 each frame:
    // 4.8, 4.6 … 0.2 over 24 frames, 0.2 × 300 = 60. For 194 it falls by 0.3 each frame: 4.7 … 0.2
    // over 16 frames, 80 - 0.3 × 136 = 39.2.
    for (const Case& c : {Case{193, 120, 0.2, 24, 60.0}, Case{194, 60, 0.3, 16, 39.2}}) {
        buildShaft();
        Enemy& e = spawnAt(c.code, kStandRow, 9);
        const double x0 = e.x;
        // After firstDash - 1 frames, the next step is the dash frame, so f = 0 moves 5 - decay.
        step(c.firstDash - 1);
        EXPECT_EQ(e.x, x0) << c.code;  // stands until its first dash
        double last = e.x;
        int moving = 0;
        for (int f = 0; f < 30; ++f) {
            step();
            const double dx = last - e.x;
            if (f < c.dashFrames) {
                EXPECT_NEAR(dx, 5.0 - c.decay * (f + 1), 1e-9) << c.code << " " << f;
            }
            // Counts the frames that move. Once the speed would drop below zero it stays at 0, as
            // the dashSpeed check confirms.
            if (dx > 1e-9) ++moving;
            last = e.x;
        }
        EXPECT_EQ(moving, c.dashFrames) << c.code;
        EXPECT_NEAR(x0 - e.x, c.distance, 1e-9) << c.code;
        EXPECT_EQ(e.dashSpeed, 0.0);
    }
}

// ---- walking off, landing, ceilings ---------------------------------------------------------

TEST_F(EnemyTest, WalkingOffKeepsSpeedZeroForThreeFramesThenSinks) {
    fillRow(101, TileSolidBlock, 6, 10);  // a ledge ending at column 6
    // A walker1 walks left at 1 pixel a frame along the ledge top in row 100.
    Enemy& e = spawnAt(SpawnWalker1, 100, 6);
    int frame = 0;
    // Steps until the walker leaves the ground; the 100-frame bound keeps a failing run from
    // looping for ever.
    while (e.jumpState == Grounded && frame < 100) {
        step();
        ++frame;
    }
    // Walking off sets Rising with vy 0 rather than Falling.
    ASSERT_EQ(e.jumpState, Rising);
    EXPECT_EQ(e.x, 176.0);  // the first position with no ground under either edge
    EXPECT_EQ(e.vy, 0.0);
    const double y0 = e.y;
    // For three frames the walker keeps its height. On the fourth frame gravity has built enough
    // speed to move it one pixel down.
    for (int i = 1; i <= 3; ++i) {
        step();
        EXPECT_EQ(e.y, y0) << i;
    }
    step();
    EXPECT_EQ(e.y, y0 + 1);
}

// A sentry spawned in row 100 is airborne. Its first frame marks it Rising without moving it, then
// it falls to the bottom floor and comes to rest with vy 0.
TEST_F(EnemyTest, AnEnemySpawnedInTheAirFallsAndLands) {
    Enemy& e = spawnAt(SpawnSentry, 100, 5);
    step();
    EXPECT_EQ(e.jumpState, Rising);
    EXPECT_EQ(e.y, centreOf(100));
    step(200);
    EXPECT_EQ(e.jumpState, Grounded);
    EXPECT_EQ(e.y, centreOf(kStandRow));
    EXPECT_EQ(e.vy, 0.0);
}

// One landing case: the tile code filled across row 110, the spawn row, and the row the enemy
// should rest in.
struct LandCase {
    const char* name;
    int code;      // across row 110
    int spawnRow;  // 100: falls onto it; 109: stands on it
    int restRow;
};

class EnemyLanding : public EnemyTest, public ::testing::WithParamInterface<LandCase> {};

TEST_P(EnemyLanding, OnlySolidGroundAndHoldingPlatformsCatchAFall) {
    const LandCase& c = GetParam();
    fillRow(110, c.code);
    Enemy& e = spawnAt(SpawnSentry, c.spawnRow, 5);
    step(300);
    EXPECT_EQ(e.jumpState, Grounded);
    EXPECT_EQ(e.y, centreOf(c.restRow));
    EXPECT_EQ(e.vy, 0.0);
}

// Drop platforms and spikes let a falling enemy through to the floor. Holding platforms, solid
// blocks and conveyors stop it in row 109. A drop platform still holds an enemy that starts out
// standing on it.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyLanding,
    ::testing::Values(LandCase{"falls_through_drop_platform", TilePlatformDrop, 100, kStandRow},
                      LandCase{"lands_on_holding_platform", TilePlatformHold, 100, 109},
                      LandCase{"lands_on_solid", TileSolidBlock, 100, 109},
                      LandCase{"lands_on_conveyor", TileConveyorMiddle, 100, 109},
                      LandCase{"falls_through_spikes", TileSpikeUp, 100, kStandRow},
                      LandCase{"stands_on_drop_platform", TilePlatformDrop, 109, 109},
                      LandCase{"stands_on_holding_platform", TilePlatformHold, 109, 109}),
    caseName<LandCase>);

// A rising enemy whose box reaches a solid row is put back to the centre of its row. Its speed is
// cleared, and gravity then gives -0.4 with the state Falling.
TEST_F(EnemyTest, ACeilingPushesARisingEnemyDownAndEndsItsRise) {
    fillRow(100, TileSolidBlock);
    Enemy& e = spawnAt(SpawnSentry, 101, 5);
    e.y = centreOf(101) - 10;  // box top in row 100
    e.vy = 5.0;
    e.jumpState = Rising;
    step();
    EXPECT_EQ(e.y, centreOf(101));
    EXPECT_EQ(e.jumpState, Falling);
    EXPECT_EQ(e.vy, -0.4);  // cleared, then one frame of gravity
}

// Gravity of 0.4 would reach -16 in 40 frames, but the fall speed is capped at -10, after which
// the enemy drops exactly 10 pixels a frame. Row 5 leaves far more height than these frames cover.
TEST_F(EnemyTest, FallSpeedIsHeldAtTen) {
    Enemy& e = spawnAt(SpawnSentry, 5, 5);
    step(40);
    EXPECT_EQ(e.vy, -10.0);
    const double y0 = e.y;
    step();
    EXPECT_EQ(e.y, y0 + 10);
}

// ---- conveyors ----------------------------------------------------------------------------

struct BeltCase {
    const char* name;
    int code;         // spawn code
    bool airborne;    // set falling before the frame
    double x0;
    int leftCode;     // row 101, column 5
    int rightCode;    // row 101, column 6
    double dx;
};

class EnemyConveyor : public EnemyTest, public ::testing::WithParamInterface<BeltCase> {};

TEST_P(EnemyConveyor, TheFloorRowUnderTheEdgesCarriesTheEnemy) {
    const BeltCase& c = GetParam();
    setCell(101, 5, c.leftCode);
    setCell(101, 6, c.rightCode);
    Enemy& e = spawnAt(c.code, 100, 5);
    e.x = c.x0;
    if (c.airborne) e.jumpState = Falling;
    step();
    EXPECT_NEAR(e.x - c.x0, c.dx, 1e-12);
    // The grounded check is skipped for airborne cases and for the flyer.
    if (!c.airborne && c.code != SpawnFlyer) {
        EXPECT_EQ(e.jumpState, Grounded);  // a belt holds up
    }
}

// The case names give codes 57 to 60 as slow and fast left and right belts, and 51 as an end piece
// carrying right. Each belt under an edge adds its shift: at x 192, -0.5 + 1 = 0.5. At x 177, the
// first belt's -1 moves the box so its right edge no longer lies over column 6, and the second
// belt is skipped. A flyer's own -2 adds to the belt's -0.5, and a walker1's -1 cancels a fast
// right belt.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyConveyor,
    ::testing::Values(BeltCase{"slow_left", SpawnSentry, false, 176, 57, 57, -0.5},
                      BeltCase{"fast_left", SpawnSentry, false, 176, 58, 58, -1.0},
                      BeltCase{"slow_right", SpawnSentry, false, 176, 59, 59, 0.5},
                      BeltCase{"fast_right", SpawnSentry, false, 176, 60, 60, 1.0},
                      BeltCase{"end_piece_under_one_edge", SpawnSentry, false, 192, 0, 51, 0.5},
                      BeltCase{"two_belts_both_act", SpawnSentry, false, 192, 57, 60, 0.5},
                      // The first shift carries the right edge off the second belt.
                      BeltCase{"first_shift_leaves_the_second", SpawnSentry, false, 177, 58, 60, -1.0},
                      BeltCase{"airborne_turtle", SpawnTurtle, true, 176, 59, 59, 0.5},
                      BeltCase{"flyer_passing", SpawnFlyer, false, 176, 57, 57, -2.5},
                      BeltCase{"walker_on_belt", SpawnWalker1, false, 176, 60, 60, 0.0}),
    caseName<BeltCase>);

// ---- walls --------------------------------------------------------------------------------

TEST_F(EnemyTest, WalkersTurnOnePixelShortOfAWallAhead) {
    // A floor in row 101 under blocks in row 100: column 3 spans x 96..127 and column 7 spans x
    // 224..255.
    fillRow(101, TileSolidBlock);
    setCell(100, 3, TileSolidBlock);  // x 96..127
    setCell(100, 7, TileSolidBlock);  // x 224..255
    Enemy& e = spawnAt(SpawnWalker1, 100, 4);
    e.x = 146;
    step();
    // Moving left (dir 0) one pixel a frame, from 146 to 145.
    EXPECT_EQ(e.x, 145);
    EXPECT_EQ(e.dir, 0);
    step();
    EXPECT_EQ(e.x, 144);  // box from 128: the block is one pixel beyond
    EXPECT_EQ(e.dir, 1);
    // Back and forth between the two blocks, never into them.
    for (int i = 0; i < 200; ++i) {
        step();
        // By symmetry the walker turns back at 208 against the block at column 7.
        ASSERT_GE(e.x, 144);
        ASSERT_LE(e.x, 208);
    }
    // A wall behind does not turn it.
    e.x = 144;
    e.dir = 1;
    step();
    EXPECT_EQ(e.dir, 1);
    EXPECT_EQ(e.x, 145);
}

// One push-out case: the enemy's x, a vertical offset from row 100's centre, the block it
// overlaps, and the x and direction expected after the frame.
struct PushCase {
    const char* name;
    int code;
    double x0;
    int yShift;  // added to the centre of row 100
    int blockRow, blockCol;
    double x;    // after the frame
    int dir;
};

class EnemyPushOut : public EnemyTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(EnemyPushOut, OverlappingAWallPutsTheEnemyBesideIt) {
    const PushCase& c = GetParam();
    setCell(c.blockRow, c.blockCol, TileSolidBlock);
    Enemy& e = spawnAt(c.code, 100, 9);  // then moved next to the block
    e.x = c.x0;
    e.y = centreOf(100) + c.yShift;
    step();
    EXPECT_EQ(e.x, c.x);
    EXPECT_EQ(e.dir, c.dir);
}

// A sentry overlapping a block to its right is set to 144 facing left (dir 0); one overlapping a
// block to its left is set to 144 facing right. For the flyer only the bottom row of its box is
// checked: a block in row 99 does not stop its -2 move to 178, while the same block in row 100
// pushes it to 176.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyPushOut,
    ::testing::Values(
        PushCase{"right_edge", SpawnSentry, 150, 0, 100, 5, 144, 0},
        PushCase{"left_edge", SpawnSentry, 120, 0, 100, 3, 144, 1},
        // Box from row 99 to row 100, a block in row 99 at its right edge.
        PushCase{"top_row_right", SpawnSentry, 180, -10, 99, 6, 176, 0},
        PushCase{"flyer_ignores_top_row", SpawnFlyer, 180, -10, 99, 6, 178, 0},
        PushCase{"flyer_bottom_row", SpawnFlyer, 180, -10, 100, 6, 176, 0}),
    caseName<PushCase>);

// ---- flyers -------------------------------------------------------------------------------

TEST_F(EnemyTest, FlyersTurnAtTheEdgesOfTheirRoute) {
    // No side walls in the flyer's rows: the turns are the flight's own.
    for (int r = 90; r <= 110; ++r) {
        // Clears the side-wall cells in rows 90 to 110, so these turns come from the flyer's route
        // and not from the walls.
        setCell(r, 0, 0);
        setCell(r, 11, 0);
    }
    Enemy& e = spawnAt(SpawnFlyer, 100, 1);
    e.x = 52;
    step();
    // The flyer moves 2 pixels a frame, from 52 to 50 and then to 48, where it turns right. On the
    // right it turns at 336.
    EXPECT_EQ(e.x, 50);
    EXPECT_EQ(e.dir, 0);
    step();
    EXPECT_EQ(e.x, 48);
    EXPECT_EQ(e.dir, 1);
    e.x = 332;
    step();
    EXPECT_EQ(e.x, 334);
    EXPECT_EQ(e.dir, 1);
    step();
    EXPECT_EQ(e.x, 336);
    EXPECT_EQ(e.dir, 0);

    // Vertically: up to originY - 64, down to originY + 64, never falling.
    buildShaft();
    Enemy& f = spawnAt(SpawnFlyer, 100, 5);
    const double origin = f.y;
    double top = origin, bottom = origin;
    int firstTurn = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        step();
        // subState 1 marks the first vertical turn, after 64 pixels at 2 a frame, on frame 32.
        if (firstTurn == 0 && f.subState == 1) firstTurn = frame;
        top = std::min(top, f.y);
        bottom = std::max(bottom, f.y);
        // A flyer keeps jumpState Grounded on every frame, so gravity never acts on it.
        ASSERT_EQ(f.jumpState, Grounded);
    }
    EXPECT_EQ(firstTurn, 32);
    EXPECT_EQ(top, origin - 64);
    EXPECT_EQ(bottom, origin + 64);
}

// ---- ambushers ------------------------------------------------------------------------------

struct BandCase {
    const char* name;
    double dx, dy;  // player minus enemy
    bool revealed;
};

class AmbushBand : public EnemyTest, public ::testing::WithParamInterface<BandCase> {};

// The reveal band is asymmetric: dx and dy must lie strictly between -112 and 111. A reveal sets
// subState 1 and resets the timer to 0; otherwise the timer just counts on, here to 51.
TEST_P(AmbushBand, RevealedOnlyStrictlyInsideTheBand) {
    const BandCase& c = GetParam();
    Enemy& e = spawnAt(SpawnAmbusher, 60, 5);
    e.timer = 50;
    e.jumpState = Grounded;
    // A solid row under row 60 keeps the ambusher standing there, so only the player's offset
    // decides the reveal.
    fillRow(61, TileSolidBlock);
    player = standingPlayerAt(e.x + c.dx, e.y + c.dy);
    step();
    EXPECT_EQ(e.subState, c.revealed ? 1 : 0);
    EXPECT_EQ(e.timer, c.revealed ? 0 : 51);
    EXPECT_EQ(e.sprite, 0);  // the reveal frame still shows nothing
    EXPECT_EQ(player.lifeState, LifeNormal);  // the record never harms
}

INSTANTIATE_TEST_SUITE_P(Table, AmbushBand,
                         ::testing::Values(BandCase{"left_inside", -111.5, 0, true},
                                           BandCase{"right_inside", 110.5, 0, true},
                                           BandCase{"left_edge", -112, 0, false},
                                           BandCase{"right_edge", 111, 0, false},
                                           BandCase{"above_inside", 0, -111.5, true},
                                           BandCase{"below_inside", 0, 110.5, true},
                                           BandCase{"above_edge", 0, -112, false},
                                           BandCase{"below_edge", 0, 111, false},
                                           BandCase{"on_top", 0, 0, true}),
                         caseName<BandCase>);

// While the player is in LifeMiss or LifeGameOver, the ambusher stays hidden even with the player
// on top of it. Once revealed, it plays a fixed run of cells, ends on 203 and stays revealed even
// with the player far away.
TEST_F(EnemyTest, ARevealedAmbusherAnimatesOnceAndNeverHides) {
    Enemy& e = spawnAt(SpawnAmbusher, kStandRow, 5);
    player = standingPlayerAt(e.x + 200, e.y);
    player.lifeState = LifeMiss;
    player.x = e.x;  // in a miss: never revealed
    step(5);
    EXPECT_EQ(e.subState, 0);
    player.lifeState = LifeGameOver;
    step();
    EXPECT_EQ(e.subState, 0);
    player.lifeState = LifeNormal;
    step();
    ASSERT_EQ(e.subState, 1);
    EXPECT_EQ(e.sprite, 0);
    player.x = e.x + 300;  // away again
    std::vector<int> cells;
    for (int i = 0; i < 10; ++i) {
        step();
        cells.push_back(tileCell(e.sprite));
    }
    // The run is 200 for one frame, then two frames each of 201, 200 and 201, then 203 from then
    // on.
    EXPECT_EQ(cells, (std::vector<int>{200, 201, 201, 200, 200, 201, 201, 203, 203, 203}));
    EXPECT_EQ(e.subState, 1);
    EXPECT_EQ(e.x, centreOf(5));
}

// ---- the timer ----------------------------------------------------------------------------

TEST_F(EnemyTest, TheTimerStepsBackWithoutLosingItsPhase) {
    // For each kind, the sprite cell expected on the last frame before the wrap and on the frame
    // just after it.
    struct Case {
        int code;
        int cellBefore, cellAfter;  // at kEnemyTimerWrap - 1, then one frame later
    };
    // 4 x (wrap - 1) mod 64 is 60; every period divides both the wrap and 960.
    for (const Case c : {Case{SpawnWalker3, 163, 160}, Case{SpawnSentry, 199, 196}}) {
        buildShaft();
        Enemy& e = spawnAt(c.code, kStandRow, 5);
        // The first step reaches kEnemyTimerWrap - 1. The second step, which would reach the wrap,
        // leaves the timer at 960 instead, so walker3 goes from (timer / 4) mod 4 = 3 (cell 163)
        // to 240 mod 4 = 0 (cell 160).
        e.timer = kEnemyTimerWrap - 2;
        step();
        EXPECT_EQ(tileCell(e.sprite), c.cellBefore) << c.code;
        step();
        EXPECT_EQ(e.timer, 960) << c.code;
        EXPECT_EQ(tileCell(e.sprite), c.cellAfter) << c.code;
    }
    // A hopper keeps its beat: the frame after the step back is a hop frame.
    buildShaft();
    Enemy& h = spawnAt(SpawnHopper0, kStandRow, 5);
    // 960 is 8 × 120, so the frame that steps back to 960 is also a hop frame for a hopper with a
    // 120-frame period.
    h.timer = kEnemyTimerWrap - 1;
    step();
    EXPECT_EQ(h.jumpState, Rising);
    // Hop speed 8 less one frame of gravity.
    EXPECT_EQ(h.vy, 8.0 - 0.4);
}

}  // namespace
