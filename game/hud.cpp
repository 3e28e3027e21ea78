// The status texts on the panel at the right, and the pause menu over the play field.
#include "game/hud.h"

#include "game/assets.h"
#include "game/misses.h"
#include "game/scene.h"
#include "game/stage_map.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"
#include "kit/kit_text.h"

namespace {

constexpr double kTextScale = 2.0;
constexpr int kDimmerLevel = 128;
constexpr int kPanelTile = 15;  // the look's tile for code 16

void playOnce(int handle) { kitPlaySound(handle, KIT_PLAY_BACK); }

void restartGame(Player& player) {
    player.paused = 0;
    playOnce(seOk);
    player.lifeState = LifeNormal;
    player.lives = 3;
    player.stage = 1;
    // The records rise on the panel for this one frame only: the new game reads
    // them back from the save file, which a restart never writes.
    if (player.floor > player.bestFloor) player.bestFloor = player.floor;
    player.floor = 0;
    if (player.score > player.hiScore) player.hiScore = player.score;
    scene = SceneNewGame;
    kitStopSound(jingleMiss);
}

}  // namespace

void updatePauseMenu(Player& player, const PadHold& pad) {
    // The game over plays out to its end: no menu over it.
    if (player.lifeState == LifeGameOver) return;

    if (player.paused == 0) {
        // The frame that opens the menu makes none of the menu's own tests.
        if (pad.pause == 1) {
            player.paused = 1;
            player.menuCursor = 0;
            playOnce(sePause);
        }
        return;
    }

    // Menu open: five tests in a row, each seeing what the earlier ones left, so
    // several buttons on one frame can all take effect.
    if (pad.pause == 1) {
        player.paused = 0;
        playOnce(seCancel);
    }
    if (player.menuCursor == 0 && pad.down == 1) {
        player.menuCursor = 1;
        playOnce(seSelect);
    }
    if (player.menuCursor == 1 && pad.up == 1) {
        player.menuCursor = 0;
        playOnce(seSelect);
    }
    // Confirming needs the press's second frame, so a one-frame tap does nothing.
    if (player.menuCursor == 0 && pad.jump == 2) {
        player.paused = 0;
        playOnce(seCancel);
    }
    if (player.menuCursor == 1 && pad.jump == 2) restartGame(player);
}

void drawHud(Player player) {
    const unsigned int white = kitColour(255, 255, 255);
    const int shownFloor = player.floorOverflow != 0 ? kOverflowFloor : player.floor;
    kitDrawFormatTextScaled(398, 28, kTextScale, kTextScale, white, fontHudFloor, "%04d階",
                            shownFloor);
    kitDrawFormatTextScaled(400, 80, kTextScale, kTextScale, white, fontHudSmall, "BEST");
    kitDrawFormatTextScaled(424, 104, kTextScale, kTextScale, white, fontHudSmall, "%04dF",
                            player.bestFloor);
    kitDrawFormatTextScaled(392, 140, kTextScale, kTextScale, white, fontHudSmall, "SCORE");
    kitDrawFormatTextScaled(392, 164, kTextScale, kTextScale, white, fontHudSmall, "%08d",
                            player.score);
    kitDrawFormatTextScaled(392, 200, kTextScale, kTextScale, white, fontHudSmall, "HISCORE");
    kitDrawFormatTextScaled(392, 224, kTextScale, kTextScale, white, fontHudSmall, "%08d",
                            player.hiScore);
    kitDrawFormatTextScaled(392, 260, kTextScale, kTextScale, white, fontHudSmall, "LIFE:%d",
                            player.lives);
    kitDrawFormatTextScaled(392, 290, kTextScale, kTextScale, white, fontHudSmall, "STAGE:%d",
                            player.stage);

    for (int x = 416; x <= 480; x += 32) {
        kitDrawCentred(x, 344, 2.0, 0.0, stageMap.tiles[kPanelTile], 1, 0);
    }

    if (player.lifeState == LifeGameOver) kitDrawCentred(192, 192, 2.0, 0.0, gameOverPic, 1, 0);

    if (player.paused == 1) {
        // Every pixel of the dimmer is blended, so the whole window darkens,
        // status panel included.
        kitSetBlendMode(KIT_BLEND_ALPHA, kDimmerLevel);
        kitDrawCentred(256, 192, 2.0, 0.0, dimmerPicture, 0, 0);
        kitSetBlendMode(KIT_BLEND_NONE, 0);
        const unsigned int highlight = kitColour(255, 128, 128);
        kitDrawFormatTextScaled(140, 96, kTextScale, kTextScale, white, fontMenuTitle, "ＰＯＳＥ");
        kitDrawFormatTextScaled(128, 206, kTextScale, kTextScale,
                                player.menuCursor == 0 ? highlight : white, fontMenuItem,
                                "ゲームにもどる");
        kitDrawFormatTextScaled(128, 250, kTextScale, kTextScale,
                                player.menuCursor == 1 ? highlight : white, fontMenuItem,
                                "はじめから");
    }
}
