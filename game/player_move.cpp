// The player's movement, collision and drawing.
//
// Every probe truncates the position at the moment it reads: a shift made by an
// earlier step of the same update is seen by every later one. The double
// arithmetic keeps its order of operations (the build forbids fused multiply-add),
// so that speeds and positions come out exactly the same on every machine.
#include "game/player_move.h"

#include "game/assets.h"
#include "game/door.h"
#include "game/floor_camera.h"
#include "game/misses.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"

namespace {

constexpr double kWalkSpeed = 1.5;
constexpr double kDashSpeed = 2.3;
constexpr double kSwampWalkSpeed = 0.8;
constexpr double kSwampDashSpeed = 1.3;
constexpr double kAccel = 0.1;
constexpr double kIceAccel = 0.05;
constexpr double kGravity = 0.4;
constexpr double kJumpSpeed = 8.2;
constexpr double kJumpCutSpeed = 1.0;
constexpr int kEdgeMargin = 48;  // the player never leaves the side walls' inner columns

constexpr int kSpriteStand = 241;
constexpr int kSpriteFall = 242;
constexpr int kSpriteWalkFirst = 244;

// Truncated position, taken afresh by every probe.
int px(const Player& p) { return static_cast<int>(p.x); }
int py(const Player& p) { return static_cast<int>(p.y); }

// Pixel to tile: the pixel is already truncated, integer division truncates toward zero.
int tile(int pixel) { return pixel / 32; }

const TileAttributes& attrAt(int row, int col) { return tileAttributes(cellAt(row, col)); }
bool solidAt(int row, int col) { return attrAt(row, col).solid != 0; }

// Either of two cells of one row is solid.
bool eitherSolid(int row, int colA, int colB) { return solidAt(row, colA) || solidAt(row, colB); }

// Either of two cells of one column is solid.
bool eitherSolidInColumn(int rowA, int rowB, int col) { return solidAt(rowA, col) || solidAt(rowB, col); }

void applySurface(Player& p) {
    const int feetRow = tile(py(p) + 16);
    {
        const int X = px(p);
        const TileAttributes& left = attrAt(feetRow, tile(X - 16));
        const TileAttributes& right = attrAt(feetRow, tile(X + 15));
        if (left.ice != 0 || right.ice != 0) p.accel = kIceAccel;
        if (left.swamp != 0 || right.swamp != 0) {
            p.maxVx = p.dashing == 0 ? kSwampWalkSpeed : kSwampDashSpeed;
        }
    }
    // Each belt value acts once, on the columns as the shifts before it left them.
    static constexpr double kBeltShift[5] = {0.0, -0.5, -1.0, 0.5, 1.0};
    for (int j = 1; j <= 4; ++j) {
        const int X = px(p);
        if (attrAt(feetRow, tile(X - 16)).conveyor == j || attrAt(feetRow, tile(X + 15)).conveyor == j) {
            p.x = p.x + kBeltShift[j];
        }
    }
}

void hitCeiling(Player& p) {
    if (p.vy > 0.0) {
        const int X = px(p);
        const int Y = py(p);
        if (eitherSolid(tile(Y - 16), tile(X - 16), tile(X + 15))) {
            p.y = tile(Y - 16) * 32 + 48;
        }
    }
    if (p.vy > 0.0) {
        const int X = px(p);
        const int Y = py(p);
        if (eitherSolid(tile(Y - 17), tile(X - 16), tile(X + 15))) {
            p.vy = 0.0;
            p.jumpState = Falling;
        }
    }
}

void walk(Player& p, const PadHold& pad) {
    if (pad.right >= 1 && pad.left == 0) {
        const int X = px(p);
        const int Y = py(p);
        if (eitherSolidInColumn(tile(Y - 16), tile(Y + 15), tile(X + 16))) {
            p.vx = 0.0;
            p.walking = 0;
        } else {
            p.x = p.x + p.vx;
            p.facing = 1;
            p.walking = 1;
            p.vx = p.vx + p.accel;
        }
    }
    if (pad.left >= 1 && pad.right == 0) {
        const int X = px(p);
        const int Y = py(p);
        if (eitherSolidInColumn(tile(Y - 16), tile(Y + 15), tile(X - 17))) {
            p.vx = 0.0;
            p.walking = 0;
        } else {
            p.facing = 0;
            p.x = p.x + p.vx;
            p.walking = 1;
            p.vx = p.vx - p.accel;
        }
    }
    if ((pad.left == 0 && pad.right == 0) || (pad.left >= 1 && pad.right >= 1)) {
        if (p.vx >= 0.0) {
            p.x = p.x + p.vx;
            p.vx = p.vx - p.accel;
            if (p.vx <= 0.0) {
                p.vx = 0.0;
                p.walking = 0;
            }
        }
        if (p.vx <= 0.0) {
            p.x = p.x + p.vx;
            p.vx = p.vx + p.accel;
            if (p.vx >= 0.0) {
                p.vx = 0.0;
                p.walking = 0;
            }
        }
    }
    if (p.vx > p.maxVx) p.vx = p.maxVx;
    if (p.vx < -p.maxVx) p.vx = -p.maxVx;
}

void chooseGroundSprite(Player& p) {
    if (p.jumpState != Grounded) return;
    if (p.walking == 0) {
        p.sprite = stageMap.tiles[kSpriteStand];
    } else {
        p.walkCounter = p.walkCounter + 1;
        p.sprite = stageMap.tiles[kSpriteWalkFirst + (p.walkCounter % 32) / 8];
    }
}

void pushOutOfWalls(Player& p) {
    {
        const int X = px(p);
        const int Y = py(p);
        if (eitherSolidInColumn(tile(Y - 16), tile(Y + 15), tile(X + 15))) {
            p.x = tile(X - 16) * 32 + 16;
        }
    }
    {
        const int X = px(p);
        const int Y = py(p);
        if (eitherSolidInColumn(tile(Y - 16), tile(Y + 15), tile(X - 16))) {
            p.x = tile(X - 16) * 32 + 48;
        }
    }
}

void jumpAndCut(Player& p, const PadHold& pad) {
    if (p.jumpState == Grounded && pad.jump == 1) {
        const int X = px(p);
        const int Y = py(p);
        if (!eitherSolid(tile(Y - 17), tile(X - 16), tile(X + 15))) {
            p.vy = kJumpSpeed;
            p.jumpState = Rising;
            kitPlaySound(seJump, KIT_PLAY_BACK);
        }
    }
    if (p.jumpState == Rising && p.vy > 0.0 && pad.jump == 0) {
        p.jumpState = Falling;
        p.vy = kJumpCutSpeed;
    }
}

void airborneStep(Player& p) {
    if (p.jumpState == Grounded) return;
    p.sprite = stageMap.tiles[p.vy >= 0.0 ? kSpriteStand : kSpriteFall];
    p.y = p.y - static_cast<double>(static_cast<int>(p.vy));
    p.vy = p.vy - p.gravity;
    if (p.vy < -p.maxFallSpeed) p.vy = -p.maxFallSpeed;
}

void walkOffAndLand(Player& p) {
    if (p.jumpState == Grounded) {
        const int X = px(p);
        const int feetRow = tile(py(p) + 16);
        const TileAttributes& left = attrAt(feetRow, tile(X - 16));
        const TileAttributes& right = attrAt(feetRow, tile(X + 15));
        if (left.solid == 0 && right.solid == 0 && left.platformType == 0 && right.platformType == 0) {
            p.jumpState = Rising;
        }
    }
    if (p.jumpState != Grounded && p.vy < 0.0) {
        const int X = px(p);
        const int colL = tile(X - 16);
        const int colR = tile(X + 15);
        {
            const int Y = py(p);
            if (eitherSolid(tile(Y + 15), colL, colR)) {
                p.y = tile(Y - 16) * 32 + 16;
                p.jumpState = Grounded;
                p.vy = 0.0;
            }
        }
        {
            const int Y = py(p);
            const int row = tile(Y + 31);
            if (attrAt(row, colL).platformType != 0 || attrAt(row, colR).platformType != 0) {
                p.y = tile(Y) * 32 + 16;
                p.jumpState = Grounded;
                p.vy = 0.0;
            }
        }
    }
}

void dropThrough(Player& p, const PadHold& pad) {
    if (p.jumpState != Grounded || pad.down != 1) return;
    const int X = px(p);
    const int feetRow = tile(py(p) + 16);
    if (attrAt(feetRow, tile(X - 16)).platformType == 1 || attrAt(feetRow, tile(X + 15)).platformType == 1) {
        p.jumpState = Rising;
        p.y = p.y + 16.0;
        p.vy = 0.0;
    }
}

void clampPosition(Player& p) {
    const double right = stageMap.width * 32 - kEdgeMargin;
    if (p.x < kEdgeMargin) p.x = kEdgeMargin;
    if (p.x > right) p.x = right;
    if (p.y < kEdgeMargin) p.y = kEdgeMargin;
}

}  // namespace

void updatePlayer(Player& player, const PadHold& pad) {
    player.screenY = player.y - cameraY;

    if (player.lifeState == LifeNormal) {
        if (pad.dash >= 1) {
            player.maxVx = kDashSpeed;
            player.dashing = 1;
        } else {
            player.maxVx = kWalkSpeed;
            player.dashing = 0;
        }
        player.accel = kAccel;
        player.gravity = kGravity;

        if (player.jumpState == Grounded) applySurface(player);
        hitCeiling(player);
        walk(player, pad);
        chooseGroundSprite(player);
        pushOutOfWalls(player);
        jumpAndCut(player, pad);
        airborneStep(player);
        walkOffAndLand(player);
        dropThrough(player, pad);
        testHazards(player);
        clampPosition(player);
        runDoorStep(player, pad);
    }

    if (player.lifeState == LifeMiss) runMissStep(player);
    if (player.lifeState == LifeGameOver) runGameOverStep(player);
}

void drawPlayer(Player player) {
    kitDrawCentred(static_cast<int>(player.x), static_cast<int>(player.screenY), 2.0, 0.0, player.sprite, 1,
                   player.facing == 0 ? 1 : 0);
}
