// Loading every picture, sound and font of the game, and the eight stage looks.
//
// SceneLoad runs after every game over and loadObjectSounds at every new game. A
// handle global that already holds a live handle keeps it: loading again beside it
// would use up the kit's 40 font handles after a few games and grow memory without
// end. A global whose handle is not live (never loaded, a file that was missing, or
// a kit that has been shut down and started again) is loaded afresh. Handles are
// never reused by the kit, so a stale one never reaches another picture or sound.
#include "game/assets.h"

#include "game/floor_camera.h"
#include "game/wipe.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"
#include "kit/kit_text.h"

const Theme themes[kThemeCount] = {
    {"Image/Pattern.png", "Image/BlueSky.png", "Sound/BGM/Grass.wav"},
    {"Image/Cake.png", "Image/CakeKabe.png", "Sound/BGM/Cake.wav"},
    {"Image/Teppan.png", "Image/TotanKabe.png", "Sound/BGM/Teppan.wav"},
    {"Image/Tatami.png", "Image/Syouzi.png", "Sound/BGM/Tatami.wav"},
    {"Image/Chika.png", nullptr, "Sound/BGM/Chika.wav"},
    {"Image/Ice.png", "Image/NightSky.png", "Sound/BGM/Ice.wav"},
    {"Image/Numa.png", "Image/NumaKabe.png", "Sound/BGM/Numa.wav"},
    {"Image/Sunset.png", "Image/SunsetSky.png", "Sound/BGM/Sunset.wav"},
};
int themeIndex = 0;
int themeSheets[kThemeCount][kSheetCells];
int backgrounds[kThemeCount];
int statusPanel;
int wipeFrames[16];
int playerSheet[kSheetCells];
int enemySheet[kSheetCells];
int gameOverPics[2];
int dimmerPicture;
int themeBgm[kThemeCount];
int seFloor, seBeamWarn, seBeamZap;
int seEnemyKo, seAmbushReveal;
int seSweet, seSpring, seBlock;
int seJump, seMiss, seDoor, sePause, seOk, seSelect, seCancel;
int jingleMiss, jingleGameOver;
int fontHudSmall, fontMenuItem, fontMenuTitle, fontHudFloor;
const char* const kGameFontFace = "ＭＳ ゴシック";

namespace {

constexpr int kSoundBuffers = 3;

bool imageLive(int handle) {
    int w = 0, h = 0;
    return handle > 0 && kitGetImageSize(handle, &w, &h) == 0;
}

bool soundLive(int handle) { return handle > 0 && kitIsSoundPlaying(handle) != -1; }

bool fontLive(int handle) {
    // Drawing an empty text draws nothing; it fails only for a font that is not live.
    return handle > 0 && kitDrawFormatTextScaled(0, 0, 1.0, 1.0, 0, handle, "%s", "") == 0;
}

}  // namespace

void keepOrLoadImage(int& handle, const char* path) {
    if (!imageLive(handle)) handle = kitLoadImage(path);
}

void keepOrLoadSound(int& handle, const char* path) {
    if (!soundLive(handle)) handle = kitLoadSound(path, kSoundBuffers);
}

void keepOrMakeFont(int& handle, int size, int thickness) {
    if (!fontLive(handle)) {
        handle = CreateFontToHandle(kGameFontFace, size, thickness, KIT_FONT_EDGE, -1, -1, 0, -1);
    }
}

namespace {

// The cells of a divided image come and go together; the first stands for all.
void loadSheet(int* handles, const char* path, int count, int cols, int rows, int cellW,
               int cellH) {
    if (!imageLive(handles[0])) kitLoadDivImage(path, count, cols, rows, cellW, cellH, handles);
}

void loadTileSheet(int* handles, const char* path) {
    loadSheet(handles, path, kSheetCells, 16, 16, 16, 16);
}

}  // namespace

void loadCommonAssets() {
    loadTileSheet(playerSheet, "Image/Pattern.png");
    loadSheet(gameOverPics, "Image/GAMEOVER.png", 2, 1, 2, 128, 32);
    keepOrLoadImage(dimmerPicture, "Image/Black.png");

    keepOrLoadSound(seJump, "Sound/SE/Jump.wav");
    keepOrLoadSound(seMiss, "Sound/SE/Miss.wav");
    keepOrLoadSound(seDoor, "Sound/SE/Door.wav");
    keepOrLoadSound(sePause, "Sound/SE/Pose.wav");
    keepOrLoadSound(seOk, "Sound/SE/OK.wav");
    keepOrLoadSound(seSelect, "Sound/SE/Select.wav");
    keepOrLoadSound(seCancel, "Sound/SE/Cancel.wav");
    keepOrLoadSound(jingleMiss, "Sound/SE/MissJingle.wav");
    keepOrLoadSound(jingleGameOver, "Sound/SE/GameOverJingle.wav");

    keepOrMakeFont(fontHudSmall, 10, 2);
    keepOrMakeFont(fontMenuItem, 14, 8);
    keepOrMakeFont(fontMenuTitle, 24, 8);
    keepOrMakeFont(fontHudFloor, 14, 2);
}

void loadStageAssets() {
    loadSheet(wipeFrames, "Image/Wipe1.png", 16, 16, 1, 16, 16);
    wipeCounter = 0;
    wipeActive = 0;
    wipeImage = 0;
    cameraY = 9999;

    for (int look = 0; look < kThemeCount; ++look) {
        loadTileSheet(themeSheets[look], themes[look].sheet);
    }
    for (int look = 0; look < kThemeCount; ++look) {
        if (themes[look].background) {
            keepOrLoadImage(backgrounds[look], themes[look].background);
        } else {
            backgrounds[look] = 0;  // look 4 has no background
        }
    }
    keepOrLoadImage(statusPanel, "Image/Status.png");

    keepOrLoadSound(seFloor, "Sound/SE/Kaisuu.wav");
    keepOrLoadSound(seBeamWarn, "Sound/SE/Kin.wav");
    keepOrLoadSound(seBeamZap, "Sound/SE/Dengeki.wav");
    for (int look = 0; look < kThemeCount; ++look) {
        keepOrLoadSound(themeBgm[look], themes[look].music);
    }
}

void loadEnemyAssets() {
    loadTileSheet(enemySheet, "Image/Pattern.png");
    keepOrLoadSound(seEnemyKo, "Sound/SE/EnemyKO.wav");
    keepOrLoadSound(seAmbushReveal, "Sound/SE/Pose.wav");
}

void loadObjectSounds() {
    keepOrLoadSound(seSweet, "Sound/SE/Okasi.wav");
    keepOrLoadSound(seSpring, "Sound/SE/Spring.wav");
    keepOrLoadSound(seBlock, "Sound/SE/Block.wav");
}
