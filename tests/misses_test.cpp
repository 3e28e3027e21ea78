// Hazards, the miss sequence and the game over, on the real player update.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/assets.h"
#include "game/door.h"
#include "game/floor_camera.h"
#include "game/misses.h"
#include "game/new_game.h"
#include "game/player_move.h"
#include "game/scene.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "game/wipe.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/map_fixtures.h"
#include "tests/media_fixtures.h"
#include "tests/player_fixtures.h"
#include "tests/replay_fixtures.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMissSpriteHandle = 7243;  // stageMap.tiles[243] before any rebuild
constexpr int kSheetBase = 5000;         // the look's sheet after a rebuild: cell k is 5000 + k
constexpr int kPicFirstHalf = 6100;
constexpr int kPicSecondHalf = 6101;

// Each call drains the kit's sound log, so every entry is returned only once. SetUp calls it last
// to throw away anything logged while the files were loaded.
std::vector<std::string> takeSounds() { return mediafixtures::takeSoundCalls(); }

using Sounds = std::vector<std::string>;

// A headless kit in a scratch working directory (where the save file goes), the
// starting map, and the sounds of this concern loaded from silent fixture files
// so that the kit's sound log names them.
class LifeTest : public ::testing::Test {
protected:
    // Every global these tests change is saved here first and written back in TearDown, so later
    // tests see the old values. dir_ is a member, so it already exists and is the working
    // directory here. The WAV files and the save file therefore land in the scratch directory.
    void SetUp() override {
        saved_.clock = playClock;
        saved_.camera = cameraY;
        saved_.theme = themeIndex;
        saved_.scene = scene;
        saved_.seMiss = seMiss;
        saved_.jingleMiss = jingleMiss;
        saved_.jingleGameOver = jingleGameOver;
        std::copy(std::begin(themeBgm), std::end(themeBgm), saved_.bgm.begin());
        std::copy(std::begin(themeSheets[0]), std::end(themeSheets[0]), saved_.sheet.begin());
        saved_.pics[0] = gameOverPics[0];
        saved_.pics[1] = gameOverPics[1];
        saved_.pic = gameOverPic;

        kitTestSetHeadless(1);
        ASSERT_EQ(kitInit(), 0);
        // Each file is 64 frames of 16-bit mono silence at 22050 Hz. The names written here are
        // what the sound log later reports, for example "play:miss.wav".
        for (const char* name : {"miss.wav", "missjingle.wav", "overjingle.wav", "stagebgm.wav"}) {
            ASSERT_TRUE(mediafixtures::writeWav(name, 22050, 1, 16, 64));
        }
        seMiss = kitLoadSound("miss.wav", 3);
        jingleMiss = kitLoadSound("missjingle.wav", 3);
        jingleGameOver = kitLoadSound("overjingle.wav", 3);
        const int bgm = kitLoadSound("stagebgm.wav", 3);
        // A handle of 0 or less would leave nothing for the log to name. Later expectations on
        // "stop:stagebgm.wav" depend on the bgm handle.
        ASSERT_GT(seMiss, 0);
        ASSERT_GT(bgm, 0);
        // Every theme gets the same music handle, so whichever look is current its music shows up
        // as stagebgm.wav.
        for (int& h : themeBgm) h = bgm;
        // Theme 0's sheet cell k becomes kSheetBase + k. After a rebuild, tile 243 should read
        // kSheetBase + 243.
        for (int k = 0; k < kSheetCells; ++k) themeSheets[0][k] = kSheetBase + k;
        gameOverPics[0] = kPicFirstHalf;
        gameOverPics[1] = kPicSecondHalf;

        // The reset comes before tile 243 is overwritten, so the miss sprite handle survives it.
        resetStageMapForTests();
        themeIndex = 0;
        stageMap.bgm = bgm;
        stageMap.tiles[243] = kMissSpriteHandle;
        // The wipe and the door start idle. The miss test asserts wipeActive is 0 until frame 280.
        wipeActive = wipeCounter = wipeImage = 0;
        doorActive = doorTimer = 0;
        scene = ScenePlay;
        playClock = 0;
        cameraY = 3584;
        takeSounds();
    }
    // The globals are restored and the map is reset before kitEnd. The scratch directory's
    // destructor runs after TearDown; it restores the old working directory and deletes the files.
    void TearDown() override {
        playClock = saved_.clock;
        cameraY = saved_.camera;
        themeIndex = saved_.theme;
        scene = saved_.scene;
        seMiss = saved_.seMiss;
        jingleMiss = saved_.jingleMiss;
        jingleGameOver = saved_.jingleGameOver;
        std::copy(saved_.bgm.begin(), saved_.bgm.end(), std::begin(themeBgm));
        std::copy(saved_.sheet.begin(), saved_.sheet.end(), std::begin(themeSheets[0]));
        gameOverPics[0] = saved_.pics[0];
        gameOverPics[1] = saved_.pics[1];
        gameOverPic = saved_.pic;
        wipeActive = wipeCounter = wipeImage = 0;
        doorActive = doorTimer = 0;
        resetStageMapForTests();
        kitEnd();
    }

