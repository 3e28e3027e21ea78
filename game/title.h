// The title screen.
#pragma once
#include "game/pad.h"

extern int titlePicture;
extern int bgmTitle;
extern int seTitleOk;
extern int fontTitle;
// Counted up each title frame; drawTitle blinks the start text from it.
extern int titleClock;

void loadTitleAssets();
void updateTitle(const PadHold& pad);
void drawTitle();
