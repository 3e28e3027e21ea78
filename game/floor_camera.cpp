// The play clock, floor counting with the beam warnings, and the camera.
#include "game/floor_camera.h"

#include "game/assets.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/kit_sound.h"

int playClock = 0;
int cameraY = 9999;

namespace {

static_assert(kPlayClockWrap % 240 == 0 && kPlayClockWrap % 120 == 0 &&
              kPlayClockWrap % 32 == 0 && kPlayClockWrap % 8 == 0 && kPlayClockWrap % 4 == 0);

constexpr int kBeamZapEvery = 8;
constexpr int kBeamSoundRange = 6;  // rows, strictly within

constexpr int kFloorScore = 100;

// The camera keeps the player's centre this far below the top screen row.
constexpr int kCameraLead = 208;
constexpr int kScreenRows = 12;

void countFloor(Player& player, int row, int col, int countedCode) {
    player.floor += 1;
    player.score += kFloorScore;
    setCell(row, col, countedCode);
    kitPlaySound(seFloor, KIT_PLAY_BACK);
}

}  // namespace

void updateFloorCounter(Player& player) {
    if (playClock >= kPlayClockWrap - 1 || playClock < 0)
        playClock = 0;
    else
        ++playClock;

    // Nothing counts and no beam sounds while the player is not in normal play.
    if (player.lifeState != LifeNormal) return;

    // The player's row as a real number: r < i exactly when the centre lies
    // above the top edge of row i.
    const double r = player.y / 32.0;
    const int phase = playClock % kBeamCycle;
    const bool warn = phase == kBeamWarnPhase;
    const bool zap = phase >= kBeamFirePhase && playClock % kBeamZapEvery == 0;

    // One pass, top to bottom, over the rows where something can happen this
    // frame: those below the player's centre, and while a beam sounds those near it.
    for (int i = 0; i < stageMap.height; ++i) {
        const bool above = r < i;
        const bool beamsHeard =
            (warn || zap) && r - kBeamSoundRange < i && i < r + kBeamSoundRange;
        if (!above && !beamsHeard) continue;
        for (int j = 0; j < stageMap.width; ++j) {
            const int code = cellAt(i, j);
            if (above && code == SlotFilled) {
                countFloor(player, i, j, SlotCounted);
            } else if (above && code == StartMarker) {
                countFloor(player, i, j, SlotMarker);
            } else if (beamsHeard && (code == TileBeamH || code == TileBeamV)) {
                if (warn) kitPlaySound(seBeamWarn, KIT_PLAY_BACK);
                if (zap) kitPlaySound(seBeamZap, KIT_PLAY_BACK);
            }
        }
    }
}

void updateCamera(const Player& player) {
    const int target = static_cast<int>(player.y) - kCameraLead;
    if (target < cameraY && player.lifeState == LifeNormal) cameraY = target;
    if (cameraY < 0) cameraY = 0;
    const int bottom = (stageMap.height - kScreenRows) * 32;
    if (cameraY > bottom) cameraY = bottom;
}