    // Standing on the bottom floor in column 2, where the start chunk puts the player.
    static Player onBottomFloor(int lives) {
        // centreOf(2) is 80 and centreOf(122) is 3920, the centre of the cell at row 122, column
        // 2.
        Player p = standingPlayerAt(centreOf(2), centreOf(122));
        p.lives = lives;
        return p;
    }

    // This is declared before saved_ and built before SetUp runs, so the working directory changes
    // before any file is written.
    mediafixtures::ScratchDir dir_;
    struct {
        int clock, camera, theme, scene, seMiss, jingleMiss, jingleGameOver;
        std::array<int, kThemeCount> bgm;
        std::array<int, kSheetCells> sheet;
        int pics[2], pic;
    } saved_{};
};

// ---- hazards ----------------------------------------------------------------------

// A player at (120, 68) has its four probes in four different cells.
constexpr double kProbeX = 120.0, kProbeY = 68.0;
struct Cell {
    int row, col;
};
constexpr Cell kUpperLeft{1, 3}, kUpperRight{1, 4}, kLowerRight{2, 4}, kCentre{2, 3};

// Only exact "play:miss.wav" entries count, one per hazard test that fires.
int missPlaysIn(const Sounds& calls) {
    int n = 0;
    for (const std::string& c : calls) n += c == "play:miss.wav";
    return n;
}

// Timed codes are checked against the clock's phase in their cycle. For example, clock 240 + 5 is
// phase 5 of the 240-frame cycle, in 61's deadly first half. Clock 480 + 200 is phase 200, inside
// the beam window of 180..239.
TEST_F(LifeTest, TimedHazardsAndBeamsFollowTheirPhases) {
    struct Case {
        int code;
        Cell cell;
        int clock;
        bool deadly;
    };
    const std::vector<Case> cases = {
        // 61: the first half of the 240-frame cycle, 62 the second, neither at 120.
        {61, kUpperRight, 0, true},     {61, kUpperRight, 119, true},  {61, kUpperRight, 120, false},
        {61, kUpperRight, 121, false},  {61, kUpperRight, 239, false}, {61, kUpperRight, 240 + 5, true},
        {62, kUpperRight, 0, false},    {62, kUpperRight, 119, false}, {62, kUpperRight, 120, false},
        {62, kUpperRight, 121, true},   {62, kUpperRight, 239, true},
        // 63 and 64 on the 120-frame cycle, neither at 60.
        {63, kUpperRight, 0, true},     {63, kUpperRight, 59, true},   {63, kUpperRight, 60, false},
        {63, kUpperRight, 119, false},  {63, kUpperRight, 120 + 59, true},
        {64, kUpperRight, 0, false},    {64, kUpperRight, 60, false},  {64, kUpperRight, 61, true},
        {64, kUpperRight, 119, true},   {64, kUpperRight, 240 + 61, true},
        // Beams fire from 180 to 239 of the 240-frame cycle.
        {111, kCentre, 0, false},       {111, kCentre, 179, false},    {111, kCentre, 180, true},
        {111, kCentre, 239, true},      {111, kCentre, 240, false},
        {117, kCentre, 179, false},     {117, kCentre, 180, true},     {117, kCentre, 480 + 200, true},
        // The beam's emitters are tile hazards, whatever the phase; a spike likewise.
        {107, kUpperLeft, 0, true},     {113, kLowerRight, 100, true}, {73, kLowerRight, 200, true},
    };
    // Each case places one code, runs only the hazard test, and checks both the life state and the
    // miss sound. The cell is then cleared so the next case starts from an empty cell.
    for (const Case& c : cases) {
        setCell(c.cell.row, c.cell.col, c.code);
        playClock = c.clock;
        Player p = standingPlayerAt(kProbeX, kProbeY);
        testHazards(p);
        const std::string what = "code " + std::to_string(c.code) + " clock " + std::to_string(c.clock);
        EXPECT_EQ(p.lifeState, c.deadly ? LifeMiss : LifeNormal) << what;
        EXPECT_EQ(missPlaysIn(takeSounds()), c.deadly ? 1 : 0) << what;
        setCell(c.cell.row, c.cell.col, TileEmpty);
    }
}

