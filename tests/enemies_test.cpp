// The enemy table: spawning from the map, drawing, and the enemies in the whole game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/enemies.h"
#include "game/floor_camera.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/internal.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/enemy_fixtures.h"
#include "tests/replay_fixtures.h"
#include "tests/temp_dir.h"
#include "tests/map_fixtures.h"

namespace {

using namespace enemyfixtures;

// Counts records in any state other than free, knocked-out ones included.
int activeCount() {
    int n = 0;
    for (const Enemy& e : enemies) n += e.state != EnemyFree ? 1 : 0;
    return n;
}

// ---- spawning -----------------------------------------------------------------------------

using EnemySpawn = EnemyTest;

// The spawn order below shows the map is read in ascending row order and left to right within a
// row, whatever order the cells were set in.
TEST_F(EnemySpawn, FillsRecordsInMapOrderAndFreesEverythingElse) {
    // Leftovers of an earlier stage: knocked-out and active records with odd values.
    for (int i = 0; i < 10; ++i) {
        Enemy& e = enemies[i];
        e.state = i % 2 == 0 ? EnemyKnockedOut : EnemyActive;
        e.sprite = 77;
        e.dashSpeed = 2.5;
        e.subState = 1;
        e.originY = 5.0;
        e.timer = 99;
        e.dir = 1;
        e.jumpState = Falling;
        e.vy = 3.0;
        e.gravity = 9.0;
        e.maxFallSpeed = 3;
        e.kind = Sentry;
    }
    // The codes are set out of scan order on purpose: row 50 column 8 before row 50 column 2.
    setCell(50, 8, SpawnWalker0);
    setCell(50, 2, SpawnFlyer);
    setCell(40, 5, SpawnAmbusher);
    setCell(kStandRow, 4, SpawnTurtle);
    setCell(kStandRow, 3, SpawnDasher1);
    spawnEnemies();

    struct Want {
        int kind, row, col;
    };
    const Want want[] = {{Ambusher, 40, 5},
                         {Flyer, 50, 2},
                         {Walker, 50, 8},
                         {Dasher + 1, kStandRow, 3},
                         {Turtle, kStandRow, 4}};
    // The spawn resets position, direction, timer, jump state and fall values for every kind. It
    // resets subState only for ambushers and flyers, and originY only for flyers, which get their
    // spawn y.
    for (int i = 0; i < 5; ++i) {
        const Enemy& e = enemies[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(e.state, EnemyActive);
        EXPECT_EQ(e.kind, want[i].kind);
        EXPECT_EQ(e.x, centreOf(want[i].col));
        EXPECT_EQ(e.y, centreOf(want[i].row));
        EXPECT_EQ(e.dir, 0);
        EXPECT_EQ(e.timer, 0);
        EXPECT_EQ(e.jumpState, Grounded);
        EXPECT_EQ(e.vy, 0.0);
        EXPECT_EQ(e.gravity, 0.4);
        EXPECT_EQ(e.maxFallSpeed, 10);
        // Not written by a spawn: the last handle and dash speed stay.
        EXPECT_EQ(e.sprite, 77);
        EXPECT_EQ(e.dashSpeed, 2.5);
        const bool hasSub = e.kind == Ambusher || e.kind == Flyer;
        EXPECT_EQ(e.subState, hasSub ? 0 : 1);
        EXPECT_EQ(e.originY, e.kind == Flyer ? centreOf(50) : 5.0);
    }
    // Every record after the last spawned one is freed, including the knocked-out and active
    // leftovers.
    for (int i = 5; i < kEnemyTableSize; ++i) EXPECT_EQ(enemies[i].state, EnemyFree) << i;
    // The spawn codes stay in the map.
    EXPECT_EQ(cellAt(40, 5), SpawnAmbusher);
    EXPECT_EQ(cellAt(50, 2), SpawnFlyer);
}

TEST_F(EnemySpawn, EachSpawnCodeGivesItsKindAndNoOtherCodeSpawns) {
    // Each pair maps a spawn code to the kind it must give. Some codes map to a kind with the same
    // number.
    const std::pair<int, int> table[] = {
        {161, 0},   {162, 1},   {163, 2},   {164, 3},   {177, 10},  {178, 11},  {187, 20},
        {181, 181}, {183, 183}, {193, 193}, {194, 194}, {197, 197}, {201, 201}, {209, 209}};
    int col = 1;
    for (const auto& [code, kind] : table) {
        // Ten codes go in each row, starting at row 60, so scan order matches table order and
        // enemies[i] should hold table[i]'s kind.
        setCell(60 + (col - 1) / 10, 1 + (col - 1) % 10, code);
        ++col;
    }
    spawnEnemies();
    ASSERT_EQ(activeCount(), 14);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(enemies[i].kind, table[i].second) << table[i].first;

    // Every other code of the attribute table, and a code past it.
    buildShaft();
    std::vector<int> others;
    for (int code = 1; code <= 256; ++code) {
        bool spawn = false;
        for (const auto& entry : table) spawn = spawn || entry.first == code;
        if (!spawn) others.push_back(code);
    }
    others.push_back(1000);
    for (size_t i = 0; i < others.size(); ++i) setCell(2 + static_cast<int>(i) / 10, 1 + i % 10, others[i]);
    spawnEnemies();
    EXPECT_EQ(activeCount(), 0);
}

// One flyer spawn case: the codes beside the flyer and the cell the flyer must leave behind.
struct BeamCase {
    const char* name;
    int col;       // the flyer's column
    int left;      // code to its left (column col - 1), when col > 0
    int right;     // code to its right
    int expected;  // the flyer's cell after the spawn
};

class FlyerBeamRow : public EnemyTest, public ::testing::WithParamInterface<BeamCase> {};

// Only a horizontal beam directly to the left turns the flyer's cell into a beam. A beam only on
// the right, an emitter, a vertical beam, or column 0 with no left neighbour all leave the spawn
// code.
TEST_P(FlyerBeamRow, BeamOnTheLeftRunsThroughTheSpawnCell) {
    const BeamCase& c = GetParam();
    const int row = 70;
    if (c.col > 0) setCell(row, c.col - 1, c.left);
    setCell(row, c.col + 1, c.right);
    setCell(row, c.col, SpawnFlyer);
    spawnEnemies();
    EXPECT_EQ(cellAt(row, c.col), c.expected);
    ASSERT_EQ(enemies[0].state, EnemyActive);
    EXPECT_EQ(enemies[0].kind, Flyer);
}

INSTANTIATE_TEST_SUITE_P(
    EnemySpawn, FlyerBeamRow,
    ::testing::Values(BeamCase{"beam_left", 5, TileBeamH, 0, TileBeamH},
                      BeamCase{"beam_right_only", 5, 0, TileBeamH, SpawnFlyer},
                      BeamCase{"emitter_left", 5, TileBeamLeft, TileBeamH, SpawnFlyer},
                      BeamCase{"vertical_beam_left", 5, TileBeamV, 0, SpawnFlyer},
                      BeamCase{"column_0", 0, 0, TileBeamH, SpawnFlyer}),
    [](const ::testing::TestParamInfo<BeamCase>& p) { return std::string(p.param.name); });

TEST_F(EnemySpawn, AFullTableDropsFurtherSpawnsAndLeavesTheirCells) {
    // 256 walkers in rows 2..27, then a flyer in a beam row and one more walker.
    int placed = 0;
    // Walkers fill ten columns a row until there are kEnemyTableSize of them, which covers rows 2
    // to 27.
    for (int row = 2; placed < kEnemyTableSize; ++row)
        for (int col = 1; col <= 10 && placed < kEnemyTableSize; ++col, ++placed) setCell(row, col, SpawnWalker3);
    setCell(80, 4, TileBeamH);
    setCell(80, 5, SpawnFlyer);
    setCell(90, 5, SpawnWalker0);
    spawnEnemies();
    // Once the table is full, the flyer and the extra walker are dropped. The flyer's cell keeps
    // its spawn code even with a beam to its left, so the beam is not copied into a cell that
    // spawned nothing.
    EXPECT_EQ(activeCount(), kEnemyTableSize);
    for (const Enemy& e : enemies) EXPECT_EQ(e.kind, Walker + 3);
    EXPECT_EQ(cellAt(80, 5), SpawnFlyer);
}

// The spawn does not touch dashSpeed, so the 3.0 left in record 0 carries over. The dasher moves
// left by 2.8 and then 2.6, losing 0.2 of speed each frame.
TEST_F(EnemySpawn, ADasherKeepsTheDashSpeedLeftInItsRecord) {
    enemies[0].dashSpeed = 3.0;
    Enemy& e = spawnAt(SpawnDasher0, kStandRow, 8);
    const double x0 = e.x;
    step();
    EXPECT_NEAR(e.x, x0 - 2.8, 1e-12);  // the leftover speed decays as a dash does
    step();
    EXPECT_NEAR(e.x, x0 - 2.8 - 2.6, 1e-12);
}

// ---- drawing ------------------------------------------------------------------------------

constexpr uint32_t kRed = 0xffff0000u, kBlue = 0xff0000ffu, kGreen = 0xff00ff00u,
                   kYellow = 0xffffff00u, kWhite = 0xffffffffu, kPink = 0xffff80c0u;

// A 16 by 16 image of one colour, registered with the kit. The handle it returns can be used as a
// sprite or a tile.
int solidImage(uint32_t colour) {
    kitinternal::Image img;
    img.width = 16;
    img.height = 16;
    img.pixels.assign(256, colour);
    return kitinternal::registerImage(std::move(img));
}

// Red on the left half, blue on the right.
int twoToneImage() {
    kitinternal::Image img;
    img.width = 16;
    img.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) img.pixels.push_back(x < 8 ? kRed : kBlue);
    return kitinternal::registerImage(std::move(img));
}

// The kit is restarted in a 512 by 384 headless graphics mode so drawn pixels can be read from the
// back buffer. Tiles 194 and 195 get distinct colours so the dasher's second half can be told
// apart.
class EnemyDraw : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        kitEnd();
        kitTestSetHeadless(1);
        kitTestSetFrameLimit(0);
        ASSERT_EQ(kitSetGraphMode(512, 384, 32, 60), 0);
        ASSERT_EQ(kitInit(), 0);
        head_ = twoToneImage();
        stageMap.tiles[194] = solidImage(kGreen);
        stageMap.tiles[195] = solidImage(kYellow);
        ASSERT_EQ(kitClearScreen(), 0);
    }
    void TearDown() override {
        kitEnd();
        EnemyTest::TearDown();
    }
    // Reads one back-buffer pixel, with rows laid out w pixels wide.
    uint32_t at(int x, int y) const {
        int w = 0, h = 0;
        const uint32_t* px = kitTestBackBuffer(&w, &h);
        return px[y * w + x];
    }
    int head_ = 0;
};

