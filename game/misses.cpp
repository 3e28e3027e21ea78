// Hazards, misses and the game over.
//
// The miss and the game over are scripts keyed to exact values of the player's
// lifeTimer, which only these steps advance: while the player's update does not
// run (the pause) both stand still, while the screen wipe runs on by itself.
#include "game/misses.h"

#include "game/assets.h"
#include "game/body.h"
#include "game/enemies.h"
#include "game/floor_camera.h"
#include "game/new_game.h"
#include "game/scene.h"
#include "game/stage_map.h"
#include "game/stage_start.h"
#include "game/tiles.h"
#include "game/wipe.h"
#include "kit/kit_sound.h"

int gameOverPic = 0;

namespace {

constexpr int kMissSprite = 243;

// Miss script frames.
constexpr int kHopFrame = 60;
constexpr int kLastLifeFrame = 279;  // with one life left the game over takes over here
constexpr int kWipeFrame = 280;
constexpr int kRestartFrame = 300;
constexpr double kHopSpeed = 10.0;

// Game-over script frames.
constexpr int kOverflowFrame = 398;
constexpr int kRecordsFrame = 399;
constexpr int kSaveFrame = 400;

// Timed-hazard cycles on the play clock.
constexpr int kSlowCycle = 240;
constexpr int kFastCycle = 120;

// The code under a probe point: offsets from the truncated position, then the
// truncating division by 32 (toward zero, as for every collision test).
int codeAtProbe(const Player& p, int dx, int dy) {
    return cellAt(pixelToCell(truncatePixel(p.y) + dy), pixelToCell(truncatePixel(p.x) + dx));
}

bool timedHazardDeadly(int code, int slowPhase, int fastPhase) {
    switch (code) {
    case TileHazardSlowA: return slowPhase < 120;
    case TileHazardSlowB: return slowPhase > 120;
    case TileHazardFastA: return fastPhase < 60;
    case TileHazardFastB: return fastPhase > 60;
    default: return false;
    }
}

// Every test that fires sounds on its own; they all make the one miss.
void hit(Player& p) {
    p.lifeState = LifeMiss;
    kitPlaySound(seMiss, KIT_PLAY_BACK);
}

}  // namespace

void testHazards(Player& player) {
    const int slowPhase = playClock % kSlowCycle;
    const int fastPhase = playClock % kFastCycle;

    // Spikes and emitters: felt at the upper-left and lower-right probes only.
    if (tileAttributes(codeAtProbe(player, -8, -8)).hazard == 1 ||
        tileAttributes(codeAtProbe(player, 8, 8)).hazard == 1) {
        hit(player);
    }
    // Timed hazards: the upper-right probe.
    if (timedHazardDeadly(codeAtProbe(player, 8, -8), slowPhase, fastPhase)) hit(player);
    // Beams, while they fire: the centre.
    if (playClock % kBeamCycle >= kBeamFirePhase) {
        const int centre = codeAtProbe(player, 0, 0);
        if (centre == TileBeamH || centre == TileBeamV) hit(player);
    }
}

void runMissStep(Player& player) {
    if (player.lifeTimer == 0) kitStopSound(stageMap.bgm);

    player.sprite = stageMap.tiles[kMissSprite];
    player.lifeTimer += 1;

    if (player.lifeTimer == kHopFrame) {
        kitPlaySound(jingleMiss, KIT_PLAY_BACK);
        player.vy = kHopSpeed;
        player.jumpState = MissHop;
    }
    // The hop passes through everything: no tile test, no clamp.
    if (player.jumpState == MissHop) fallStep(player.y, player.vy, player.gravity, player.maxFallSpeed);
    // No other wipe can be running now, so its counter is already 0.
    if (player.lifeTimer == kWipeFrame) wipeActive = 1;

    if (player.lifeTimer == kRestartFrame) {
        buildStage(player);
        spawnEnemies();
        startStage(player);
        player.lives -= 1;
        player.lifeState = LifeNormal;
    }
    if (player.lifeTimer == kLastLifeFrame && player.lives == 1) {
        player.lifeState = LifeGameOver;
        player.lifeTimer = 0;
    }
}

void runGameOverStep(Player& player) {
    player.lifeTimer += 1;
    const int n = player.lifeTimer;

    // The two halves of the picture take turns every 16 frames.
    gameOverPic = gameOverPics[(n % 32) / 16];

    if (n == 1) kitPlaySound(jingleGameOver, KIT_PLAY_BACK);
    if (player.floorOverflow == 1 && n == kOverflowFrame) player.floor = kOverflowFloor;
    if (n == kRecordsFrame) {
        if (player.floor > player.bestFloor) player.bestFloor = player.floor;
        if (player.score > player.hiScore) player.hiScore = player.score;
    }
    if (n == kSaveFrame) {
        // Back to the title whether or not the file could be written.
        writeSaveFile(player);
        scene = SceneLoad;
    }
}