TEST_F(LifeTest, EachHazardIsFeltOnlyAtItsOwnProbes) {
    // Clock 200: 62 and the beams are deadly; every cell the box overlaps is tried.
    playClock = 200;
    // The order of cells and names matches the order of deadlyAt in each case.
    const Cell cells[] = {kUpperLeft, kUpperRight, kLowerRight, kCentre};
    const char* names[] = {"upper left", "upper right", "lower right", "centre"};
    struct Case {
        int code;
        std::array<bool, 4> deadlyAt;  // in the order of `cells`
    };
    const std::vector<Case> cases = {
        {73, {true, false, true, false}},   // spike
        {204, {true, false, true, false}},  // the last hazard code of the table
        {62, {false, true, false, false}},  // timed hazard
        {117, {false, false, false, true}}, // beam
        {77, {false, false, false, false}}, // the door is no hazard
    };
    // Each code is tried in each of the four cells in turn. A fresh standing player each time
    // means an earlier miss cannot carry over.
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            setCell(cells[i].row, cells[i].col, c.code);
            Player p = standingPlayerAt(kProbeX, kProbeY);
            testHazards(p);
            EXPECT_EQ(p.lifeState == LifeMiss, c.deadlyAt[i]) << "code " << c.code << " at " << names[i];
            setCell(cells[i].row, cells[i].col, TileEmpty);
        }
    }
    // The spike and code 204 each hit at two cells, the timed hazard at one, the beam at one and
    // the door at none, giving 6 sounds.
    EXPECT_EQ(missPlaysIn(takeSounds()), 2 + 2 + 1 + 1);
}

// At clock 200, code 62 and beam 111 are both live.
TEST_F(LifeTest, SeveralHazardsAtOnceSoundEachButMakeOneMiss) {
    playClock = 200;
    setCell(kUpperLeft.row, kUpperLeft.col, 74);
    setCell(kLowerRight.row, kLowerRight.col, 73);  // the same test as the upper left: one sound
    setCell(kUpperRight.row, kUpperRight.col, 62);
    setCell(kCentre.row, kCentre.col, 111);
    Player p = standingPlayerAt(kProbeX, kProbeY);
    testHazards(p);
    EXPECT_EQ(p.lifeState, LifeMiss);
    // There are three sounds: one for the spike test, which covers both spike cells, one for the
    // timed hazard and one for the beam. The player still has a single miss.
    EXPECT_EQ(missPlaysIn(takeSounds()), 3);
}

// x 40 lies in column 1 (32..63), left of the clamp line at 48.
TEST_F(LifeTest, AHitStartsTheMissInTheSameUpdateAndTheClampStillRuns) {
    // Left of the clamp line with no wall to push it out, a spike under the
    // upper-left probe.
    Player p = standingPlayerAt(40.0, centreOf(122));
    // Emptying column 0 of row 122 removes the wall that would otherwise push the player out
    // before the clamp.
    setCell(122, 0, TileEmpty);
    setCell(122, 1, 74);
    PadHold pad{};
    updatePlayer(p, pad);
    EXPECT_EQ(p.lifeState, LifeMiss);
    EXPECT_EQ(p.lifeTimer, 1) << "miss frame 1 runs in the hit's own update";
    EXPECT_EQ(p.x, 48.0) << "the clamp after the hazard test still runs";
    EXPECT_EQ(p.sprite, kMissSpriteHandle);
    // The order is fixed: the miss sound first, then the stage music stops.
    EXPECT_EQ(takeSounds(), (Sounds{"play:miss.wav", "stop:stagebgm.wav"}));
}

