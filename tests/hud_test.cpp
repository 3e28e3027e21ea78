// The pause menu's rules and the head-up display's drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/game_main.h"
#include "game/hud.h"
#include "game/misses.h"
#include "game/scene.h"
#include "game/stage_map.h"
#include "game/wipe.h"
#include "kit/internal.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "kit/kit_text.h"
#include "tests/media_fixtures.h"

namespace {

// Size of the back buffer that frame() checks; the play field is the left 384 columns and the
// status panel the remaining 128.
constexpr int kW = 512;
constexpr int kH = 384;

// Every handle global the menu and the display use, saved and put back, so the
// tests leave the process as they found it.
struct SavedHandles {
    // These initialisers read each global when the fixture object is built, before SetUp replaces
    // them. restore writes them back, scene and panel tile 15 included.
    int pause = sePause, cancel = seCancel, select = seSelect, ok = seOk, jingle = jingleMiss;
    int small = fontHudSmall, floorFont = fontHudFloor, title = fontMenuTitle, item = fontMenuItem;
    int dimmer = dimmerPicture, gameOver = gameOverPic, tile = stageMap.tiles[15];
    int savedScene = scene;
    void restore() const {
        sePause = pause;
        seCancel = cancel;
        seSelect = select;
        seOk = ok;
        jingleMiss = jingle;
        fontHudSmall = small;
        fontHudFloor = floorFont;
        fontMenuTitle = title;
        fontMenuItem = item;
        dimmerPicture = dimmer;
        gameOverPic = gameOver;
        stageMap.tiles[15] = tile;
        scene = savedScene;
    }
};

// A headless kit with the menu's five sounds made from fixture files.
class PauseMenuTest : public ::testing::Test {
protected:
    // Writes the five fixture files under relative Sound/SE paths and loads them; the sound log
    // then names them as SE/Pose.wav and so on. A handle of zero or less stops the test.
    void SetUp() override {
        for (const char* name : {"Pose", "Cancel", "Select", "OK", "MissJingle"}) {
            ASSERT_TRUE(mediafixtures::writeWav(std::string("Sound/SE/") + name + ".wav", 8000, 1,
                                                16, 800));
        }
        kitTestSetHeadless(1);
        ASSERT_EQ(kitInit(), 0);
        sePause = kitLoadSound("Sound/SE/Pose.wav", 3);
        seCancel = kitLoadSound("Sound/SE/Cancel.wav", 3);
        seSelect = kitLoadSound("Sound/SE/Select.wav", 3);
        seOk = kitLoadSound("Sound/SE/OK.wav", 3);
        jingleMiss = kitLoadSound("Sound/SE/MissJingle.wav", 3);
        for (int h : {sePause, seCancel, seSelect, seOk, jingleMiss}) ASSERT_GT(h, 0);
        // Drains the log so the loads are not part of any expected log.
        kitTestTakeSoundLog();
    }
    void TearDown() override {
        kitEnd();
        saved_.restore();
    }

    // A player in the given menu state with distinct stats. lives 2 lets a restart show as 3, and
    // the restart test compares the other values with what it set.
    static Player playing(int lifeState, int paused, int cursor) {
        Player p{};
        p.lifeState = lifeState;
        p.paused = paused;
        p.menuCursor = cursor;
        p.lives = 2;
        p.stage = 4;
        p.floor = 30;
        p.bestFloor = 50;
        p.score = 700;
        p.hiScore = 900;
        return p;
    }