TEST_F(EnemyDraw, DasherTrailsItsSecondHalfAwayFromWhereItMoves) {
    struct Case {
        int dir, timer;
        uint32_t headLeft, headRight, tail;
        int tailCentre;  // screen x
    };
    // Centre (200, 100) after truncation and the camera.
    for (const Case c : {Case{0, 5, kRed, kBlue, kGreen, 232}, Case{0, 16, kRed, kBlue, kYellow, 232},
                         Case{1, 15, kBlue, kRed, kGreen, 168}, Case{1, 31, kBlue, kRed, kYellow, 168}}) {
        SCOPED_TRACE(c.dir * 100 + c.timer);
        ASSERT_EQ(kitClearScreen(), 0);
        // The cleared screen's colour at the corner is used as the background for the checks that
        // nothing was drawn.
        const uint32_t background = at(0, 0);
        std::memset(enemies, 0, sizeof enemies);
        cameraY = 2900;
        Enemy& e = enemies[3];
        e = Enemy{};
        e.state = EnemyActive;
        e.kind = Dasher + (c.timer % 2);
        e.x = 200.9;
        e.y = 3000.7;
        e.dir = c.dir;
        e.timer = c.timer;
        e.sprite = head_;
        drawEnemies();
        // The head covers x 184 to 215 and y 84 to 115. With dir 0 it is drawn as the two-tone
        // image stands, red then blue, and with dir 1 it is mirrored.
        EXPECT_EQ(at(184, 84), c.headLeft);
        EXPECT_EQ(at(215, 115), c.headRight);
        EXPECT_EQ(at(c.tailCentre - 16, 84), c.tail);
        EXPECT_EQ(at(c.tailCentre + 15, 115), c.tail);
        // Nothing on the side the dasher moves toward.
        const int ahead = c.dir == 0 ? 160 : 240;
        EXPECT_EQ(at(ahead, 100), background);
        EXPECT_EQ(at(200, 83), background);
        EXPECT_EQ(at(200, 116), background);
    }
}

