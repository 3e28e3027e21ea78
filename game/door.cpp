// The door at the top of the shaft and the way to the next stage.
//
// A fresh up press with the player's centre in the door cell starts the screen
// wipe and a 20-frame sequence; on its last frame the next stage is built under
// the wipe with the next look. The sequence counts only in the player's normal
// updates, so a miss or the pause holds it.
#include "game/door.h"

#include "game/assets.h"
#include "game/enemies.h"
#include "game/stage_map.h"
#include "game/stage_start.h"
#include "game/tiles.h"
#include "game/wipe.h"
#include "kit/kit_random.h"
#include "kit/kit_sound.h"

int doorActive = 0;
int doorTimer = 0;

namespace {

constexpr int kDoorFrames = 20;
constexpr int kLastPlannedStage = 8;  // stages 1..8 go through the looks in order

void chooseNextLook(int stageLeft) {
    if (stageLeft == kLastPlannedStage) {
        themeIndex = 0;
    } else if (stageLeft > kLastPlannedStage) {
        themeIndex = kitRandom(kThemeCount - 1);
    } else {
        // Stage n has look n - 1 here; the wrap only matters for a look forced by a tool.
        themeIndex = (themeIndex + 1) % kThemeCount;
    }
}

}  // namespace

void runDoorStep(Player& player, const PadHold& pad) {
    if (doorActive == 0 && pad.up == 1 &&
        cellAt(pixelToCell(player.y), pixelToCell(player.x)) == TileDoor) {
        wipeActive = 1;
        wipeCounter = 0;  // a wipe still running starts again from its first frame
        doorActive = 1;
        doorTimer = 0;
        kitPlaySound(seDoor, KIT_PLAY_BACK);
    }
    if (doorActive != 1) return;

    doorTimer += 1;
    if (doorTimer < kDoorFrames) return;
    chooseNextLook(player.stage);
    buildStage(player);
    spawnEnemies();
    startStage(player);
    player.stage += 1;
    doorTimer = 0;
    doorActive = 0;
}
