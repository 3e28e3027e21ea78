// The stage map: its starting grid, bounded access and the building of a stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/assets.h"
#include "game/player.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/kit_random.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/media_fixtures.h"

namespace {

constexpr int kCells = kMapWidth * kMapHeight;

// The grid as it stood before main ran: the global must hold its starting value
// without any code of the game having filled it.
const std::vector<int> gridBeforeMain(stageMap.cells, stageMap.cells + kCells);

int at(const std::vector<int>& g, int r, int c) { return g[r * kMapWidth + c]; }

// The starting grid, described row by row.
int expectedStartCell(int r, int c) {
    if (r == 0) return (c == 0 || c == 11) ? 15 : 2;
    if (r == 123) return (c == 0 || c == 11) ? 15 : 1;
    if (c == 0) return (r >= 3 && r <= 117 && (r - 3) % 6 == 0) ? 999 : 4;
    if (c == 11) return 3;
    if (c == 6 && r == 1) return 80;
    if (c == 6 && r == 2) return 77;
    return 0;
}

void expectStartGrid(const std::vector<int>& g) {
    for (int r = 0; r < kMapHeight; ++r) {
        for (int c = 0; c < kMapWidth; ++c) {
            ASSERT_EQ(at(g, r, c), expectedStartCell(r, c)) << "row " << r << " column " << c;
        }
    }
}

std::vector<int> grid() { return std::vector<int>(stageMap.cells, stageMap.cells + kCells); }

// The slot's six rows as they should read after pasting `chunk` (its top-left
// value replaced by the marker).
void expectSlot(int slot, const Chunk& chunk, int marker, const std::string& what) {
    const int top = slotTopRow(slot);
    EXPECT_EQ(cellAt(top, 0), marker) << what << ": marker of slot " << slot;
    for (int i = 0; i < kChunkRows; ++i) {
        for (int j = 0; j < kMapWidth; ++j) {
            if (i == 0 && j == 0) continue;
            ASSERT_EQ(cellAt(top + i, j), chunk[i][j])
                << what << ": slot " << slot << " row " << i << " column " << j;
        }
    }
}

class StageMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetStageMapForTests();
        themeIndex = 0;
        for (int look = 0; look < kThemeCount; ++look) {
            backgrounds[look] = 500 + look;
            themeBgm[look] = 0;
            for (int k = 0; k < kSheetCells; ++k) themeSheets[look][k] = 1000 * (look + 1) + k;
        }
        player = Player{};
    }
    void TearDown() override { resetStageMapForTests(); }

    // Scripts the draws from the top slot down and builds.
    void buildWith(const std::vector<int>& draws) {
        setChunkDrawScriptForTests(draws.data(), static_cast<int>(draws.size()));
        buildStage(player);
        setChunkDrawScriptForTests(nullptr, 0);
    }

    Player player{};
};

TEST(StageMapStart, GridHoldsItsStartingValueBeforeMain) {
    expectStartGrid(gridBeforeMain);
    EXPECT_EQ(stageMap.width, 12);
    EXPECT_EQ(stageMap.height, 124);
}

TEST_F(StageMapTest, ResetRestoresTheStartingGridAndLook) {
    setCell(50, 5, 81);
    stageMap.bgm = 7;
    stageMap.tiles[3] = 9;
    resetStageMapForTests();
    expectStartGrid(grid());
    EXPECT_EQ(stageMap.bgm, 0);
    EXPECT_EQ(stageMap.tiles[3], 0);
}

TEST_F(StageMapTest, CellAccessIsBounded) {
    setCell(0, 0, 42);
    setCell(123, 11, 43);
    EXPECT_EQ(cellAt(0, 0), 42);
    EXPECT_EQ(cellAt(123, 11), 43);
    EXPECT_EQ(stageMap.cells[123 * 12 + 11], 43);
    // Outside the grid reads as solid wall and writes go nowhere.
    const std::vector<int> before = grid();
    for (auto [r, c] : {std::pair{-1, 0}, {124, 0}, {0, -1}, {0, 12}, {-1000, 5}, {5, 1000}}) {
        EXPECT_EQ(cellAt(r, c), TileLeftWall) << r << "," << c;
        EXPECT_EQ(tileAttributes(cellAt(r, c)).solid, 1);
        setCell(r, c, 99);
    }
    EXPECT_EQ(grid(), before);
}

TEST_F(StageMapTest, FirstBuildPutsTheStartInSlotZeroAndDrawsFromTheTopDown) {
    std::vector<int> draws;
    for (int i = 0; i < 19; ++i) draws.push_back((i * 7 + 3) % kChunkCount);
    buildWith(draws);

    expectSlot(0, startChunk, StartMarker, "start");
    EXPECT_EQ(cellAt(122, 2), PlayerStart);
    for (int slot = 19, i = 0; slot >= 1; --slot, ++i) {
        expectSlot(slot, chunkTable[draws[i]], SlotFilled, "draw " + std::to_string(i));
    }
}