// ---- the miss -----------------------------------------------------------------------

TEST_F(LifeTest, MissScriptFreezesHopsWipesAndRestartsWithOneLifeLess) {
    // The player starts on the bottom floor with three lives, already in the miss state as an
    // enemy's touch leaves it.
    Player p = onBottomFloor(3);
    p.lifeState = LifeMiss;  // as an enemy's touch leaves it
    p.vy = 0.0;
    const double x0 = p.x, y0 = p.y;
    PadHold pad{};
    pad.right = 5;  // held all through: a miss does not move the player
    pad.jump = 1;
    std::map<int, Sounds> sounds;
    std::map<int, Player> after;
    // 300 updates cover the whole miss: a freeze until frame 59, the hop from 60, the wipe from
    // 280, and the rebuild at 300. Each frame's player copy and sounds are kept for the checks
    // after the loop.
    for (int frame = 1; frame <= 300; ++frame) {
        updatePlayer(p, pad);
        after[frame] = p;
        Sounds s = takeSounds();
        if (!s.empty()) sounds[frame] = s;
        // The wipe flag rises at frame 280 and stays up until the rebuild. The counter remains 0
        // throughout.
        if (frame < 280) {
            ASSERT_EQ(wipeActive, 0) << "frame " << frame;
        } else if (frame < 300) {
            ASSERT_EQ(wipeActive, 1) << "frame " << frame;
            ASSERT_EQ(wipeCounter, 0) << "the miss leaves the wipe's counter alone";
        }
    }
    // Music stopped at the hit, the jingle at the hop, the same look's music from the top at the rebuild.
    EXPECT_EQ(sounds, (std::map<int, Sounds>{{1, {"stop:stagebgm.wav"}},
                                              {60, {"play:missjingle.wav"}},
                                              {300, {"stop:stagebgm.wav", "play:stagebgm.wav"}}}));

    struct Row {
        int frame;
        int lifeTimer;
        double dy;  // y - y0
        int jumpState;
    };
    // The hop rises 10, 9, 9 and then 8 pixels in its first four frames. The rows for frames 279
    // and 299 take dy from the run itself, so only the other fields are checked there.
    const std::vector<Row> rows = {
        {1, 1, 0, Grounded},    {59, 59, 0, Grounded},   {60, 60, -10, MissHop},
        {61, 61, -19, MissHop}, {62, 62, -28, MissHop},  {63, 63, -36, MissHop},
        {279, 279, after[279].y - y0, MissHop},          {299, 299, after[299].y - y0, MissHop},
    };
    for (const Row& r : rows) {
        const Player& q = after[r.frame];
        EXPECT_EQ(q.lifeState, LifeMiss) << "frame " << r.frame;
        EXPECT_EQ(q.lifeTimer, r.lifeTimer) << "frame " << r.frame;
        EXPECT_EQ(q.y - y0, r.dy) << "frame " << r.frame;
        EXPECT_EQ(q.jumpState, r.jumpState) << "frame " << r.frame;
        EXPECT_EQ(q.x, x0) << "frame " << r.frame;
        EXPECT_EQ(q.sprite, kMissSpriteHandle) << "frame " << r.frame;
        EXPECT_EQ(q.lives, 3) << "frame " << r.frame;
    }
    // The hop goes through the floor and off the map, falling at 10 pixels a frame.
    EXPECT_GT(after[299].y, kMapHeight * 32.0);
    // vy is -10 while y grows by 10 each frame, so a negative vy moves the player down the map.
    EXPECT_EQ(after[299].vy, -10.0);
    EXPECT_EQ(after[299].y - after[298].y, 10.0);

    // Frame 300: rebuilt at the current floor's slot, restarted on its start cell.
    EXPECT_EQ(p.lifeState, LifeNormal);
    EXPECT_EQ(p.lifeTimer, 0);
    EXPECT_EQ(p.lives, 2);
    EXPECT_EQ(p.jumpState, Grounded);
    EXPECT_EQ(p.x, centreOf(2));
    EXPECT_EQ(p.y, centreOf(122));
    EXPECT_EQ(p.vy, -10.0) << "the stage start keeps the hop's last speed";
    // The slot for floor 0 gets a start marker at its top row, column 0.
    EXPECT_EQ(cellAt(slotTopRow(0), 0), StartMarker);
    EXPECT_EQ(cameraY, 9999);
    EXPECT_EQ(stageMap.tiles[243], kSheetBase + 243) << "the look's sheet again";
}