    mediafixtures::ScratchDir dir_;
    SavedHandles saved_;
};

// A PadHold counter of 1 is a press's first frame, 2 its second and 3 a longer hold. Per the
// cases, pause at 1 opens or closes the menu, and down and up at 1 move the cursor within 0..1.
// Jump acts only at 2: cursor 0 resumes with the cancel sound, and cursor 1 restarts with OK and
// stops the miss jingle. The menu cannot open during the game over, and if already open then it
// ignores everything.
TEST_F(PauseMenuTest, TransitionsAndCountersOnOneFrame) {
    const std::string P = "play:SE/Pose.wav", C = "play:SE/Cancel.wav",
                      S = "play:SE/Select.wav", K = "play:SE/OK.wav",
                      J = "stop:SE/MissJingle.wav";
    const std::string restart = K + "," + J;
    struct Case {
        const char* what;
        int lifeState, paused, cursor;
        PadHold pad;  // up, down, right, left, jump, dash, pause
        int wantPaused, wantCursor;
        bool wantRestart;
        std::string log;
    };
    const std::vector<Case> cases = {
        // Opening: only the frame of the press, always on the first item, and the
        // opening frame makes none of the menu's tests.
        {"closed: pause pressed", LifeNormal, 0, 1, {0, 0, 0, 0, 0, 0, 1}, 1, 0, false, P},
        {"closed: pause held", LifeNormal, 0, 0, {0, 0, 0, 0, 0, 0, 2}, 0, 0, false, ""},
        {"closed: menu buttons alone", LifeNormal, 0, 0, {1, 1, 0, 0, 2, 0, 0}, 0, 0, false, ""},
        {"closed: pause with down and jump 2", LifeNormal, 0, 0, {0, 1, 0, 0, 2, 0, 1}, 1, 0,
         false, P},
        {"closed during a miss", LifeMiss, 0, 0, {0, 0, 0, 0, 0, 0, 1}, 1, 0, false, P},
        {"closed during the game over", LifeGameOver, 0, 0, {0, 0, 0, 0, 0, 0, 1}, 0, 0, false,
         ""},
        {"open during the game over", LifeGameOver, 1, 1, {0, 0, 0, 0, 2, 0, 1}, 1, 1, false, ""},
        // The menu's own transitions.
        {"open: pause pressed keeps the cursor", LifeNormal, 1, 1, {0, 0, 0, 0, 0, 0, 1}, 0, 1,
         false, C},
        {"open: pause held", LifeNormal, 1, 0, {0, 0, 0, 0, 0, 0, 2}, 1, 0, false, ""},
        {"open: down", LifeNormal, 1, 0, {0, 1, 0, 0, 0, 0, 0}, 1, 1, false, S},
        {"open: down held", LifeNormal, 1, 0, {0, 2, 0, 0, 0, 0, 0}, 1, 0, false, ""},
        {"open: down on the last item", LifeNormal, 1, 1, {0, 1, 0, 0, 0, 0, 0}, 1, 1, false, ""},
        {"open: up", LifeNormal, 1, 1, {1, 0, 0, 0, 0, 0, 0}, 1, 0, false, S},
        {"open: up on the first item", LifeNormal, 1, 0, {1, 0, 0, 0, 0, 0, 0}, 1, 0, false, ""},
        {"open: jump's first frame", LifeNormal, 1, 0, {0, 0, 0, 0, 1, 0, 0}, 1, 0, false, ""},
        {"open: jump's first frame on restart", LifeNormal, 1, 1, {0, 0, 0, 0, 1, 0, 0}, 1, 1,
         false, ""},
        {"open: jump's third frame", LifeNormal, 1, 0, {0, 0, 0, 0, 3, 0, 0}, 1, 0, false, ""},
        {"open: resume", LifeNormal, 1, 0, {0, 0, 0, 0, 2, 0, 0}, 0, 0, false, C},
        {"open: restart", LifeNormal, 1, 1, {0, 0, 0, 0, 2, 0, 0}, 0, 1, true, restart},
        {"open during a miss: restart", LifeMiss, 1, 1, {0, 0, 0, 0, 2, 0, 0}, 0, 1, true,
         restart},
        {"open: walking and dashing do nothing", LifeNormal, 1, 0, {0, 0, 1, 1, 0, 1, 0}, 1, 0,
         false, ""},
        // Several counters on one frame: each test sees what the earlier ones left.
        {"down and up, cursor 0", LifeNormal, 1, 0, {1, 1, 0, 0, 0, 0, 0}, 1, 0, false,
         S + "," + S},
        {"down and up, cursor 1", LifeNormal, 1, 1, {1, 1, 0, 0, 0, 0, 0}, 1, 0, false, S},
        {"down and jump 2, cursor 0", LifeNormal, 1, 0, {0, 1, 0, 0, 2, 0, 0}, 0, 1, true,
         S + "," + restart},
        {"up and jump 2, cursor 1", LifeNormal, 1, 1, {1, 0, 0, 0, 2, 0, 0}, 0, 0, false,
         S + "," + C},
        {"pause and jump 2, cursor 0", LifeNormal, 1, 0, {0, 0, 0, 0, 2, 0, 1}, 0, 0, false,
         C + "," + C},
        {"pause and jump 2, cursor 1", LifeNormal, 1, 1, {0, 0, 0, 0, 2, 0, 1}, 0, 1, true,
         C + "," + restart},
        {"pause and down, cursor 0", LifeNormal, 1, 0, {0, 1, 0, 0, 0, 0, 1}, 0, 1, false,
         C + "," + S},
    };
    // The combined cases show the order on an open menu: pause, then down, then up, then jump,
    // each on the state the previous one left. So pause and down at cursor 0 close the menu and
    // still move the cursor to 1, and pause with jump 2 plays the cancel sound twice.
    for (const Case& c : cases) {
        scene = ScenePlay;
        Player p = playing(c.lifeState, c.paused, c.cursor);
        updatePauseMenu(p, c.pad);
        EXPECT_EQ(p.paused, c.wantPaused) << c.what;
        EXPECT_EQ(p.menuCursor, c.wantCursor) << c.what;
        EXPECT_EQ(scene, c.wantRestart ? SceneNewGame : ScenePlay) << c.what;
        // A restart sets lives to 3, the life state to normal and the scene to SceneNewGame; every
        // other case leaves all three as they were.
        EXPECT_EQ(p.lives, c.wantRestart ? 3 : 2) << c.what;
        EXPECT_EQ(p.lifeState, c.wantRestart ? LifeNormal : c.lifeState) << c.what;
        EXPECT_EQ(kitTestTakeSoundLog(), c.log) << c.what;
    }
}

// The records become the larger of record and current value, taken before the floor is reset to 0:
// floor 120 over a best of 80 leaves 120. Records of -1 are raised to 0 by a floor and score of 0.
TEST_F(PauseMenuTest, RestartSetsTheNewGameValuesAndRaisesTheRecordsForItsFrame) {
    struct Case {
        const char* what;
        int floor, bestFloor, score, hiScore;
        int wantBest, wantHi;
    };
    const std::vector<Case> cases = {
        {"both records beaten", 120, 80, 5000, 4000, 120, 5000},
        {"neither beaten", 10, 80, 300, 4000, 80, 4000},
        {"equal values", 80, 80, 4000, 4000, 80, 4000},
        {"records from a file of FF bytes", 0, -1, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        scene = ScenePlay;
        Player p = playing(LifeMiss, 1, 1);
        p.lifeTimer = 150;
        p.lives = 1;
        p.stage = 9;
        p.floor = c.floor;
        p.bestFloor = c.bestFloor;
        p.score = c.score;
        p.hiScore = c.hiScore;
        p.floorOverflow = 1;
        p.x = 123.0;
        // The jingle is started and the log drained, so the expected log holds only the OK sound
        // and the stop.
        kitPlaySound(jingleMiss, KIT_PLAY_BACK);
        kitTestTakeSoundLog();
        updatePauseMenu(p, PadHold{0, 0, 0, 0, 2, 0, 0});
        EXPECT_EQ(scene, SceneNewGame) << c.what;
        EXPECT_EQ(p.paused, 0) << c.what;
        EXPECT_EQ(p.lifeState, LifeNormal) << c.what;
        EXPECT_EQ(p.lives, 3) << c.what;
        EXPECT_EQ(p.stage, 1) << c.what;
        EXPECT_EQ(p.floor, 0) << c.what;
        EXPECT_EQ(p.bestFloor, c.wantBest) << c.what;
        EXPECT_EQ(p.hiScore, c.wantHi) << c.what;
        // The rest is left for the new game to set up.
        EXPECT_EQ(p.score, c.score) << c.what;
        EXPECT_EQ(p.lifeTimer, 150) << c.what;
        EXPECT_EQ(p.floorOverflow, 1) << c.what;
        EXPECT_EQ(p.x, 123.0) << c.what;
        EXPECT_EQ(kitIsSoundPlaying(jingleMiss), 0) << "the miss jingle is stopped: " << c.what;
        EXPECT_EQ(kitTestTakeSoundLog(), std::string("play:SE/OK.wav,stop:SE/MissJingle.wav"))
            << c.what;
    }
}

// The menu inside the play frame: the opening frame runs no update, the closing
// frame does, a miss stands still in between and its jingle plays on.
TEST_F(PauseMenuTest, PlayFrameHoldsWhileOpenAndRunsOnTheClosingFrame) {
    // Pause and jump pressed on one frame only open the menu. On the next frame jump is at 2, so
    // the menu resumes and the update runs, advancing the clock and the miss timer by one each.
    // While the menu stays open neither changes.
    scene = ScenePlay;
    Player p = playing(LifeMiss, 0, 0);
    p.lifeTimer = 100;
    p.jumpState = Grounded;
    kitPlaySound(jingleMiss, KIT_PLAY_BACK);
    kitTestTakeSoundLog();
    const int savedClock = playClock;
    // Zero makes wantClock the number of updates run; the clock is put back at the end.
    playClock = 0;
    const int clock = playClock;

    struct Step {
        const char* what;
        PadHold pad;
        int wantPaused, wantTimer, wantClock;
        const char* log;
    };
    const std::vector<Step> steps = {
        {"pause and jump pressed together open", {0, 0, 0, 0, 1, 0, 1}, 1, 100, 0,
         "play:SE/Pose.wav"},
        {"jump's second frame resumes at once", {0, 0, 0, 0, 2, 0, 2}, 0, 101, 1,
         "play:SE/Cancel.wav"},
        {"open again", {0, 0, 0, 0, 0, 0, 1}, 1, 101, 1, "play:SE/Pose.wav"},
        {"held open", {0, 0, 0, 0, 0, 0, 2}, 1, 101, 1, ""},
        {"still open", {0, 0, 0, 0, 0, 0, 0}, 1, 101, 1, ""},
        {"closed by pause", {0, 0, 0, 0, 0, 0, 1}, 0, 102, 2, "play:SE/Cancel.wav"},
    };
    for (const Step& s : steps) {
        runPlayFrame(p, s.pad);
        EXPECT_EQ(p.paused, s.wantPaused) << s.what;
        EXPECT_EQ(p.lifeTimer, s.wantTimer) << s.what;
        EXPECT_EQ(playClock, clock + s.wantClock) << s.what;
        EXPECT_EQ(kitTestTakeSoundLog(), std::string(s.log)) << s.what;
    }
    EXPECT_EQ(kitIsSoundPlaying(jingleMiss), 1) << "the menu stops no sound";
    EXPECT_EQ(scene, ScenePlay);
    playClock = savedClock;
    // Clears the wipe globals, which runPlayFrame advances, so later tests start from rest.
    wipeActive = 0;
    wipeCounter = 0;
    wipeImage = 0;
}

// ---- Drawing ----

uint32_t dimmed(uint32_t c) {
    // The expected colour of a pixel under the dimmer: each channel times 127/255, truncated, and
    // fully opaque. For kBackdrop, 200, 100 and 50 become 99, 49 and 24, giving 0xff633118.
    const auto half = [](uint32_t v) { return v * 127u / 255u; };
    return 0xff000000u | (half((c >> 16) & 255u) << 16) | (half((c >> 8) & 255u) << 8) |
           half(c & 255u);
}

// Colours as 0xAARRGGBB; each is compared exactly with back-buffer pixels.
constexpr uint32_t kBackdrop = 0xffc86432u;  // 200, 100, 50
constexpr uint32_t kTileColour = 0xff20e020u;
constexpr uint32_t kGameOverColour = 0xffe0e020u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kHighlight = 0xffff8080u;

// A headless kit, the display's fonts made as the loader makes them, and fixture
// pictures: a full-window backdrop, the dimmer, a panel tile and a game-over half.
class HudDrawTest : public ::testing::Test {
protected:
    // The 256 x 192 backdrop, drawn at twice its size, covers the whole 512 x 384 window. The
    // fonts are zeroed and then made afresh through keepOrMakeFont, and saved_ puts the old
    // handles back in TearDown. Every handle must be positive.
    void SetUp() override {
        kitTestSetHeadless(1);
        ASSERT_EQ(kitInit(), 0);
        ASSERT_TRUE(mediafixtures::writePng("backdrop.png", 256, 192, kBackdrop));
        // Black, with one transparent pixel: the dimmer blends every pixel all the same.
        std::vector<uint32_t> black(256 * 192, 0xff000000u);
        black[0] = 0;
        ASSERT_TRUE(kitinternal::writePng("black.png", black.data(), 256, 192));
        // The tile's top-left pixel is transparent and must stay undrawn.
        std::vector<uint32_t> tile(16 * 16, kTileColour);
        tile[0] = 0;
        ASSERT_TRUE(kitinternal::writePng("tile.png", tile.data(), 16, 16));
        ASSERT_TRUE(mediafixtures::writePng("over.png", 128, 32, kGameOverColour));
        backdrop_ = kitLoadImage("backdrop.png");
        dimmerPicture = kitLoadImage("black.png");
        stageMap.tiles[15] = kitLoadImage("tile.png");
        gameOverPic = kitLoadImage("over.png");
        for (int h : {backdrop_, dimmerPicture, stageMap.tiles[15], gameOverPic}) ASSERT_GT(h, 0);
        noFonts();
        makeFonts();
        for (int h : {fontHudSmall, fontMenuItem, fontMenuTitle, fontHudFloor}) ASSERT_GT(h, 0);
    }
    void TearDown() override {
        kitEnd();
        saved_.restore();
    }

    // drawHud over the backdrop; the back buffer afterwards.
    std::vector<uint32_t> hudFrame(const Player& p) {
        kitClearScreen();
        // Centred at (256, 192) and doubled, the backdrop fills every pixel, so any pixel that
        // differs from kBackdrop was drawn by drawHud.
        kitDrawCentred(256, 192, 2.0, 0.0, backdrop_, 0, 0);
        drawHud(p);
        return frame();
    }
    // Copies the back buffer, row-major with index y * kW + x, after checking its size.
    static std::vector<uint32_t> frame() {
        int w = 0, h = 0;
        const uint32_t* px = kitTestBackBuffer(&w, &h);
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        return std::vector<uint32_t>(px, px + w * h);
    }
    // Zeroing the handles lets a test draw without any text; makeFonts fills them again.
    static void noFonts() { fontHudSmall = fontHudFloor = fontMenuTitle = fontMenuItem = 0; }
    static void makeFonts() {
        keepOrMakeFont(fontHudSmall, 10, 2);
        keepOrMakeFont(fontMenuItem, 14, 8);
        keepOrMakeFont(fontMenuTitle, 24, 8);
        keepOrMakeFont(fontHudFloor, 14, 2);
    }

    // A player with 3 lives on stage 1 and every other field zero.
    static Player shown() {
        Player p{};
        p.lives = 3;
        p.stage = 1;
        return p;
    }

    mediafixtures::ScratchDir dir_;
    SavedHandles saved_;
    int backdrop_ = 0;
};

// Counts pixels exactly equal to colour in the half-open box x0 <= x < x1, y0 <= y < y1. No bounds
// are checked, so callers stay inside the window.
int countIn(const std::vector<uint32_t>& f, int x0, int y0, int x1, int y1, uint32_t colour) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += f[y * kW + x] == colour;
    return n;
}

// The frame is compared with one redrawn from literal texts. The floor shows four zero-padded
// digits and 階, the best floor four digits and F, and score and hi score eight digits each. Wider
// values are not cut. -1 pads to -001 and -0000001. A set overflow flag shows 9999 whatever the
// floor.
TEST_F(HudDrawTest, StatusTextsShowTheirValuesAtTheirPlaces) {
    struct Case {
        const char* what;
        int floor, overflow, bestFloor, score, hiScore, lives, stage;
        // The texts as they must read.
        const char *floorText, *bestText, *scoreText, *hiText, *lifeText, *stageText;
    };
    const std::vector<Case> cases = {
        {"a new game", 0, 0, 0, 0, 0, 3, 1, "0000階", "0000F", "00000000", "00000000", "LIFE:3",
         "STAGE:1"},
        {"padded values", 7, 0, 12, 4560, 98765, 2, 5, "0007階", "0012F", "00004560", "00098765",
         "LIFE:2", "STAGE:5"},
        {"the floor count wrapped", 3, 1, 9999, 99999999, 99999999, 1, 12, "9999階", "9999F",
         "99999999", "99999999", "LIFE:1", "STAGE:12"},
        {"records wider than their fields", 9999, 0, 123456, 0, 1234567890, 3, 100, "9999階",
         "123456F", "00000000", "1234567890", "LIFE:3", "STAGE:100"},
        {"records from a file of FF bytes", 0, 0, -1, 0, -1, 3, 1, "0000階", "-001F", "00000000",
         "-0000001", "LIFE:3", "STAGE:1"},
    };
    const int tile = stageMap.tiles[15];
    // With the tile handle at 0 only texts differ from the backdrop; the handle is restored after
    // the loop.
    stageMap.tiles[15] = 0;  // texts only
    for (const Case& c : cases) {
        Player p = shown();
        p.floor = c.floor;
        p.floorOverflow = c.overflow;
        p.bestFloor = c.bestFloor;
        p.score = c.score;
        p.hiScore = c.hiScore;
        p.lives = c.lives;
        p.stage = c.stage;
        const auto got = hudFrame(p);

        // The same picture from the literal texts at their corners, in white.
        struct Text {
            int x, y, font;
            const char* text;
        };
        const Text texts[] = {
            {398, 28, fontHudFloor, c.floorText}, {400, 80, fontHudSmall, "BEST"},
            {424, 104, fontHudSmall, c.bestText}, {392, 140, fontHudSmall, "SCORE"},
            {392, 164, fontHudSmall, c.scoreText}, {392, 200, fontHudSmall, "HISCORE"},
            {392, 224, fontHudSmall, c.hiText},   {392, 260, fontHudSmall, c.lifeText},
            {392, 290, fontHudSmall, c.stageText},
        };
        // The reference starts from the same backdrop, so equal frames mean drawHud drew exactly
        // these texts at these corners.
        kitClearScreen();
        kitDrawCentred(256, 192, 2.0, 0.0, backdrop_, 0, 0);
        for (const Text& t : texts) {
            const auto before = frame();
            kitDrawFormatTextScaled(t.x, t.y, 2.0, 2.0, kWhite, t.font, "%s", t.text);
            const auto after = frame();
            // Each text shows white ink, and all it draws lies right of and below
            // its corner, inside the window.
            int inked = 0, stray = 0;
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    if (after[y * kW + x] == before[y * kW + x]) continue;
                    inked += after[y * kW + x] == kWhite;
                    // Any changed pixel left of or above the corner counts as stray.
                    stray += x < t.x || y < t.y;
                }
            }
            EXPECT_GT(inked, 20) << c.what << ": " << t.text;
            EXPECT_EQ(stray, 0) << c.what << ": " << t.text;
        }
        const auto want = frame();
        int differing = 0;
        for (size_t i = 0; i < want.size(); ++i) differing += got[i] != want[i];
        EXPECT_EQ(differing, 0) << c.what;
        // Nothing lands on the play field.
        EXPECT_EQ(countIn(got, 0, 0, 384, kH, kBackdrop), 384 * kH) << c.what;
    }
    stageMap.tiles[15] = tile;
}

