// Enemies and the player: stomps, touches, scores, the knock-out puff and the sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/assets.h"
#include "game/enemies.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/enemy_fixtures.h"
#include "tests/media_fixtures.h"

namespace {

using namespace enemyfixtures;

// The enemy stands on the bottom floor at (176, 3920); a dasher between dashes
// stands still, so the boxes meet exactly where they are placed.
constexpr int kCol = 5;

// The three results a table row expects. Stomp knocks the enemy out and bounces the player. Miss
// only puts the player into LifeMiss. Nothing leaves both the player and the enemy as they were.
enum Outcome { Stomp, Miss, Nothing };

// One row of the contact table: a spawn code, where the player stands relative to the enemy, and
// the player's jump state, vertical speed and life state before the frame.
struct ContactCase {
    const char* name;
    int code;
    double dx, dy;  // player minus enemy
    int jumpState;
    // Negative means downward. The table shows a stomp needs it below zero whatever jumpState
    // says: Rising with -0.4 stomps, while Falling with 0.0 misses.
    double vy;
    int lifeState;
    Outcome outcome;
};

class EnemyContact : public EnemyTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(EnemyContact, StompOrMissByTheBoxes) {
    const ContactCase& c = GetParam();
    Enemy& e = spawnAt(c.code, kStandRow, kCol);
    // A timer of 10 keeps a dasher between dashes, as the note on kCol says, so the offsets in the
    // table are the ones the contact sees.
    e.timer = 10;
    player = standingPlayerAt(e.x + c.dx, e.y + c.dy);
    player.jumpState = c.jumpState;
    player.vy = c.vy;
    player.lifeState = c.lifeState;
    // A score of 1000 lets a stomp's 50 points show as 1050, and any other outcome as no change.
    player.score = 1000;
    // Snapshot of the player before the frame, so Miss and Nothing can check that updateEnemies
    // changed no field beyond the life state.
    const Player before = player;
    step();
    switch (c.outcome) {
    case Stomp:
        // The bounce sets an upward speed of 8 but leaves jumpState as Falling.
        EXPECT_EQ(player.vy, 8.0);
        EXPECT_EQ(player.jumpState, Falling);
        EXPECT_EQ(player.y, e.y - 32);  // where the enemy stood after its own move
        EXPECT_EQ(player.score, 1050);
        EXPECT_EQ(player.lifeState, LifeNormal);
        EXPECT_EQ(e.state, EnemyKnockedOut);
        break;
    // A touch that is not a stomp changes only the life state; position, speed, jump state and
    // score are kept, and the enemy stays active.
    case Miss:
        EXPECT_EQ(player.lifeState, LifeMiss);
        EXPECT_EQ(player.y, before.y);
        EXPECT_EQ(player.vy, before.vy);
        EXPECT_EQ(player.jumpState, before.jumpState);
        EXPECT_EQ(player.score, 1000);
        EXPECT_EQ(e.state, EnemyActive);
        break;
    case Nothing:
        EXPECT_EQ(player.lifeState, before.lifeState);
        EXPECT_EQ(player.y, before.y);
        EXPECT_EQ(player.vy, before.vy);
        EXPECT_EQ(player.jumpState, before.jumpState);
        EXPECT_EQ(player.score, 1000);
        EXPECT_EQ(e.state, EnemyActive);
        break;
    }
}

// Touch needs both |dx| and |dy| below 31: 30.5 meets, 31 is clear, on every side. Inside that box
// it is a stomp only when the player's centre is above the enemy's (dy -0.5 stomps, dy 0 misses),
// vy is below zero and the player is not Grounded. Otherwise it is a miss. A sentry always gives a
// miss, a hidden ambusher does nothing, and a player already in LifeMiss or LifeGameOver is
// ignored. The last three rows offset the player by the enemy's own move that frame: walker -0.5,
// charger -1, and flyer -2 in both axes.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyContact,
    ::testing::Values(
        ContactCase{"stomp_from_above", SpawnDasher0, 0, -20, Falling, -1.0, LifeNormal, Stomp},
        ContactCase{"stomp_rising_state_falling_speed", SpawnDasher0, 0, -20, Rising, -0.4, LifeNormal, Stomp},
        ContactCase{"stomp_right_corner", SpawnDasher0, 30.5, -20, Falling, -1.0, LifeNormal, Stomp},
        ContactCase{"stomp_left_corner", SpawnDasher0, -30.5, -20, Falling, -1.0, LifeNormal, Stomp},
        ContactCase{"clear_right", SpawnDasher0, 31, -20, Falling, -1.0, LifeNormal, Nothing},
        ContactCase{"clear_left", SpawnDasher0, -31, -20, Falling, -1.0, LifeNormal, Nothing},
        ContactCase{"stomp_lowest_top", SpawnDasher0, 0, -30.5, Falling, -1.0, LifeNormal, Stomp},
        ContactCase{"clear_above", SpawnDasher0, 0, -31, Falling, -1.0, LifeNormal, Nothing},
        ContactCase{"stomp_centre_just_above", SpawnDasher0, 0, -0.5, Falling, -1.0, LifeNormal, Stomp},
        ContactCase{"level_centres_miss", SpawnDasher0, 0, 0, Falling, -1.0, LifeNormal, Miss},
        ContactCase{"from_below_miss", SpawnDasher0, 0, 30.5, Falling, -1.0, LifeNormal, Miss},
        ContactCase{"clear_below", SpawnDasher0, 0, 31, Falling, -1.0, LifeNormal, Nothing},
        ContactCase{"airborne_vy_zero_miss", SpawnDasher0, 0, -20, Falling, 0.0, LifeNormal, Miss},
        ContactCase{"rising_miss", SpawnDasher0, 0, -20, Rising, 2.0, LifeNormal, Miss},
        ContactCase{"grounded_miss", SpawnDasher0, 0, -20, Grounded, -1.0, LifeNormal, Miss},
        ContactCase{"side_touch_miss", SpawnDasher0, 30.5, 0, Grounded, 0.0, LifeNormal, Miss},
        ContactCase{"sentry_never_stomped", SpawnSentry, 0, -20, Falling, -1.0, LifeNormal, Miss},
        ContactCase{"ambusher_stomp_box", SpawnAmbusher, 0, -20, Falling, -1.0, LifeNormal, Nothing},
        ContactCase{"ambusher_touch", SpawnAmbusher, 0, 0, Grounded, 0.0, LifeNormal, Nothing},
        ContactCase{"in_miss_stomp_box", SpawnDasher0, 0, -20, Falling, -1.0, LifeMiss, Nothing},
        ContactCase{"in_miss_touch", SpawnDasher0, 0, 0, Grounded, 0.0, LifeMiss, Nothing},
        ContactCase{"game_over_touch", SpawnDasher0, 0, 0, Grounded, 0.0, LifeGameOver, Nothing},
        ContactCase{"walker_stomp", SpawnWalker0, -0.5, -20, Falling, -1.0, LifeNormal, Stomp},
        ContactCase{"charger_stomp", SpawnCharger, -1.0, -20, Falling, -1.0, LifeNormal, Stomp},
        ContactCase{"flyer_stomp", SpawnFlyer, -2.0, -22, Falling, -1.0, LifeNormal, Stomp}),
    [](const ::testing::TestParamInfo<ContactCase>& p) { return std::string(p.param.name); });

