// Placeholder: the title arrives with its own work.
#include "game/title.h"
#include "game/scene.h"

int titlePicture, bgmTitle, seTitleOk, fontTitle, titleClock;

void loadTitleAssets() {}
void updateTitle(const PadHold& pad) {
    ++titleClock;
    if (pad.jump == 2 || pad.pause == 2) scene = SceneNewGame;
}
void drawTitle() {}