// Three 16 x 16 tiles are drawn doubled at x 400, 432 and 464, y 328, each missing its 2 x 2
// transparent corner: 3 * (1024 - 4) = 3060 pixels. The 128 x 32 game-over picture doubled is 256
// x 64. Centred on (192, 192), it covers x 64..319 and y 160..223, and appears only in the game
// over.
TEST_F(HudDrawTest, PanelTilesAndTheGameOverPicture) {
    noFonts();
    Player p = shown();
    for (int lifeState : {LifeNormal, LifeMiss, LifeGameOver}) {
        p.lifeState = lifeState;
        const auto f = hudFrame(p);
        // Three tiles side by side: x 400..495, y 328..359, but for the transparent
        // top-left pixel of each (a 2 x 2 block at twice the size).
        EXPECT_EQ(countIn(f, 400, 328, 496, 360, kTileColour), 3 * (32 * 32 - 4));
        // The top-left pixel of each tile shows the backdrop, since the transparent pixel is
        // skipped.
        for (int x : {400, 432, 464}) EXPECT_EQ(f[328 * kW + x], kBackdrop) << x;
        EXPECT_EQ(countIn(f, 0, 0, kW, kH, kTileColour), 3 * (32 * 32 - 4)) << "nowhere else";
        // The game-over half, 256 x 64 centred on the play field's centre.
        const int over = countIn(f, 64, 160, 320, 224, kGameOverColour);
        EXPECT_EQ(over, lifeState == LifeGameOver ? 256 * 64 : 0) << lifeState;
        EXPECT_EQ(countIn(f, 0, 0, kW, kH, kGameOverColour), over) << lifeState;
    }
    // The panel tiles follow the look: an invalid handle draws nothing.
    stageMap.tiles[15] = 0;
    p.lifeState = LifeNormal;
    EXPECT_EQ(countIn(hudFrame(p), 0, 0, kW, kH, kBackdrop), kW * kH);
}

