/*
 * Runs the whole program: it sets up the window, then each pass of the loop refreshes the pad
 * counters, runs the current scene once and calls the observer if one is set. The scene variable
 * is a state machine: SceneLoad loads every asset set, title init resets titleClock, and
 * SceneNewGame builds the player, stage and enemies in one frame before play begins. A play frame
 * does the menu, then the updates, the caps and the drawing, back to front.
 */
#include "game/game_main.h"

#include "game/assets.h"
#include "game/enemies.h"
#include "game/floor_camera.h"
#include "game/hud.h"
#include "game/new_game.h"
#include "game/objects.h"
#include "game/player_move.h"
#include "game/scene.h"
#include "game/stage_map.h"
#include "game/map_draw.h"
#include "game/stage_start.h"
#include "game/title.h"
#include "game/wipe.h"
#include "kit/kit_system.h"
#include "kit/kit_text.h"

// Other steps move it too: a restart from the pause menu sets SceneNewGame, and the game-over
// script returns to SceneLoad.
int scene = SceneLoad;

namespace {
// Null until set; while null, no observer is called.
FrameObserver g_observer = nullptr;

constexpr int kScoreCap = 99999999;
constexpr int kFloorLimit = 9999;
}  // namespace

void setFrameObserver(FrameObserver observer) { g_observer = observer; }

void updatePlayScene(Player& player, const PadHold& pad) {
    updateFloorCounter(player);
    updatePlayer(player, pad);
    updateEnemies(player);
    updateObjects(player);
    updateCamera(player);
}

void runPlayFrame(Player& player, const PadHold& pad) {
    updatePauseMenu(player, pad);
    if (player.paused == 0) updatePlayScene(player, pad);
    // The caps run even on paused frames.
    if (player.score > kScoreCap) player.score = kScoreCap;
    // Past the limit the count starts over at 0 and the flag makes the panel show kOverflowFloor;
    // for example, floor 10000 becomes 0 with floorOverflow set to 1, and the panel shows 9999.
    if (player.floor > kFloorLimit) {
        player.floor = 0;
        player.floorOverflow = 1;
    }
    drawStageMap();
    drawObjects();
    drawPlayer(player);
    drawEnemies();
    drawHud(player);
    updateWipe();
}

void runScene(Player& player, PadHold& pad) {
    switch (scene) {
    case SceneLoad:
        loadCommonAssets();
        loadTitleAssets();
        loadStageAssets();
        loadEnemyAssets();
        scene = SceneTitleInit;
        break;
    case SceneTitleInit:
        titleClock = 0;
        scene = SceneTitle;
        break;
    case SceneTitle:
        updateTitle(pad);
        drawTitle();
        break;
    case SceneNewGame:
        initPlayer(player);
        themeIndex = 0;
        buildStage(player);
        spawnEnemies();
        loadObjectSounds();
        startStage(player);
        scene = ScenePlay;
        break;
    case ScenePlay:
        runPlayFrame(player, pad);
        break;
    default:
        kitDebugPrintf("不明なMode");
        break;
    }
}

int gameMain(void*, void*, char*, int) {
    // The one player record and the pad counters live here for the whole run.
    Player player{};
    PadHold pad{};

    kitSetWindowTitle("Kestune");
    ChangeWindowMode(1);
    kitSetGraphMode(512, 384, 32, 60);
    if (kitInit() == -1) return -1;
    if (kitSetDrawScreenBack() != 0) return -1;

    // The loop ends as soon as any of the three calls returns nonzero.
    while (kitPresent() == 0 && kitProcessMessage() == 0 && kitClearScreen() == 0) {
        updatePadHold(pad);
        runScene(player, pad);
        if (g_observer) g_observer(player);
    }
    kitEnd();
    return 0;
}
