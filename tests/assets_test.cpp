// The loaders: every handle filled, the side effects on each run, missing and
// too-small files, and repeated loads that keep handles and memory flat.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/title.h"
#include "game/wipe.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "kit/kit_text.h"
#include "tests/media_fixtures.h"

namespace {

using mediafixtures::ScratchDir;

// Each sheet is written at 256 by 256 pixels, which the loaders cut into 16-pixel cells; the
// missing-file test overwrites Pattern.png at 64 by 64 so that it is too small.
const char* const kSheets[] = {"Image/Pattern.png", "Image/Cake.png",  "Image/Teppan.png",
                               "Image/Tatami.png",  "Image/Chika.png", "Image/Ice.png",
                               "Image/Numa.png",    "Image/Sunset.png"};
// These pictures are written at only 16 by 16, and the first test still expects every background,
// the status panel and the dimmer to load from them.
const char* const kPictures[] = {"Image/BlueSky.png",  "Image/CakeKabe.png", "Image/TotanKabe.png",
                                 "Image/Syouzi.png",   "Image/NightSky.png", "Image/NumaKabe.png",
                                 "Image/SunsetSky.png", "Image/Status.png",  "Image/Black.png",
                                 "Image/Title.png"};
// Every effect and track is written in one tiny format: what is checked is that each file loads,
// not how it sounds.
const char* const kSounds[] = {
    "Sound/SE/Jump.wav",    "Sound/SE/Miss.wav",        "Sound/SE/Door.wav",
    "Sound/SE/Pose.wav",    "Sound/SE/OK.wav",          "Sound/SE/Select.wav",
    "Sound/SE/Cancel.wav",  "Sound/SE/MissJingle.wav",  "Sound/SE/GameOverJingle.wav",
    "Sound/SE/Kaisuu.wav",  "Sound/SE/Kin.wav",         "Sound/SE/Dengeki.wav",
    "Sound/SE/EnemyKO.wav", "Sound/SE/Okasi.wav",       "Sound/SE/Spring.wav",
    "Sound/SE/Block.wav",   "Sound/BGM/Grass.wav",      "Sound/BGM/Cake.wav",
    "Sound/BGM/Teppan.wav", "Sound/BGM/Tatami.wav",     "Sound/BGM/Chika.wav",
    "Sound/BGM/Ice.wav",    "Sound/BGM/Numa.wav",       "Sound/BGM/Sunset.wav",
    "Sound/BGM/Title.wav"};

// Every file the loaders read, small but of the right cut.
void writeAllAssets() {
    // A failing ASSERT in this void helper returns from the helper only, so the calling test goes
    // on with whatever files were written.
    for (const char* sheet : kSheets) ASSERT_TRUE(mediafixtures::writePng(sheet, 256, 256));
    for (const char* picture : kPictures) ASSERT_TRUE(mediafixtures::writePng(picture, 16, 16));
    // 256 by 16 gives the sixteen wipe frames; 128 by 64 gives two game-over pictures of 128 by 32
    // each, as the first test checks.
    ASSERT_TRUE(mediafixtures::writePng("Image/Wipe1.png", 256, 16));
    ASSERT_TRUE(mediafixtures::writePng("Image/GAMEOVER.png", 128, 64));
    for (const char* sound : kSounds) ASSERT_TRUE(mediafixtures::writeWav(sound, 8000, 1, 16, 400));
}

// A handle counts as live when the kit can report its size.
bool imageLive(int h) {
    int w = 0, hh = 0;
    return kitGetImageSize(h, &w, &hh) == 0;
}
// Any non-negative answer counts as live, whether or not the sound is playing; an invalid handle
// is expected to give a negative one.
bool soundLive(int h) { return kitIsSoundPlaying(h) >= 0; }
// An empty text makes the draw return before any rendering or caching, so the result depends only
// on whether the font handle is found.
bool fontLive(int h) { return kitDrawFormatTextScaled(0, 0, 1.0, 1.0, 0, h, "%s", "") == 0; }

bool sheetLive(const int* cells, int count) {
    for (int i = 0; i < count; ++i) {
        if (!imageLive(cells[i])) return false;
    }
    return true;
}
// A sheet with some cells valid and some -1 fails both this check and sheetLive; a count of zero
// passes both.
bool sheetInvalid(const int* cells, int count) {
    for (int i = 0; i < count; ++i) {
        if (cells[i] != -1) return false;
    }
    return true;
}

// One scene's worth of loading, in the same order on every run.
void sceneLoad() {
    loadCommonAssets();
    loadTitleAssets();
    loadStageAssets();
    loadEnemyAssets();
}

// The named effects plus one track for each theme.
std::vector<int> allSoundHandles() {
    std::vector<int> h = {seJump,   seMiss,    seDoor,         sePause,    seOk,
                          seSelect, seCancel,  jingleMiss,     jingleGameOver, seFloor,
                          seBeamWarn, seBeamZap, seEnemyKo,    seAmbushReveal, seSweet,
                          seSpring, seBlock};
    h.insert(h.end(), themeBgm, themeBgm + kThemeCount);
    return h;
}
std::vector<int> allFontHandles() {
    return {fontHudSmall, fontMenuItem, fontMenuTitle, fontHudFloor};
}

class Assets : public ::testing::Test {
protected:
    // Headless, so each test starts a fresh kit without a window; TearDown ends it so that no
    // handles carry over into the next test.
    void SetUp() override {
        kitTestSetHeadless(1);
        ASSERT_EQ(kitInit(), 0);
    }
    void TearDown() override { kitEnd(); }
    ScratchDir dir_;
};

TEST_F(Assets, EveryHandleIsFilledAndEachRunResetsTheWipeAndCamera) {
    writeAllAssets();
    // These values are set away from rest so that the reset done by loading shows.
    wipeActive = 1;
    wipeCounter = 17;
    wipeImage = 5;
    cameraY = 123;
    sceneLoad();
    loadObjectSounds();

    EXPECT_TRUE(sheetLive(playerSheet, kSheetCells));
    EXPECT_TRUE(sheetLive(enemySheet, kSheetCells));
    for (int look = 0; look < kThemeCount; ++look) {
        EXPECT_TRUE(sheetLive(themeSheets[look], kSheetCells)) << "look " << look;
        // Look 4 has no background: its handle is 0, not -1, while every other look's background
        // must be live.
        EXPECT_EQ(look == 4, backgrounds[look] == 0) << "look " << look;
        if (look != 4) {
            EXPECT_TRUE(imageLive(backgrounds[look])) << "look " << look;
        }
    }
    EXPECT_TRUE(sheetLive(wipeFrames, 16));
    EXPECT_TRUE(sheetLive(gameOverPics, 2));
    int w = 0, h = 0;
    ASSERT_EQ(kitGetImageSize(gameOverPics[1], &w, &h), 0);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 32);
    EXPECT_TRUE(imageLive(statusPanel));
    EXPECT_TRUE(imageLive(dimmerPicture));
    for (int s : allSoundHandles()) EXPECT_TRUE(soundLive(s)) << s;
    for (int f : allFontHandles()) EXPECT_TRUE(fontLive(f)) << f;