// With lifeTimer at 299, a single runMissStep reaches frame 300 and rebuilds at once.
TEST_F(LifeTest, MissRestartsInTheSlotOfTheCurrentFloor) {
    Player p = onBottomFloor(2);
    p.floor = 27;  // slot 7
    p.lifeState = LifeMiss;
    p.lifeTimer = 299;
    runMissStep(p);
    EXPECT_EQ(p.lives, 1);
    EXPECT_EQ(p.lifeState, LifeNormal);
    EXPECT_EQ(cellAt(slotTopRow(7), 0), StartMarker);
    // The player restarts on the start cell, five rows below the top row of slot 7.
    EXPECT_EQ(p.y, centreOf(slotTopRow(7) + 5));
    EXPECT_EQ(p.floor, 27);
}

// With one life left, frame 279 turns into the game over instead of the wipe at 280. No life is
// spent, so lives stays 1 to the end.
TEST_F(LifeTest, LastLifeTurnsIntoTheGameOverAtFrame279WithoutWipeOrRebuild) {
    Player p = onBottomFloor(1);
    p.lifeState = LifeMiss;
    p.floor = 4;
    p.bestFloor = 2;
    p.score = 700;
    p.hiScore = 900;
    PadHold pad{};
    std::map<int, Sounds> sounds;
    double yAtTurn = 0.0;
    // 678 updates take the game over from its frame 1 (miss frame 279) to its frame 400 (678 −
    // 278), when the scene changes to loading.
    for (int frame = 1; frame <= 678; ++frame) {
        updatePlayer(p, pad);
        Sounds s = takeSounds();
        if (!s.empty()) sounds[frame] = s;
        ASSERT_EQ(wipeActive, 0) << "frame " << frame;
        ASSERT_EQ(p.lives, 1) << "frame " << frame;
        if (frame < 279) {
            ASSERT_EQ(p.lifeState, LifeMiss) << "frame " << frame;
        } else {
            ASSERT_EQ(p.lifeState, LifeGameOver) << "frame " << frame;
            // At frame 279 the timer reads 279 − 278 = 1. At frame 678 it reads 400.
            ASSERT_EQ(p.lifeTimer, frame - 278) << "game-over frame 1 is miss frame 279";
        }
        if (frame == 279) yAtTurn = p.y;
        if (frame > 279) {
            ASSERT_EQ(p.y, yAtTurn) << "the hop ends with the miss";
        }
        if (frame < 678) {
            ASSERT_EQ(scene, ScenePlay) << "frame " << frame;
        }
        // The save file is still absent one frame before the game over ends.
        if (frame == 677) {
            EXPECT_FALSE(fs::exists(kSaveFileName));
        }
    }
    EXPECT_EQ(sounds, (std::map<int, Sounds>{{1, {"stop:stagebgm.wav"}},
                                              {60, {"play:missjingle.wav"}},
                                              {279, {"play:overjingle.wav"}}}))
        << "no rebuild, and the music stays stopped";
    EXPECT_EQ(scene, SceneLoad) << "677 frames after the hit";
    // Floor 4 beats the stored best of 2. A score of 700 does not beat the high score of 900, so
    // hiScore stays 900.
    EXPECT_EQ(p.bestFloor, 4);
    EXPECT_EQ(p.hiScore, 900);
    Player read{};
    // The save file is read from the scratch working directory and holds the raised records.
    readSaveFile(read);
    EXPECT_EQ(read.bestFloor, 4);
    EXPECT_EQ(read.hiScore, 900);
}