// Places the player 20 pixels above the enemy's centre, falling at 2 pixels a frame, which lies
// inside the stomp region of the table above.
Player fallingOnto(const Enemy& e) {
    Player p = standingPlayerAt(e.x, e.y - 20);
    p.jumpState = Falling;
    p.vy = -2.0;
    return p;
}

// Stomping a turtle does not knock it out. The record stays active as a Shell, keeps its direction
// and its timer (advanced by the frame), scores 50 and bounces the player. A second stomp on the
// shell knocks it out for 500.
TEST_F(EnemyTest, ATurtleTurnsIntoAShellAndTheShellIsWorthMore) {
    Enemy& e = spawnAt(SpawnTurtle, kStandRow, kCol);
    e.timer = 40;
    e.dir = 1;
    player = fallingOnto(e);
    step();
    EXPECT_EQ(e.state, EnemyActive);
    EXPECT_EQ(e.kind, Shell);
    EXPECT_EQ(e.timer, 41);
    EXPECT_EQ(e.dir, 1);
    EXPECT_EQ(player.score, 50);
    EXPECT_EQ(player.vy, 8.0);
    EXPECT_EQ(player.jumpState, Falling);

    // From the next frame it slides in the turtle's direction.
    player = standingPlayerAt(e.x, centreOf(1));
    const double x0 = e.x;
    step();
    // Direction 1 slides right at 8 pixels a frame. The shell rows of the movement table slide at
    // -8 with the spawned direction.
    EXPECT_EQ(e.x, x0 + 8.0);
    // Shell cells run 188 + (timer / 2) mod 4, as the shell rows of the movement table show: 42 /
    // 2 = 21, and 21 mod 4 = 1, giving 189.
    EXPECT_EQ(tileCell(e.sprite), 189);  // timer 42

    player = fallingOnto(e);
    // Score carried from the first stomp on this shell.
    player.score = 50;
    // The shell moves 8 pixels before the contact of its frame.
    player.x = e.x + 8.0;
    step();
    EXPECT_EQ(e.state, EnemyKnockedOut);
    // The shell is worth 500: 50 + 500 = 550.
    EXPECT_EQ(player.score, 550);
}