    // Pattern.png three times over, Pose.wav twice: separate handles each.
    EXPECT_NE(playerSheet[241], enemySheet[241]);
    EXPECT_NE(playerSheet[241], themeSheets[0][241]);
    EXPECT_NE(enemySheet[241], themeSheets[0][241]);
    EXPECT_NE(sePause, seAmbushReveal);
    // The looping pause sound keeps playing after the other handle on the same file is started and
    // stopped, so the two are separate sounds.
    kitPlaySound(sePause, KIT_PLAY_LOOP);
    kitPlaySound(seAmbushReveal, KIT_PLAY_BACK);
    kitStopSound(seAmbushReveal);
    EXPECT_EQ(kitIsSoundPlaying(sePause), 1);
    kitStopSound(sePause);

    EXPECT_EQ(wipeActive, 0);
    EXPECT_EQ(wipeCounter, 0);
    EXPECT_EQ(wipeImage, 0);
    // 9999 is the camera's rest value after loading.
    EXPECT_EQ(cameraY, 9999);

    // A later run keeps every handle and still puts the wipe and camera at rest.
    const int jump = seJump, font = fontMenuTitle, cell = playerSheet[7], bgm = themeBgm[3];
    // A second disturbance, with the wipe image set to a live frame this time.
    wipeActive = 1;
    wipeCounter = 9;
    wipeImage = wipeFrames[4];
    cameraY = -500;
    sceneLoad();
    loadObjectSounds();
    EXPECT_EQ(seJump, jump);
    EXPECT_EQ(fontMenuTitle, font);
    EXPECT_EQ(playerSheet[7], cell);
    EXPECT_EQ(themeBgm[3], bgm);
    EXPECT_EQ(backgrounds[4], 0);
    EXPECT_EQ(wipeActive, 0);
    EXPECT_EQ(wipeCounter, 0);
    EXPECT_EQ(wipeImage, 0);
    EXPECT_EQ(cameraY, 9999);