// ---- the game over ------------------------------------------------------------------

TEST_F(LifeTest, GameOverPictureBlinksInHalvesOfSixteenFrames) {
    // Each half lasts 16 frames, so the picture follows (n / 16) % 2. For example, 399 / 16 is 24,
    // even, so the first half shows; 400 / 16 is 25, odd, so the second half shows.
    const std::vector<std::pair<int, int>> cases = {
        {1, kPicFirstHalf},   {15, kPicFirstHalf},  {16, kPicSecondHalf}, {31, kPicSecondHalf},
        {32, kPicFirstHalf},  {47, kPicFirstHalf},  {48, kPicSecondHalf}, {399, kPicFirstHalf},
        {400, kPicSecondHalf},
    };
    for (const auto& [n, pic] : cases) {
        Player p = onBottomFloor(1);
        p.lifeState = LifeGameOver;
        // Each case starts one frame before n, so a single step lands on frame n.
        p.lifeTimer = n - 1;
        // Clearing the picture first means a value left by an earlier case cannot pass the check.
        gameOverPic = 0;
        runGameOverStep(p);
        EXPECT_EQ(p.lifeTimer, n);
        EXPECT_EQ(gameOverPic, pic) << "frame " << n;
        // The game-over jingle plays only on frame 1.
        EXPECT_EQ(takeSounds(), n == 1 ? Sounds{"play:overjingle.wav"} : Sounds{}) << "frame " << n;
    }
}

TEST_F(LifeTest, RecordsAreSettledAtFrame399) {
    struct Case {
        const char* what;
        int floor, overflow, score;
        int bestFloor, hiScore;          // before
        int wantBestFloor, wantHiScore;  // from frame 399 on
    };
    const std::vector<Case> cases = {
        {"both raised", 12, 0, 5000, 10, 3000, 12, 5000},
        {"equal values stay", 10, 0, 3000, 10, 3000, 10, 3000},
        {"lower values do not count", 5, 0, 100, 10, 3000, 10, 3000},
        {"a stored -1 is raised by floor 0", 0, 0, 0, -1, -1, 0, 0},
        {"past 9999 floors record 9999", 3, 1, 0, 50, 0, 9999, 0},
        {"past 9999 with a higher stored best", 3, 1, 0, 12000, 0, 12000, 0},
    };
    // Each case starts at 396 and steps three times. At 398 an overflowed floor becomes 9999; at
    // 399 the records are raised. No save file exists yet.
    for (const Case& c : cases) {
        Player p = onBottomFloor(1);
        p.lifeState = LifeGameOver;
        p.lifeTimer = 396;
        p.floor = c.floor;
        p.floorOverflow = c.overflow;
        p.score = c.score;
        p.bestFloor = c.bestFloor;
        p.hiScore = c.hiScore;
        runGameOverStep(p);  // 397
        EXPECT_EQ(p.floor, c.floor) << c.what;
        runGameOverStep(p);  // 398
        EXPECT_EQ(p.floor, c.overflow ? 9999 : c.floor) << c.what;
        EXPECT_EQ(p.bestFloor, c.bestFloor) << c.what << ": the old records show until 399";
        EXPECT_EQ(p.hiScore, c.hiScore) << c.what;
        runGameOverStep(p);  // 399
        EXPECT_EQ(p.bestFloor, c.wantBestFloor) << c.what;
        EXPECT_EQ(p.hiScore, c.wantHiScore) << c.what;
        EXPECT_EQ(scene, ScenePlay) << c.what;
        EXPECT_FALSE(fs::exists(kSaveFileName)) << c.what;
    }
}