TEST_F(EnemyTest, TheKnockOutPuffPlaysSevenFramesThenTheRecordIsFree) {
    Enemy& e = spawnAt(SpawnHopper0, kStandRow, kCol);
    player = fallingOnto(e);
    step();
    ASSERT_EQ(e.state, EnemyKnockedOut);
    const double x0 = e.x, y0 = e.y;
    // The first puff cell is the one set on the stomp frame itself, taken as an index into
    // enemySheet.
    std::vector<int> cells = {e.sprite - kPuffBase};
    // The player stays inside the puff's box for all seven frames; the vy check below shows it
    // neither bounced nor missed.
    player = fallingOnto(e);  // the puff meets nothing
    for (int i = 0; i < 6; ++i) {
        step();
        ASSERT_EQ(e.state, EnemyKnockedOut) << i;
        cells.push_back(e.sprite - kPuffBase);
    }
    // Cell 236 shows for the stomp frame only, then 237 to 239 show for two frames each.
    EXPECT_EQ(cells, (std::vector<int>{236, 237, 237, 238, 238, 239, 239}));
    EXPECT_EQ(e.x, x0);
    EXPECT_EQ(e.y, y0);
    EXPECT_EQ(player.lifeState, LifeNormal);
    EXPECT_EQ(player.vy, -2.0);
    // The eighth frame after the stomp releases the record.
    step();
    EXPECT_EQ(e.state, EnemyFree);
    // A free record is not updated any more.
    const Enemy freed = e;
    step(5);
    EXPECT_EQ(e.timer, freed.timer);
    EXPECT_EQ(e.sprite, freed.sprite);
}

// Record a stands on the floor under the falling player; record b hangs 56 pixels
// higher, clear of the player's box before the stomp but inside it after.
struct OrderCase {
    const char* name;
    int stomped, other;  // record indices
    bool miss;
};

class StompOrder : public EnemyTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(StompOrder, ALaterRecordMeetsThePlayerWhereTheStompLeftIt) {
    const OrderCase& c = GetParam();
    // Builds an active record by hand, without spawnEnemies, so both records can sit in the same
    // column. Gravity 0.4 and a fall cap of 10 match the values seen in the movement tests.
    auto standing = [](int kind, double x, double y) {
        Enemy e{};
        e.state = EnemyActive;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.timer = 10;
        e.gravity = 0.4;
        e.maxFallSpeed = 10;
        return e;
    };
    const double ey = centreOf(kStandRow);
    // Both records are placed by hand at these indices, so the table decides which one
    // updateEnemies handles first.
    enemies[c.stomped] = standing(Dasher, centreOf(kCol), ey);
    // Grounded in the air: it walks off this frame but does not move yet.
    enemies[c.other] = standing(Dasher, centreOf(kCol), ey - 56);
    player = standingPlayerAt(centreOf(kCol), ey - 20);
    player.jumpState = Falling;
    player.vy = -1.0;
    step();
    // The stomp moves the player up to ey - 32. Against record b, dy is then (ey - 32) - (ey - 56)
    // = 24, below 31, with the player under b's centre, which is a miss. Before the stomp, dy was
    // 36, which is clear.
    EXPECT_EQ(enemies[c.stomped].state, EnemyKnockedOut);
    EXPECT_EQ(player.score, 50);
    EXPECT_EQ(player.y, ey - 32);
    // A miss comes only when record b is processed after the stomp, which shows the records are
    // handled in index order against the player as already changed.
    EXPECT_EQ(player.lifeState, c.miss ? LifeMiss : LifeNormal);
    EXPECT_EQ(enemies[c.other].state, EnemyActive);
}

// The first row stomps record 0 and then meets record 1 at the new place. The second row checks
// record 0 first, while the player is still clear of it.
INSTANTIATE_TEST_SUITE_P(Table, StompOrder,
                         ::testing::Values(OrderCase{"later_record_gives_a_miss", 0, 1, true},
                                           OrderCase{"earlier_record_saw_the_old_place", 1, 0, false}),
                         [](const ::testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });

TEST_F(EnemyTest, AfterAMissLaterRecordsLeaveThePlayerAlone) {
    // Record 0 touches from the side; record 1 lies under the falling player.
    setCell(kStandRow, 3, SpawnWalker0);
    setCell(kStandRow, 5, SpawnDasher0);
    spawnEnemies();
    // Guards the record layout the test depends on: the dasher from column 5 must be record 1.
    ASSERT_EQ(enemies[1].kind, Dasher);
    player = standingPlayerAt(enemies[1].x - 20, enemies[1].y - 20);
    player.jumpState = Falling;
    player.vy = -1.0;
    // Level with the player and overlapping it; in the air, but it only walks off this frame.
    enemies[0].x = player.x - 25;
    enemies[0].y = player.y;
    step();
    // Record 1 would have been a stomp (20 above, falling), yet the score, speed and enemy state
    // show the miss stopped any further contact that frame.
    EXPECT_EQ(player.lifeState, LifeMiss);
    EXPECT_EQ(enemies[1].state, EnemyActive);
    EXPECT_EQ(player.score, 0);
    EXPECT_EQ(player.vy, -1.0);
}