TEST_F(StageMapTest, BuildAtFloorSevenMarksSlotsBelowAsNeverCounted) {
    std::vector<int> draws;
    for (int i = 0; i < 19; ++i) draws.push_back(100 - 5 * i);
    player.floor = 7;
    buildWith(draws);

    int i = 0;
    for (int slot = 19; slot >= 8; --slot) expectSlot(slot, chunkTable[draws[i++]], SlotFilled, "above");
    expectSlot(7, startChunk, StartMarker, "start");
    EXPECT_EQ(cellAt(80, 2), PlayerStart);
    for (int slot = 6; slot >= 0; --slot) expectSlot(slot, chunkTable[draws[i++]], SlotMarker, "below");
}

TEST_F(StageMapTest, FloorCountsWrapOntoTheTwentySlots) {
    for (int floor : {20, 40, 27}) {
        resetStageMapForTests();
        player.floor = floor;
        buildWith(std::vector<int>(19, 1));
        const int slot = floor % 20;
        expectSlot(slot, startChunk, StartMarker, "floor " + std::to_string(floor));
        for (int s = 0; s < 20; ++s) {
            if (s == slot) continue;
            expectSlot(s, chunkTable[1], s > slot ? SlotFilled : SlotMarker, "floor " + std::to_string(floor));
        }
    }
}

TEST_F(StageMapTest, EveryBuildRedrawsCountedAndFilledSlots) {
    buildWith(std::vector<int>(19, 5));
    // Some floors counted, one block broken: a rebuild draws every slot afresh.
    setCell(slotTopRow(1), 0, SlotCounted);
    setCell(slotTopRow(2), 0, SlotCounted);
    setCell(slotTopRow(5) + 3, 4, 0);
    std::vector<int> draws;
    for (int i = 0; i < 19; ++i) draws.push_back(10 + i);
    buildWith(draws);
    for (int slot = 19, i = 0; slot >= 1; --slot, ++i) {
        expectSlot(slot, chunkTable[draws[i]], SlotFilled, "rebuild");
    }
    expectSlot(0, startChunk, StartMarker, "rebuild start");
}

TEST_F(StageMapTest, AnUncountedOldStartSlotAboveIsKept) {
    player.floor = 7;
    buildWith(std::vector<int>(19, 2));
    // The old game changed its start slot, then a new game begins at floor 0.
    setCell(slotTopRow(7) + 2, 5, 0);
    const std::vector<int> before = grid();

    player.floor = 0;
    std::vector<int> draws;
    for (int i = 0; i < 18; ++i) draws.push_back(30 + i);
    buildWith(draws);

    const int top = slotTopRow(7);
    for (int r = top; r < top + kChunkRows; ++r) {
        for (int c = 0; c < kMapWidth; ++c) {
            ASSERT_EQ(cellAt(r, c), at(before, r, c)) << "kept slot row " << r << " column " << c;
        }
    }
    EXPECT_EQ(cellAt(top, 0), StartMarker);
    EXPECT_EQ(cellAt(top + 2, 5), 0);
    int i = 0;
    for (int slot = 19; slot >= 1; --slot) {
        if (slot == 7) continue;
        expectSlot(slot, chunkTable[draws[i++]], SlotFilled, "around the kept slot");
    }
    expectSlot(0, startChunk, StartMarker, "new start");
    EXPECT_EQ(cellAt(80, 2), PlayerStart);
    EXPECT_EQ(cellAt(122, 2), PlayerStart);
}

TEST_F(StageMapTest, DoorRowsCeilingAndBottomFloorAreNeverTouched) {
    // Rows outside the slots carry whatever the last stage start made of them.
    for (int c = 0; c < kMapWidth; ++c) {
        for (int r : {0, 1, 2, 123}) setCell(r, c, 20 + c + r);
    }
    const std::vector<int> before = grid();
    for (int floor : {0, 19, 7}) {
        player.floor = floor;
        buildStage(player);
        for (int c = 0; c < kMapWidth; ++c) {
            for (int r : {0, 1, 2, 123}) {
                ASSERT_EQ(cellAt(r, c), at(before, r, c)) << "floor " << floor << " row " << r;
            }
        }
    }
}

TEST_F(StageMapTest, OnlyTheTwentyMarkerCellsEverHoldMarkers) {
    for (int floor : {0, 13, 19, 0}) {
        player.floor = floor;
        buildStage(player);
        for (int r = 0; r < kMapHeight; ++r) {
            for (int c = 0; c < kMapWidth; ++c) {
                const bool markerCell = c == 0 && r >= 3 && r <= 117 && (r - 3) % 6 == 0;
                EXPECT_EQ(isSlotMarker(cellAt(r, c)), markerCell) << "row " << r << " column " << c;
                EXPECT_NE(cellAt(r, c), StartRequest);
            }
        }
    }
}