TEST_F(HudDrawTest, PauseOverlayDimsTheWholeWindowUnderTheMenu) {
    Player p = shown();
    p.paused = 1;
    const int tile = stageMap.tiles[15];
    stageMap.tiles[15] = 0;
    noFonts();
    // With nothing else to draw, every pixel of the window, status panel included,
    // comes out at half its brightness.
    auto f = hudFrame(p);
    // Without fonts or tiles only the dimmer is drawn, so every pixel of the window must equal
    // dimmed(kBackdrop).
    EXPECT_EQ(countIn(f, 0, 0, kW, kH, dimmed(kBackdrop)), kW * kH);
    EXPECT_EQ(dimmed(kBackdrop), 0xff633118u);
    // Closed, nothing is dimmed, and the blend mode was put back.
    p.paused = 0;
    f = hudFrame(p);
    EXPECT_EQ(countIn(f, 0, 0, kW, kH, kBackdrop), kW * kH);

    // With the fonts: the status texts are dimmed with the rest, the menu is
    // drawn over the dimmer at full brightness, the chosen item highlighted.
    stageMap.tiles[15] = tile;
    makeFonts();
    // The status panel's width, 128.
    const int panelW = kW - 384;
    // For each cursor, the title and both items are checked within their boxes. The chosen item
    // alone is drawn in kHighlight and the other in kWhite, and no menu ink lies left of x = 128.
    for (int cursor = 0; cursor <= 1; ++cursor) {
        p.paused = 1;
        p.menuCursor = cursor;
        f = hudFrame(p);
        const uint32_t resume = cursor == 0 ? kHighlight : kWhite;
        const uint32_t restart = cursor == 1 ? kHighlight : kWhite;
        // "ＰＯＳＥ" from (140, 96), 24-pixel glyphs at twice their size.
        EXPECT_GT(countIn(f, 140, 96, 384, 96 + 52, kWhite), 100) << cursor;
        EXPECT_EQ(countIn(f, 0, 0, 140, 96 + 52, kWhite), 0) << cursor;
        // The two items from (128, 206) and (128, 250), 14-pixel glyphs doubled.
        EXPECT_GT(countIn(f, 128, 206, 384, 206 + 32, resume), 100) << cursor;
        EXPECT_EQ(countIn(f, 128, 206, 384, 206 + 32, restart), 0) << cursor;
        EXPECT_GT(countIn(f, 128, 250, 384, 250 + 32, restart), 100) << cursor;
        EXPECT_EQ(countIn(f, 128, 250, 384, 250 + 32, resume), 0) << cursor;
        EXPECT_EQ(countIn(f, 0, 0, 128, kH, kHighlight) + countIn(f, 0, 0, 128, kH, kWhite), 0);
        // The status panel: dimmed texts and tiles, nothing at full brightness.
        EXPECT_GT(countIn(f, 384, 0, kW, kH, dimmed(kWhite)), 100) << cursor;
        EXPECT_GT(countIn(f, 384, 0, kW, kH, dimmed(kTileColour)), 100) << cursor;
        EXPECT_EQ(countIn(f, 384, 0, kW, kH, kWhite), 0) << cursor;
        EXPECT_EQ(countIn(f, 384, 0, kW, kH, kTileColour), 0) << cursor;
        // More than half of the panel's 128 x 384 pixels must be the dimmed backdrop.
        EXPECT_GT(countIn(f, 384, 0, kW, kH, dimmed(kBackdrop)), panelW * kH / 2) << cursor;
        // The play field's corners show the dimmed picture.
        for (int i : {0, kW - 1 - panelW, (kH - 1) * kW, kH * kW - 1 - panelW}) {
            EXPECT_EQ(f[i], dimmed(kBackdrop)) << i;
        }
    }
}

}  // namespace