// A free record is skipped even with a sprite set, and an active ambusher with sprite 0 draws
// nothing. Between records 2 and 3 on one spot, record 3 is drawn last and covers record 2.
TEST_F(EnemyDraw, FreeRecordsAndHiddenAmbushersShowNothingAndLaterRecordsDrawOver) {
    const uint32_t background = at(0, 0);
    const int pink = solidImage(kPink), white = solidImage(kWhite);
    // A free record still holding a sprite.
    enemies[0] = Enemy{};
    enemies[0].sprite = pink;
    enemies[0].x = 100;
    enemies[0].y = 100;
    // A hidden ambusher: in use, sprite 0.
    enemies[1] = Enemy{};
    enemies[1].state = EnemyActive;
    enemies[1].kind = Ambusher;
    enemies[1].x = 300;
    enemies[1].y = 100;
    // Two records on one spot: the later one shows.
    for (int i : {2, 3}) {
        enemies[i] = Enemy{};
        enemies[i].state = i == 2 ? EnemyActive : EnemyKnockedOut;
        enemies[i].kind = Walker;
        enemies[i].sprite = i == 2 ? pink : white;
        enemies[i].x = 200;
        enemies[i].y = 250;
    }
    drawEnemies();
    EXPECT_EQ(at(100, 100), background);
    EXPECT_EQ(at(300, 100), background);
    EXPECT_EQ(at(200, 250), kWhite);
    // The point at (185, 235) is 15 pixels up and left of the centre and is still white, so the
    // sprite covers at least 16 pixels on each side of its centre.
    EXPECT_EQ(at(185, 235), kWhite);
}

