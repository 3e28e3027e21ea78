// Every picture, sound and font of the game, and the eight stage looks.
#pragma once

constexpr int kThemeCount = 8;
constexpr int kSheetCells = 256;

// A stage look: tile sheet, background (nullptr: none) and music.
struct Theme {
    const char* sheet;
    const char* background;
    const char* music;
};
extern const Theme themes[kThemeCount];

// The current look, 0..7.
extern int themeIndex;

// Image handles.
extern int themeSheets[kThemeCount][kSheetCells];
extern int backgrounds[kThemeCount];
extern int statusPanel;
extern int wipeFrames[16];
extern int playerSheet[kSheetCells];
extern int enemySheet[kSheetCells];
extern int gameOverPics[2];
extern int dimmerPicture;

// Sound handles.
extern int themeBgm[kThemeCount];
extern int seFloor, seBeamWarn, seBeamZap;
extern int seEnemyKo, seAmbushReveal;
extern int seSweet, seSpring, seBlock;
extern int seJump, seMiss, seDoor, sePause, seOk, seSelect, seCancel;
extern int jingleMiss, jingleGameOver;

// Font handles.
extern int fontHudSmall, fontMenuItem, fontMenuTitle, fontHudFloor;

// The face every text of the game is drawn with.
extern const char* const kGameFontFace;

// A handle global that already holds a live handle keeps it; one that does not
// (never loaded, a missing file, a kit started again) is loaded afresh. Fonts use
// the game's face with edged glyphs.
void keepOrLoadImage(int& handle, const char* path);
void keepOrLoadSound(int& handle, const char* path);
void keepOrMakeFont(int& handle, int size, int thickness);

void loadCommonAssets();
void loadStageAssets();
void loadEnemyAssets();
void loadObjectSounds();