TEST_F(StageMapTest, BuildAppliesTheCurrentLook) {
    themeIndex = 3;
    themeBgm[3] = 0;
    buildStage(player);
    EXPECT_EQ(stageMap.background, 503);
    EXPECT_EQ(stageMap.tiles[0], 4000);
    EXPECT_EQ(stageMap.tiles[255], 4255);
    EXPECT_EQ(stageMap.bgm, themeBgm[3]);

    // A look forced for the next build becomes the current look.
    setThemeOverrideForNextBuildForTests(6);
    buildStage(player);
    EXPECT_EQ(themeIndex, 6);
    EXPECT_EQ(stageMap.background, 506);
    EXPECT_EQ(stageMap.tiles[17], 7017);
    themeIndex = 2;
    buildStage(player);
    EXPECT_EQ(stageMap.background, 502);
}

TEST_F(StageMapTest, MapOverrideReplacesTheGridAfterTheNextBuildOnly) {
    std::vector<int> fixture(kCells, 0);
    for (int i = 0; i < kCells; ++i) fixture[i] = i % 7;
    setMapOverrideForNextBuildForTests(fixture.data());
    fixture[0] = 99;  // the hook keeps its own copy
    buildStage(player);
    EXPECT_EQ(cellAt(0, 0), 0);
    EXPECT_EQ(cellAt(5, 3), (5 * 12 + 3) % 7);

    resetStageMapForTests();
    buildStage(player);
    expectSlot(0, startChunk, StartMarker, "no override");
}

TEST_F(StageMapTest, DrawScriptRunsAcrossBuildsThenOneRandomDrawPerSlotFromTheTop) {
    // The generator's next numbers, known in advance.
    kitTestSetSeed(77);
    std::vector<int> random;
    for (int i = 0; i < 14; ++i) random.push_back(kitRandom(kChunkCount - 1));
    kitTestSetSeed(77);

    std::vector<int> draws(25);
    for (int i = 0; i < 25; ++i) draws[i] = i;
    setChunkDrawScriptForTests(draws.data(), 25);
    player.floor = 6;
    buildStage(player);
    buildStage(player);
    // The second build took scripted draws 19..24 for slots 19..14, then one
    // random draw for each further slot, skipping the start slot.
    for (int slot = 19, i = 19; slot >= 14; --slot, ++i) expectSlot(slot, chunkTable[i], SlotFilled, "scripted");
    int i = 0;
    for (int slot = 13; slot >= 0; --slot) {
        if (slot == 6) continue;
        expectSlot(slot, chunkTable[random[i++]], slot > 6 ? SlotFilled : SlotMarker, "random");
    }
    EXPECT_EQ(kitRandom(kChunkCount - 1), random[13]) << "more draws than refilled slots";
}

TEST_F(StageMapTest, MusicStopsAndRestartsLoopingAtEveryBuild) {
    mediafixtures::ScratchDir dir;
    // 0.1 s each: six frames on the headless frame clock.
    ASSERT_TRUE(mediafixtures::writeWav("Sound/BGM/Grass.wav", 8000, 1, 16, 800));
    ASSERT_TRUE(mediafixtures::writeWav("Sound/BGM/Cake.wav", 8000, 1, 16, 800));
    kitTestSetHeadless(1);
    ASSERT_EQ(kitInit(), 0);
    themeBgm[0] = kitLoadSound("Sound/BGM/Grass.wav", 3);
    themeBgm[1] = kitLoadSound("Sound/BGM/Cake.wav", 3);
    ASSERT_GT(themeBgm[0], 0);
    ASSERT_GT(themeBgm[1], 0);
    kitTestTakeSoundLog();

    // First build of the run: nothing to stop yet.
    buildStage(player);
    EXPECT_STREQ(kitTestTakeSoundLog(), "play:BGM/Grass.wav");
    EXPECT_EQ(stageMap.bgm, themeBgm[0]);
    // A rebuild on the same look (the restart after a miss) starts it again.
    buildStage(player);
    EXPECT_STREQ(kitTestTakeSoundLog(), "stop:BGM/Grass.wav,play:BGM/Grass.wav");
    // A new look stops the old music and plays its own.
    themeIndex = 1;
    buildStage(player);
    EXPECT_STREQ(kitTestTakeSoundLog(), "stop:BGM/Grass.wav,play:BGM/Cake.wav");
    EXPECT_EQ(stageMap.bgm, themeBgm[1]);

    // It loops: long after its length it still plays; the old music is silent.
    for (int i = 0; i < 30; ++i) kitPresent();
    EXPECT_EQ(kitIsSoundPlaying(themeBgm[1]), 1);
    EXPECT_EQ(kitIsSoundPlaying(themeBgm[0]), 0);

    kitEnd();
    themeBgm[0] = themeBgm[1] = 0;
    stageMap.bgm = 0;
}

}  // namespace