TEST_F(EnemyDraw, AKnockedOutDasherKeepsItsSecondHalfBesideThePuff) {
    const int puff = solidImage(kPink);
    // Every sheet entry is the pink puff, so the check does not depend on which sheet index a
    // knocked-out enemy uses.
    for (int k = 0; k < 256; ++k) enemySheet[k] = puff;
    Enemy& e = enemies[0];
    e = Enemy{};
    e.state = EnemyActive;
    e.kind = Dasher;
    e.x = 200;
    e.y = 208;  // the centre of row 6
    e.timer = 20;
    e.sprite = head_;
    // A falling player right above it stomps it.
    player = standingPlayerAt(200, 188);
    player.jumpState = Falling;
    player.vy = -2.0;
    fillRow(7, TileFloor);  // under the dasher
    updateEnemies(player);
    ASSERT_EQ(e.state, EnemyKnockedOut);
    drawEnemies();
    EXPECT_EQ(at(200, 208), kPink);
    // The second half stays beside the puff and uses tile 194, the frame for the timer the
    // knock-out leaves.
    EXPECT_EQ(at(232, 208), kGreen);  // timer 1: cell 194
}

// ---- the whole game -----------------------------------------------------------------------

namespace fs = std::filesystem;

using replayfixtures::readLines;
using replayfixtures::run;

// A map for the replay tool: an empty shaft, the player's start high above the
// bottom floor and a turtle below it.
void writeDropMap(const fs::path& path) {
    // Writes one line of space-separated codes per map row. The player's start is in row 112,
    // column 5, and the turtle is on the standing row in the same column, so a straight fall lands
    // on it.
    std::ofstream out(path);
    for (int r = 0; r < kMapHeight; ++r) {
        for (int c = 0; c < kMapWidth; ++c) {
            int code = emptyShaftCode(r, c, kFloorRow);
            if (r == 112 && c == 5) code = PlayerStart;
            if (r == kStandRow && c == 5) code = SpawnTurtle;
            out << code << (c + 1 < kMapWidth ? ' ' : '\n');
        }
    }
}

TEST(EnemiesInTheGame, AFallingPlayerStompsATurtleAndItsShellComesBack) {
    const TempDir temp("kestune-enemies-test");
    const fs::path& dir = temp.path();
    const fs::path map = dir / "drop.map", pads = dir / "start.pads", trace = dir / "trace.txt";
    writeDropMap(map);
    // The pads file and the command line go to the replay tool as they are. The tool runs as a
    // separate process and writes one trace line per frame.
    std::ofstream(pads) << "5 0\n2 0x10\n";
    const std::string cmd = std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                            " --frames 400 --seed 1 --pads " + pads.string() + " --map " +
                            map.string() + " --trace " + trace.string();
    ASSERT_EQ(run(cmd), 0);
    const auto lines = readLines(trace);
    ASSERT_EQ(lines.size(), 400u);
    // An index of 0 means the sound was not found. The ASSERT_GT checks below fail if either sound
    // is missing.
    size_t stomp = 0, miss = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (stomp == 0 && lines[i].find("EnemyKO.wav") != std::string::npos) stomp = i;
        if (miss == 0 && lines[i].find("play:SE/Miss.wav") != std::string::npos) miss = i;
    }
    // The player walks off its start at once and falls onto the turtle: 50 points
    // and a bounce. The shell slides off, turns at the wall and takes a life.
    ASSERT_GT(stomp, 0u);
    // The stomp frame's trace shows the 50 points, an upward speed of 8 and jump state 2.
    EXPECT_NE(lines[stomp].find(" score=50 "), std::string::npos) << lines[stomp];
    EXPECT_NE(lines[stomp].find(" vy=8 "), std::string::npos) << lines[stomp];
    EXPECT_NE(lines[stomp].find(" jumpState=2 "), std::string::npos) << lines[stomp];
    ASSERT_GT(miss, stomp);
    // When the shell hits the player the score is still 50, and the next frame's trace shows
    // lifeState 1.
    EXPECT_NE(lines[miss].find(" score=50 "), std::string::npos) << lines[miss];
    EXPECT_NE(lines[miss + 1].find(" lifeState=1 "), std::string::npos) << lines[miss + 1];
}

}  // namespace
