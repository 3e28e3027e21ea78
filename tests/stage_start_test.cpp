// The stage start: the player's per-stage values, the camera, the look's
// wall and floor forms, and the object tables filled from the map.
#include <gtest/gtest.h>

#include <vector>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/objects.h"
#include "game/stage_map.h"
#include "game/stage_start.h"
#include "game/tiles.h"
#include "tests/map_fixtures.h"

namespace {

// Each test runs against shared globals: SetUp saves the look index and camera and clears the map,
// and TearDown puts both back, resets every pickup, spring and block record to its default, and
// resets the stage map, so no test sees another's leftovers.
class StageStart : public ::testing::Test {
protected:
    void SetUp() override {
        savedTheme_ = themeIndex;
        savedCamera_ = cameraY;
        clearCells();
    }
    void TearDown() override {
        themeIndex = savedTheme_;
        cameraY = savedCamera_;
        // startStage fills these global tables, so a record left active here would show up as an
        // object in the next test.
        for (Pickup& p : pickups) p = Pickup{};
        for (Spring& s : springs) s = Spring{};
        for (Block& b : blocks) b = Block{};
        resetStageMapForTests();
    }
    // The map's frame as it starts the run: ceiling, walls, floor.
    static void drawFrame() {
        // Row 0 is the ceiling (code 2) and row 123 the floor (code 1), each with code 15 in the
        // corner columns 0 and 11; these are the plain-look codes that the look test expects back
        // on look 7.
        for (int c = 0; c < kMapWidth; ++c) {
            setCell(0, c, c == 0 || c == 11 ? 15 : 2);
            setCell(123, c, c == 0 || c == 11 ? 15 : 1);
        }
        // Rows 1 to 122 get the left wall (code 4) in column 0 and the right wall (code 3) in
        // column 11.
        for (int r = 1; r < 123; ++r) {
            setCell(r, 0, 4);
            setCell(r, 11, 3);
        }
    }
    int savedTheme_ = 0, savedCamera_ = 0;
};

// startStage places the player on the centre of the start cell, at column * 32 + 16 and row * 32 +
// 16, so cell (122, 2) gives x 80 and y 3920. It also faces the player right, grounds them, stops
// horizontal speed and clears the life state; every other field must come through unchanged.
TEST_F(StageStart, SetsThePlayersStageValuesAndKeepsTheRest) {
    setCell(122, 2, PlayerStart);
    Player p{};
    p.x = 300.5;
    p.y = 17.25;
    p.facing = 0;
    p.jumpState = MissHop;
    p.vx = -3.5;
    p.lifeState = LifeMiss;
    p.lifeTimer = 77;
    // Kept: the miss hop's last speed and everything that belongs to the game.
    p.vy = -10.0;
    p.sprite = 42;
    p.screenY = 123.0;
    p.walking = 1;
    p.walkCounter = 9;
    p.dashing = 1;
    p.maxVx = 4.0;
    p.accel = 0.2;
    p.gravity = 0.4;
    p.maxFallSpeed = 10.0;
    p.score = 5000;
    p.hiScore = 9000;
    p.floor = 13;
    p.bestFloor = 20;
    p.lives = 2;
    p.stage = 3;
    p.paused = 0;
    p.menuCursor = 1;
    p.floorOverflow = 1;
    // The copy keeps every field; only the fields startStage resets are then overwritten.
    Player expected = p;
    expected.x = 2 * 32 + 16;
    expected.y = 122 * 32 + 16;
    expected.facing = 1;
    expected.jumpState = Grounded;
    expected.vx = 0.0;
    expected.lifeState = LifeNormal;
    expected.lifeTimer = 0;

    // A camera value other than the one startStage writes shows that the value is replaced rather
    // than left as it was.
    cameraY = 1200;
    startStage(p);
    EXPECT_EQ(cameraY, 9999);
    EXPECT_EQ(p.x, expected.x);
    EXPECT_EQ(p.y, expected.y);
    EXPECT_EQ(p.facing, expected.facing);
    EXPECT_EQ(p.jumpState, expected.jumpState);
    EXPECT_EQ(p.vx, expected.vx);
    EXPECT_EQ(p.lifeState, expected.lifeState);
    EXPECT_EQ(p.lifeTimer, expected.lifeTimer);
    EXPECT_EQ(p.vy, -10.0);
    EXPECT_EQ(p.sprite, 42);
    EXPECT_EQ(p.screenY, 123.0);
    EXPECT_EQ(p.walking, 1);
    EXPECT_EQ(p.walkCounter, 9);
    EXPECT_EQ(p.dashing, 1);
    EXPECT_EQ(p.maxVx, 4.0);
    EXPECT_EQ(p.accel, 0.2);
    EXPECT_EQ(p.score, 5000);
    EXPECT_EQ(p.hiScore, 9000);
    EXPECT_EQ(p.floor, 13);
    EXPECT_EQ(p.bestFloor, 20);
    EXPECT_EQ(p.lives, 2);
    EXPECT_EQ(p.stage, 3);
    EXPECT_EQ(p.menuCursor, 1);
    EXPECT_EQ(p.floorOverflow, 1);
    EXPECT_EQ(cellAt(122, 2), PlayerStart) << "the start cell keeps its code";
}

// The map is scanned row by row from the top and left to right within a row, and each start cell
// overwrites the position. For example, cells (40, 7) and (40, 3) give the later column, 7: x = 7
// * 32 + 16 = 240 and y = 40 * 32 + 16 = 1296. With no start cell the player lands at (64, 64).
TEST_F(StageStart, TheLastStartCellInScanOrderWins) {
    struct Case {
        std::vector<std::pair<int, int>> starts;  // (row, column)
        double x, y;
    };
    const std::vector<Case> cases = {
        {{}, 64.0, 64.0},
        {{{122, 2}}, 80.0, 3920.0},
        {{{50, 2}, {122, 2}}, 80.0, 3920.0},     // an old start chunk above the new one
        {{{122, 2}, {50, 9}}, 80.0, 3920.0},
        {{{40, 7}, {40, 3}}, 240.0, 1296.0},     // same row: the later column
        {{{0, 0}, {123, 11}}, 368.0, 3952.0},
    };
    for (const Case& c : cases) {
        // The fixture clears the map only once per test, so each case clears it again before
        // placing its own start cells.
        clearCells();
        for (auto [r, col] : c.starts) setCell(r, col, PlayerStart);
        Player p{};
        startStage(p);
        EXPECT_EQ(p.x, c.x) << c.starts.size() << " start cells";
        EXPECT_EQ(p.y, c.y) << c.starts.size() << " start cells";
    }
}

// Look 5 adds 16 to each plain wall and floor code, turning floor 1 into 17 and corner 15 into 31.
// Look 6 adds 32 to the plain form; it finds ice forms already on the map and takes them back to
// their plain form first, so wall 20 becomes 4 + 32 = 36. Any other look restores the plain codes.
TEST_F(StageStart, WallsAndFloorsTakeTheLooksForm) {
    drawFrame();
    themeIndex = 5;  // ice
    Player p{};
    startStage(p);
    EXPECT_EQ(cellAt(123, 0), 31);
    EXPECT_EQ(cellAt(123, 5), 17);
    EXPECT_EQ(cellAt(123, 11), 31);
    EXPECT_EQ(cellAt(0, 4), 18);
    EXPECT_EQ(cellAt(60, 0), 20);
    EXPECT_EQ(cellAt(60, 11), 19);

    themeIndex = 6;  // swamp: the ice forms become swamp forms
    startStage(p);
    EXPECT_EQ(cellAt(60, 0), 36);
    EXPECT_EQ(cellAt(60, 11), 35);
    EXPECT_EQ(cellAt(123, 5), 33);
    EXPECT_EQ(cellAt(123, 0), 47);

    themeIndex = 7;  // back to plain
    startStage(p);
    EXPECT_EQ(cellAt(123, 0), 15);
    EXPECT_EQ(cellAt(123, 5), 1);
    EXPECT_EQ(cellAt(123, 11), 15);
    EXPECT_EQ(cellAt(0, 4), 2);
    EXPECT_EQ(cellAt(60, 0), 4);
    EXPECT_EQ(cellAt(60, 11), 3);
}

// On every look, codes 1 to 48 are reduced to their plain form, (code - 1) % 16 + 1, and then
// shifted by the look; all other codes stay as they are. For example, code 20 on look 6 becomes 19
// % 16 + 1 + 32 = 36, and code 49 stays 49.
TEST_F(StageStart, EveryWallCodeOnEveryLookAndNothingElseChanges) {
    // The codes 0..81 and a sample of higher ones, twelve to a row from the top.
    std::vector<int> codes;
    for (int c = 0; c <= 81; ++c) codes.push_back(c);
    for (int c : {103, 107, 111, 117, 145, 157, 161, 209, 241, 800, 997, 999, 1000, 1001})
        codes.push_back(c);
    for (int look = 0; look < kThemeCount; ++look) {
        themeIndex = look;
        // The codes are written again for each look because the previous startStage has rewritten
        // them.
        for (size_t k = 0; k < codes.size(); ++k)
            setCell(static_cast<int>(k / kMapWidth), static_cast<int>(k % kMapWidth), codes[k]);
        Player p{};
        startStage(p);
        for (size_t k = 0; k < codes.size(); ++k) {
            const int code = codes[k];
            int expected = code;
            if (code >= 1 && code <= 48) {
                expected = (code - 1) % 16 + 1;
                if (look == 5) expected += 16;
                if (look == 6) expected += 32;
            }
            EXPECT_EQ(cellAt(static_cast<int>(k / kMapWidth), static_cast<int>(k % kMapWidth)),
                      expected)
                << "code " << code << " on look " << look;
        }
    }
}

// All records start active with marker values in their other fields. startStage must deactivate
// each one without touching those fields, then fill the lowest free records in scan order.
TEST_F(StageStart, ObjectsFromTheMapTakeTheFirstFreeRecordsInScanOrder) {
    // Old records: active ones are freed, their other fields stay.
    for (int i = 0; i < kObjectTableSize; ++i) {
        pickups[i] = Pickup{1, 900, 1, -1, -1};
        springs[i] = Spring{1, 901, -1, -1, 1, 17};
        blocks[i] = Block{1, 902, -1, -1, 1, 9};
    }
    setCell(10, 3, TileSweet);
    setCell(10, 1, TileSweet);
    setCell(11, 0, TileSweet);
    setCell(40, 5, TileSpring);
    setCell(30, 8, TileBlock);
    setCell(31, 2, TileBlock);
    Player p{};
    startStage(p);

    // In scan order, (10, 1) comes before (10, 3), which comes before (11, 0), so the sweet at
    // column 3 ends up in record 1, not record 0.
    const int sweetAt[3][2] = {{1 * 32 + 16, 10 * 32 + 16}, {3 * 32 + 16, 10 * 32 + 16},
                               {16, 11 * 32 + 16}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pickups[i].active, 1);
        EXPECT_EQ(pickups[i].x, sweetAt[i][0]);
        EXPECT_EQ(pickups[i].y, sweetAt[i][1]);
        EXPECT_EQ(pickups[i].kind, 1);
    }
    EXPECT_EQ(pickups[3].active, 0);
    EXPECT_EQ(pickups[3].x, -1) << "a freed record keeps its other fields";

