#include "game/title.h"

#include "game/assets.h"
#include "game/scene.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"
#include "kit/kit_text.h"

int titlePicture = 0;
int bgmTitle = 0;
int seTitleOk = 0;
int fontTitle = 0;
int titleClock = 0;

void loadTitleAssets() {
    // Live handles are kept: every return to the title reuses them, so repeated
    // games never run the font handles out.
    keepOrLoadImage(titlePicture, "Image/Title.png");
    keepOrLoadSound(bgmTitle, "Sound/BGM/Title.wav");
    keepOrLoadSound(seTitleOk, "Sound/SE/OK.wav");
    keepOrMakeFont(fontTitle, 16, 8);
}

void updateTitle(const PadHold& pad) {
    ++titleClock;
    // Any answer but 0 counts as playing, so a music that failed to load is never played.
    if (kitIsSoundPlaying(bgmTitle) == 0) kitPlaySound(bgmTitle, KIT_PLAY_LOOP);
    // The second frame of a press starts the game: a one-frame tap does not, and
    // neither does a button held since before the title appeared.
    if (pad.pause == 2 || pad.jump == 2) {
        kitPlaySound(seTitleOk, KIT_PLAY_BACK);
        kitStopSound(bgmTitle);
        scene = SceneNewGame;
    }
}

void drawTitle() {
    kitDrawCentred(256, 192, 2.0, 0.0, titlePicture, 1, 0);
    if (titleClock % 60 < 30) {
        kitDrawFormatTextScaled(72, 240, 2.0, 2.0, kitColour(255, 255, 255), fontTitle,
                                "ＧＡＭＥ ＳＴＡＲＴ");
    }
}