// If the file is missing the stream fails, and the iterator range gives an empty vector.
std::vector<unsigned char> saveFileBytes() {
    std::ifstream in(kSaveFileName, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// At 399 the best floor rises from 7 to 0x0123 and the high score from 5 to 0x00abcdef. At 400
// both are saved.
TEST_F(LifeTest, SaveFileIsWrittenAtFrame400ThenTheGameGoesBackToLoading) {
    Player p = onBottomFloor(1);
    p.lifeState = LifeGameOver;
    p.lifeTimer = 398;
    p.floor = 0x0123;
    p.bestFloor = 7;
    p.score = 0x00abcdef;
    p.hiScore = 5;
    runGameOverStep(p);  // 399: the records rise
    EXPECT_FALSE(fs::exists(kSaveFileName));
    EXPECT_EQ(scene, ScenePlay);
    runGameOverStep(p);  // 400
    EXPECT_EQ(scene, SceneLoad);
    // The file holds two four-byte little-endian values: 0x0123 as 23 01 00 00, then 0x00abcdef as
    // ef cd ab 00.
    EXPECT_EQ(saveFileBytes(), (std::vector<unsigned char>{0x23, 0x01, 0, 0, 0xef, 0xcd, 0xab, 0}));
}

TEST_F(LifeTest, UnwritableSaveFileStillEndsTheGameOver) {
    fs::create_directory(kSaveFileName);  // nothing can replace a directory
    Player p = onBottomFloor(1);
    p.lifeState = LifeGameOver;
    // At 399, one step reaches frame 400, where the save is attempted.
    p.lifeTimer = 399;
    runGameOverStep(p);
    EXPECT_EQ(scene, SceneLoad);
    // The failed write leaves the directory untouched, but the scene still goes back to loading.
    EXPECT_TRUE(fs::is_directory(kSaveFileName));
}

// ---- a whole game ----------------------------------------------------------------------

using replayfixtures::field;

// The search restarts one character past each match, so overlapping matches are counted too.
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(WholeGame, ThreeMissesOnSpikesEndTheGameWriteTheSaveFileAndReachTheTitle) {
    // The bottom row is never rebuilt: a start cell and spikes there come back after
    // every miss, and that start, the last in the map, is the one the player takes.
    // The shaft above is empty; the rebuilds draw chunk 0 (sweets and platforms only).
    mediafixtures::ScratchDir dir;
    // The replay writes its files into this directory, so it must exist.
    ASSERT_FALSE(dir.path().empty());
    // The links make the real Image and Sound folders reachable under the scratch directory given
    // to --assets.
    fs::create_directory_symlink(fs::path(KESTUNE_RUN_DIR) / "Image", "Image");
    fs::create_directory_symlink(fs::path(KESTUNE_RUN_DIR) / "Sound", "Sound");
    {
        // Records from an earlier run: a best floor of -1 and a high score of -7.
        std::ofstream save(kSaveFileName, std::ios::binary);
        save.write("\xff\xff\xff\xff\xf9\xff\xff\xff", 8);
    }
    {
        std::ofstream map("spikes.map");
        for (int r = 0; r < kMapHeight; ++r) {
            for (int c = 0; c < kMapWidth; ++c) {
                int code = TileEmpty;
                // Slot markers sit in column 0 at rows 3, 9, … 117, that is rows 3 + 6k for k from
                // 0 to 19. All other column-0 cells are left wall.
                if (c == 0) code = (r >= 3 && r <= 117 && (r - 3) % 6 == 0) ? SlotMarker : TileLeftWall;
                if (c == 11) code = TileRightWall;
                if (r == 0) code = c == 0 || c == 11 ? TileCorner : TileCeiling;
                if (r == 1 && c == 6) code = TileDoorTop;
                if (r == 2 && c == 6) code = TileDoor;
                if (r >= 117 && r <= 122) code = startChunk[r - 117][c];
                if (r == 117 && c == 0) code = StartMarker;
                // The bottom row holds the player start at column 2 and a spike at column 4, so
                // walking right reaches the spike.
                if (r == 123) code = c == 0 || c == 11 ? TileCorner : TileEmpty;
                if (r == 123 && c == 2) code = PlayerStart;
                if (r == 123 && c == 4) code = TileSpikeUp;
                map << code << (c == 11 ? '\n' : ' ');
            }
        }
    }
    std::ofstream("walk.pads") << "5 0\n2 0x10   # start\n4000 0x4   # then hold right\n";
    // The list has 3 × 19 = 57 entries, all chunk 0.
    std::string chunks = "0";
    for (int i = 1; i < 3 * 19; ++i) chunks += ",0";

    const int frames = 1500;
    const std::string cmd = std::string(KESTUNE_REPLAY_EXE) + " --assets " + dir.path() +
                            " --frames " + std::to_string(frames) +
                            " --seed 9 --pads walk.pads --map spikes.map --chunks " + chunks +
                            " --trace trace.txt";
    ASSERT_EQ(replayfixtures::run(cmd), 0);

    const std::vector<std::string> lines = replayfixtures::readLines("trace.txt");
    // The trace has one line per frame.
    ASSERT_EQ(lines.size(), static_cast<size_t>(frames));

    // Walk the trace: the lives, the life states and the scenes, as they change.
    std::vector<std::string> lives, lifeStates, scenes;
    std::string sounds;
    int wipeStarts = 0, loadFrame = 0;
    std::string prevWipe = "0";
    // Scenes, lives and life states are recorded only when they change. Lives and life states are
    // taken only on lines whose scene is "100". loadFrame is the 1-based frame of the first line
    // in scene "0".
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const std::string sc = field(l, "scene");
        if (scenes.empty() || scenes.back() != sc) scenes.push_back(sc);
        if (sc == "100") {
            const std::string lv = field(l, "lives"), ls = field(l, "lifeState");
            if (lives.empty() || lives.back() != lv) lives.push_back(lv);
            if (lifeStates.empty() || lifeStates.back() != ls) lifeStates.push_back(ls);
        }
        if (sc == "0" && loadFrame == 0) loadFrame = static_cast<int>(i) + 1;
        const std::string w = field(l, "wipeActive");
        // This counts rising edges of wipeActive, so a wipe that spans many frames counts once.
        wipeStarts += prevWipe == "0" && w == "1";
        prevWipe = w;
        sounds += field(l, "sounds") + ",";
    }
    EXPECT_EQ(lives, (std::vector<std::string>{"3", "2", "1"}));
    // Each of the three misses goes 0 to 1. The first two return to 0 through a rebuild; the third
    // turns into 2, the game over.
    EXPECT_EQ(lifeStates, (std::vector<std::string>{"0", "1", "0", "1", "0", "1", "2"}));
    // Title, new game, play, and back through loading to the title, which stays.
    EXPECT_EQ(scenes, (std::vector<std::string>{"1", "10", "99", "100", "0", "1", "10"}));
    EXPECT_EQ(wipeStarts, 2) << "the last miss turns into the game over without a wipe";
    EXPECT_EQ(count(sounds, "play:SE/Miss.wav"), 3);
    EXPECT_EQ(count(sounds, "play:SE/MissJingle.wav"), 3);
    EXPECT_EQ(count(sounds, "play:SE/GameOverJingle.wav"), 1);
    EXPECT_GE(count(sounds, "play:BGM/Title.wav"), 2) << "the title's music again";

    // The frame that ends the game over still plays; its records were raised at 399.
    ASSERT_GT(loadFrame, 1);
    // This is the first line in scene "0". That frame still ran the game over's step 400.
    const std::string& last = lines[static_cast<size_t>(loadFrame - 1)];
    EXPECT_EQ(field(last, "lifeState"), "2");
    EXPECT_EQ(field(last, "lifeTimer"), "400");
    EXPECT_EQ(field(last, "bestFloor"), "0");
    EXPECT_EQ(field(last, "hiScore"), "0");
    // Two lines earlier the timer reads 398, before the records are raised at 399. The -1 and -7
    // read from the file are then raised to 0 by floor 0 and score 0.
    EXPECT_EQ(field(lines[static_cast<size_t>(loadFrame - 3)], "bestFloor"), "-1")
        << "the records read from the file show until frame 399";
    EXPECT_EQ(field(lines[static_cast<size_t>(loadFrame - 3)], "hiScore"), "-7");
    // The saved records of 0 and 0 are written as eight zero bytes.
    EXPECT_EQ(saveFileBytes(), std::vector<unsigned char>(8, 0));
}

}  // namespace