    EXPECT_EQ(springs[0].active, 1);
    EXPECT_EQ(springs[0].x, 5 * 32 + 16);
    EXPECT_EQ(springs[0].y, 40 * 32 + 16);
    EXPECT_EQ(springs[0].triggered, 0);
    EXPECT_EQ(springs[0].timer, 0);
    // The spring's triggered flag and timer are reset, but its sprite keeps its old value.
    EXPECT_EQ(springs[0].sprite, 901) << "the sprite is set by the objects' update";
    EXPECT_EQ(springs[1].active, 0);
    EXPECT_EQ(springs[1].triggered, 1);

    EXPECT_EQ(blocks[0].active, 1);
    EXPECT_EQ(blocks[0].x, 8 * 32 + 16);
    EXPECT_EQ(blocks[0].y, 30 * 32 + 16);
    // The block at row 30 comes before the one at row 31 in scan order, even though its column is
    // larger.
    EXPECT_EQ(blocks[1].x, 2 * 32 + 16);
    EXPECT_EQ(blocks[1].y, 31 * 32 + 16);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(blocks[i].hit, 0);
        EXPECT_EQ(blocks[i].timer, 0);
    }
    EXPECT_EQ(blocks[2].active, 0);
    EXPECT_EQ(blocks[2].hit, 1);

    EXPECT_EQ(cellAt(10, 3), TileSweet);
    EXPECT_EQ(cellAt(40, 5), TileSpring);
    EXPECT_EQ(cellAt(30, 8), TileBlock);
}

