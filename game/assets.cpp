// Placeholder: the loaders arrive with the assets work.
#include "game/assets.h"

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

void loadCommonAssets() {}
void loadStageAssets() {}
void loadEnemyAssets() {}
void loadObjectSounds() {}