TEST_F(EnemyTest, EveryStompableKindScoresFiftyAndAShellFiveHundred) {
    // Spawn codes of the walker, hopper, charger, runner, dasher and flyer rows of the movement
    // table. Turtle (187) and sentry (197) are left out because a turtle becomes a shell and a
    // sentry gives a miss.
    const int codes[] = {161, 162, 163, 164, 177, 178, 181, 183, 193, 194, 209};
    for (int code : codes) {
        // Resets the map and every record, so each code spawns into record 0 on its own.
        buildShaft();
        Enemy& e = spawnAt(code, kStandRow, kCol);
        e.timer = 10;
        player = fallingOnto(e);
        player.y = e.y - 25;  // every kind moves a few pixels at most first
        player.score = 7;
        step();
        EXPECT_EQ(e.state, EnemyKnockedOut) << code;
        // 7 + 50.
        EXPECT_EQ(player.score, 57) << code;
    }
}

// ---- sounds -------------------------------------------------------------------------------

TEST_F(EnemyTest, RevealStompAndMissEachPlayTheirSound) {
    // Writes three short WAV files into a scratch directory, so kitLoadSound has real files to
    // open.
    mediafixtures::ScratchDir dir;
    for (const char* f : {"Sound/SE/Pose.wav", "Sound/SE/EnemyKO.wav", "Sound/SE/Miss.wav"})
        ASSERT_TRUE(mediafixtures::writeWav(f, 8000, 1, 16, 800));
    // Restarts the kit in headless test mode, so that sound calls are recorded in a log that
    // kitTestTakeSoundLog reads back.
    kitEnd();
    kitTestSetHeadless(1);
    ASSERT_EQ(kitInit(), 0);
    // These sound handles are globals; they are saved here and restored at the end so other tests
    // keep their own.
    const int savedReveal = seAmbushReveal, savedKo = seEnemyKo, savedMiss = seMiss;
    seAmbushReveal = kitLoadSound("Sound/SE/Pose.wav", 3);
    seEnemyKo = kitLoadSound("Sound/SE/EnemyKO.wav", 3);
    seMiss = kitLoadSound("Sound/SE/Miss.wav", 3);
    // Empties the log of anything recorded so far, so each later check sees only the frames it
    // steps.
    kitTestTakeSoundLog();

    setCell(kStandRow, 2, SpawnAmbusher);
    setCell(kStandRow, 9, SpawnSentry);
    spawnEnemies();
    Enemy& ambusher = enemies[0];
    Enemy& sentry = enemies[1];
    // 200 pixels to the side is outside the ambusher's reveal band (the AmbushBand table ends near
    // 111), so the first frame is silent.
    player = standingPlayerAt(ambusher.x + 200, centreOf(1));
    step();
    EXPECT_STREQ(kitTestTakeSoundLog(), "");

    // 100 pixels is inside the band, so this frame reveals the ambusher and plays its sound once.
    player.x = ambusher.x + 100;
    player.y = ambusher.y;
    step();
    EXPECT_STREQ(kitTestTakeSoundLog(), "play:SE/Pose.wav");
    step(3);  // shown: no second reveal
    EXPECT_STREQ(kitTestTakeSoundLog(), "");

    // Record 2 becomes a copy of the revealed, active ambusher turned into a walker at column 5.
    // This gives a stompable enemy without another spawn.
    Enemy& walker = enemies[2];
    walker = ambusher;
    walker.kind = Walker;
    walker.x = centreOf(5);
    player = fallingOnto(walker);
    step();
    EXPECT_STREQ(kitTestTakeSoundLog(), "play:SE/EnemyKO.wav");

    // A side touch 20 pixels from the sentry at the same height is a miss.
    player = standingPlayerAt(sentry.x - 20, sentry.y);
    step();
    EXPECT_STREQ(kitTestTakeSoundLog(), "play:SE/Miss.wav");
    step(3);  // in the miss: nothing more
    EXPECT_STREQ(kitTestTakeSoundLog(), "");

    // Puts back the handles saved above, then shuts the kit down.
    seAmbushReveal = savedReveal;
    seEnemyKo = savedKo;
    seMiss = savedMiss;
    kitEnd();
}

}  // namespace
