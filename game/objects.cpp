// Sweets, springs and blocks: eaten at a touch, a squash and a throw upward,
// and a break from below that leaves an empty cell.
#include "game/objects.h"

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"

Pickup pickups[kObjectTableSize];
Spring springs[kObjectTableSize];
Block blocks[kObjectTableSize];

namespace {

constexpr int kSweetPoints = 100;
constexpr int kBlockPoints = 100;

// Sheet cells of the objects' sprites.
constexpr int kSweetCell = 144;   // 144..147, eight frames each
constexpr int kSpringCell = 102;  // 102 idle, 103..105 ever deeper squashed
constexpr int kBlockCell = 80;    // 80 whole, 81 and 82 cracking

// The spring's launch: frames counted from the catch.
constexpr int kSpringThrowFrame = 22;
constexpr int kSpringLastFrame = 23;
constexpr double kSpringThrowSpeed = 11.5;

// The block is gone on the twelfth frame counting the strike.
constexpr int kBlockBreakFrames = 12;

int tile(int cell) { return stageMap.tiles[cell]; }

void updatePickup(Pickup& p, Player& player) {
    if (p.kind == kSweetKind) p.sprite = tile(kSweetCell + cyclePhase(playClock, 32) / 8);

    const double px = player.x, py = player.y;
    const int ox = p.x, oy = p.y;
    if (player.lifeState == LifeNormal && ox - 16 < px + 17 && px - 16 < ox + 15 && oy - 16 < py + 17 &&
        py - 16 < oy + 15) {
        kitPlaySound(seSweet, KIT_PLAY_BACK);
        p.active = 0;
        player.score += kSweetPoints;
    }
}

// Sprite cell and the player's height above the spring's centre for the
// frames of the squash (1..21); frames 22 and 23 leave both alone.
struct SquashFrame {
    int cell;
    int lift;
};
SquashFrame squashFrame(int timer) {
    if (timer <= 4) return {103, 28};
    if (timer <= 8) return {104, 24};
    if (timer <= 12) return {105, 22};
    if (timer <= 16) return {104, 24};
    if (timer <= 20) return {103, 28};
    return {kSpringCell, 64};
}

void updateSpring(Spring& s, Player& player) {
    s.sprite = tile(kSpringCell);

    const double px = player.x, py = player.y;
    const int ox = s.x, oy = s.y;
    // Coming down onto it, from above or from the side.
    if (player.jumpState != Grounded && player.lifeState == LifeNormal && player.vy < 0.0 && s.triggered == 0 &&
        ox - 16 < px + 15 && px - 16 < ox + 15 && oy - 16 < py + 15 && py - 16 < oy + 15) {
        kitPlaySound(seSweet, KIT_PLAY_BACK);
        player.vy = 0.0;
        player.jumpState = Grounded;
        s.triggered = 1;
    }

    // Once caught, the player is held on the spring whatever else befalls it.
    if (s.triggered != 1) return;
    player.x = ox;
    ++s.timer;
    if (s.timer < kSpringThrowFrame) {
        const SquashFrame f = squashFrame(s.timer);
        s.sprite = tile(f.cell);
        player.y = oy - f.lift;
    } else if (s.timer == kSpringThrowFrame) {
        player.vy = kSpringThrowSpeed;
        player.jumpState = Falling;  // the throw is not cut short by letting go of jump
        kitPlaySound(seSpring, KIT_PLAY_BACK);
    } else if (s.timer >= kSpringLastFrame) {
        s.triggered = 0;
        s.timer = 0;
    }
}

void updateBlock(Block& b, Player& player) {
    const int ox = b.x, oy = b.y;
    if (b.hit == 0) {
        b.sprite = tile(kBlockCell);
        // The head strikes it from below; the box reaches two pixels above the head.
        const double px = player.x, py = player.y;
        if (player.lifeState == LifeNormal && player.vy > 0.0 && ox - 16 < px + 13 && px - 14 < ox + 16 &&
            oy - 16 < py + 15 && py - 18 < oy + 16) {
            b.hit = 1;
            player.score += kBlockPoints;
            kitPlaySound(seBlock, KIT_PLAY_BACK);
        }
    }
    if (b.hit != 1) return;
    ++b.timer;
    b.sprite = tile(kBlockCell + cyclePhase(b.timer, kBlockBreakFrames) / 4);
    if (b.timer >= kBlockBreakFrames) {
        setCell(pixelToCell(oy), pixelToCell(ox), TileEmpty);
        b.active = 0;
    }
}

void drawObject(int x, int y, int sprite) { kitDrawCentred(x, y - cameraY, 2.0, 0.0, sprite, 1, 0); }

}  // namespace

void updateObjects(Player& player) {
    for (Pickup& p : pickups)
        if (p.active == 1) updatePickup(p, player);
    for (Spring& s : springs)
        if (s.active == 1) updateSpring(s, player);
    for (Block& b : blocks)
        if (b.active == 1) updateBlock(b, player);
}

void drawObjects() {
    for (const Pickup& p : pickups)
        if (p.active == 1) drawObject(p.x, p.y, p.sprite);
    for (const Spring& s : springs)
        if (s.active == 1) drawObject(s.x, s.y, s.sprite);
    for (const Block& b : blocks)
        if (b.active == 1) drawObject(b.x, b.y, b.sprite);
}