    // After the kit is shut down and started again, the loaders load anew.
    kitEnd();
    // After a restart, the new handles are expected to be numbered above the old ones rather than
    // reused.
    ASSERT_EQ(kitInit(), 0);
    sceneLoad();
    loadObjectSounds();
    EXPECT_GT(seJump, jump);
    EXPECT_GT(fontMenuTitle, font);
    EXPECT_TRUE(soundLive(seJump));
    EXPECT_TRUE(fontLive(fontMenuTitle));
    EXPECT_TRUE(sheetLive(playerSheet, kSheetCells));
}

TEST_F(Assets, MissingAndTooSmallFilesLeaveInvalidHandlesAndLoadingGoesOn) {
    writeAllAssets();
    // 64 pixels hold only four cells a row, so every cell of the player, enemy and first theme
    // sheet, which are all cut from this file, must stay -1.
    ASSERT_TRUE(mediafixtures::writePng("Image/Pattern.png", 64, 64));  // too small for 16x16 cells
    // 40 rows cannot be split into two 32-row halves, so both game-over pictures stay invalid.
    ASSERT_TRUE(mediafixtures::writePng("Image/GAMEOVER.png", 128, 40));
    std::remove("Image/Black.png");
    std::remove("Image/NightSky.png");
    std::remove("Sound/SE/Miss.wav");
    std::remove("Sound/BGM/Ice.wav");
    std::remove("Sound/SE/Block.wav");
    // A camera away from rest shows that the reset still happens when loads fail.
    cameraY = 1;

    sceneLoad();
    loadObjectSounds();
    EXPECT_TRUE(sheetInvalid(playerSheet, kSheetCells));
    EXPECT_TRUE(sheetInvalid(enemySheet, kSheetCells));
    EXPECT_TRUE(sheetInvalid(themeSheets[0], kSheetCells));
    EXPECT_TRUE(sheetInvalid(gameOverPics, 2));
    EXPECT_EQ(dimmerPicture, -1);
    EXPECT_EQ(backgrounds[5], -1);
    EXPECT_EQ(seMiss, -1);
    EXPECT_EQ(themeBgm[5], -1);
    EXPECT_EQ(seBlock, -1);
    // What follows a failure is still loaded.
    EXPECT_TRUE(sheetLive(themeSheets[1], kSheetCells));
    EXPECT_TRUE(imageLive(backgrounds[6]));
    EXPECT_TRUE(soundLive(seDoor));
    EXPECT_TRUE(soundLive(themeBgm[6]));
    for (int f : allFontHandles()) EXPECT_TRUE(fontLive(f)) << f;
    EXPECT_EQ(cameraY, 9999);
    // Invalid handles draw and play nothing.
    EXPECT_EQ(kitPlaySound(seMiss, KIT_PLAY_BACK), -1);
    // Drawing the invalid dimmer must leave this pixel at opaque black, showing nothing was drawn
    // there.
    kitDrawCentred(256, 192, 2.0, 0.0, dimmerPicture, 0, 0);
    int w = 0, h = 0;
    const uint32_t* pixels = kitTestBackBuffer(&w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[192 * w + 256], 0xff000000u);

    // Once the files are there, the next run loads what was missing and keeps the rest.
    const int door = seDoor;
    writeAllAssets();
    sceneLoad();
    loadObjectSounds();
    EXPECT_TRUE(sheetLive(playerSheet, kSheetCells));
    EXPECT_TRUE(imageLive(dimmerPicture));
    EXPECT_TRUE(soundLive(seMiss));
    EXPECT_TRUE(soundLive(seBlock));
    EXPECT_EQ(seDoor, door);
}

TEST_F(Assets, TwentyRunsKeepHandlesAndMemoryFlat) {
    writeAllAssets();
    sceneLoad();
    loadObjectSounds();
    // More than 2048 live handles means the sheet cells themselves are counted, not just one
    // handle per file.
    const int handles = kitTestLiveHandles();
    ASSERT_GT(handles, 8 * 256);
    const size_t heap = mallinfo2().uordblks;
    for (int run = 0; run < 20; ++run) {
        sceneLoad();
        loadObjectSounds();
    }
    EXPECT_EQ(kitTestLiveHandles(), handles);
    // Measured on the heap in use; under the sanitizers this reads the system
    // allocator's figures, which stay flat as well.
    const size_t grown = mallinfo2().uordblks - std::min(heap, mallinfo2().uordblks);
    // Twenty full reloads may add under 64 KiB of heap in total.
    EXPECT_LT(grown, 64u * 1024u) << "heap grew by " << grown << " bytes";
}

}  // namespace