// Each table holds 256 records, and objects beyond that are dropped. The 300 sweets fill rows 0 to
// 24 (300 / 12 = 25 rows), and the 260 blocks end at k = 259, which is row 60 + 21 = 81, column 7.
// The cells still keep their codes.
TEST_F(StageStart, AFullTableDropsTheRestButTheCellsKeepTheirCodes) {
    // 300 sweets and 260 blocks, row by row from the top.
    for (int k = 0; k < 300; ++k) setCell(k / kMapWidth, k % kMapWidth, TileSweet);
    for (int k = 0; k < 260; ++k) setCell(60 + k / kMapWidth, k % kMapWidth, TileBlock);
    Player p{};
    startStage(p);
    // Summing the active fields counts the records in use, since each one is 0 or 1.
    int sweets = 0, blocksInUse = 0;
    for (int i = 0; i < kObjectTableSize; ++i) {
        sweets += pickups[i].active;
        blocksInUse += blocks[i].active;
    }
    EXPECT_EQ(sweets, 256);
    EXPECT_EQ(blocksInUse, 256);
    // The 256th sweet is cell 255 in scan order: row 21, column 3.
    EXPECT_EQ(pickups[255].x, 3 * 32 + 16);
    EXPECT_EQ(pickups[255].y, 21 * 32 + 16);
    EXPECT_EQ(cellAt(24, 11), TileSweet);
    EXPECT_EQ(cellAt(81, 7), TileBlock);
}

}  // namespace
