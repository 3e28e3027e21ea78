// The player's movement, collision and drawing.
//
// Every probe truncates the position at the moment it reads (see body.h): a shift
// made by an earlier step of the same update is seen by every later one. The double
// arithmetic keeps its order of operations (the build forbids fused multiply-add),
// so that speeds and positions come out exactly the same on every machine.
#include "game/player_move.h"

#include "game/assets.h"
#include "game/body.h"
#include "game/door.h"
#include "game/floor_camera.h"
#include "game/misses.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"

namespace {

// Speed caps: updatePlayer sets maxVx to the walk or dash value each frame, and applySurface
// lowers it on swamp.
constexpr double kWalkSpeed = 1.5;
constexpr double kDashSpeed = 2.3;
constexpr double kSwampWalkSpeed = 0.8;
constexpr double kSwampDashSpeed = 1.3;
// Per-frame change of vx: at 0.1, a walk from rest reaches 1.5 after 15 frames; at the ice value
// of 0.05, it takes 30.
constexpr double kAccel = 0.1;
constexpr double kIceAccel = 0.05;
constexpr double kGravity = 0.4;
// vy is positive upward: a jump starts at 8.2, and releasing the button while rising cuts it to
// 1.0.
constexpr double kJumpSpeed = 8.2;
constexpr double kJumpCutSpeed = 1.0;
constexpr int kEdgeMargin = 48;  // the player never leaves the side walls' inner columns

constexpr int kSpriteStand = 241;
constexpr int kSpriteFall = 242;
constexpr int kSpriteWalkFirst = 244;

// Called only while grounded; it probes the row below the box under both edge columns, so one edge
// on ice or swamp is enough.
void applySurface(Player& p) {
    const int feetRow = rowBelowBox(p.y);
    const TileAttributes& left = attributesAt(feetRow, boxLeftCol(p.x));
    const TileAttributes& right = attributesAt(feetRow, boxRightCol(p.x));
    if (left.ice != 0 || right.ice != 0) p.accel = kIceAccel;
    if (left.swamp != 0 || right.swamp != 0) {
        p.maxVx = p.dashing == 0 ? kSwampWalkSpeed : kSwampDashSpeed;
    }
    rideConveyors(p.x, p.y);
}

void hitCeiling(Player& p) {
    if (p.vy > 0.0 && bumpCeiling(p.x, p.y)) {
        p.vy = 0.0;
        p.jumpState = Falling;
    }
}

// Speed grows after the move, so a press from rest moves 0, then 0.1, then 0.2 pixels, and a
// reversal first slows a positive vx.
void walk(Player& p, const PadHold& pad) {
    if (pad.right >= 1 && pad.left == 0) {
        if (wallAhead(p.x, p.y, 1)) {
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
        if (wallAhead(p.x, p.y, 0)) {
            p.vx = 0.0;
            p.walking = 0;
        } else {
            p.facing = 0;
            p.x = p.x + p.vx;
            p.walking = 1;
            p.vx = p.vx - p.accel;
        }
    }
    // With no direction held, or both held, vx coasts toward zero by accel and snaps to exactly
    // zero when it crosses.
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
    // maxVx may have dropped this frame, so a vx of 2.3 is cut to the new cap at once.
    if (p.vx > p.maxVx) p.vx = p.maxVx;
    if (p.vx < -p.maxVx) p.vx = -p.maxVx;
}

void chooseGroundSprite(Player& p) {
    if (p.jumpState != Grounded) return;
    if (p.walking == 0) {
        p.sprite = stageMap.tiles[kSpriteStand];
    } else {
        p.walkCounter = p.walkCounter + 1;
        // (walkCounter % 32) / 8 runs from 0 to 3, showing each walk sprite for 8 frames; a
        // counter of 13 gives 244 + 1.
        p.sprite = stageMap.tiles[kSpriteWalkFirst + (p.walkCounter % 32) / 8];
    }
}

void jumpAndCut(Player& p, const PadHold& pad) {
    // pad.jump is 1 only on the press frame, so holding the button never jumps again; the jump is
    // refused when the row above is solid.
    if (p.jumpState == Grounded && pad.jump == 1) {
        if (!edgesSolid(rowAboveBox(p.y), p.x)) {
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
    // Shows the stand sprite while rising (vy >= 0) and the fall sprite once moving down.
    p.sprite = stageMap.tiles[p.vy >= 0.0 ? kSpriteStand : kSpriteFall];
    fallStep(p.y, p.vy, p.gravity, p.maxFallSpeed);
}

void walkOffAndLand(Player& p) {
    if (p.jumpState == Grounded && nothingUnderFeet(p.x, p.y)) p.jumpState = Rising;
    if (p.jumpState != Grounded && p.vy < 0.0) {
        if (edgesSolid(boxBottomRow(p.y), p.x)) {
            p.y = cellCentre(boxTopRow(p.y));
            p.jumpState = Grounded;
            p.vy = 0.0;
        }
        // A platform up to half a cell under the feet catches them.
        const int Y = truncatePixel(p.y);
        // This reads y after any snap above: Y = 100 checks row 131 / 32 = 4 and, on a platform,
        // moves y to cellCentre(3) = 112.
        const int row = pixelToCell(Y + 31);
        if (attributesAt(row, boxLeftCol(p.x)).platformType != 0 ||
            attributesAt(row, boxRightCol(p.x)).platformType != 0) {
            p.y = cellCentre(pixelToCell(Y));
            p.jumpState = Grounded;
            p.vy = 0.0;
        }
    }
}

void dropThrough(Player& p, const PadHold& pad) {
    // Acts only on the press frame of down and only over drop-through platforms (type 1); the
    // 16-pixel shift is half a cell.
    if (p.jumpState != Grounded || pad.down != 1) return;
    const int feetRow = rowBelowBox(p.y);
    if (attributesAt(feetRow, boxLeftCol(p.x)).platformType == 1 ||
        attributesAt(feetRow, boxRightCol(p.x)).platformType == 1) {
        p.jumpState = Rising;
        p.y = p.y + 16.0;
        p.vy = 0.0;
    }
}

void clampPosition(Player& p) {
    // On a 12-column map, the bounds are 48 and 336, the centres of columns 1 and 10; y is held
    // only at the top.
    const double right = stageMap.width * 32 - kEdgeMargin;
    if (p.x < kEdgeMargin) p.x = kEdgeMargin;
    if (p.x > right) p.x = right;
    if (p.y < kEdgeMargin) p.y = kEdgeMargin;
}

}  // namespace

void updatePlayer(Player& player, const PadHold& pad) {
    // Taken before any movement, so the player is drawn where this frame's update began, relative
    // to cameraY.
    player.screenY = player.y - cameraY;

    if (player.lifeState == LifeNormal) {
        if (pad.dash >= 1) {
            player.maxVx = kDashSpeed;
            player.dashing = 1;
        } else {
            player.maxVx = kWalkSpeed;
            player.dashing = 0;
        }
        // accel is reset every frame, so ice acceleration lasts only while the player stands on
        // ice.
        player.accel = kAccel;
        player.gravity = kGravity;

        if (player.jumpState == Grounded) applySurface(player);
        hitCeiling(player);
        walk(player, pad);
        chooseGroundSprite(player);
        pushOutOfWalls(player.x, player.y, true);
        jumpAndCut(player, pad);
        airborneStep(player);
        walkOffAndLand(player);
        dropThrough(player, pad);
        testHazards(player);
        clampPosition(player);
        runDoorStep(player, pad);
    }

    // These are separate checks: a miss or game over entered by the normal steps runs its first
    // step in the same frame.
    if (player.lifeState == LifeMiss) runMissStep(player);
    if (player.lifeState == LifeGameOver) runGameOverStep(player);
}

// Drawn at twice its size; facing 0 passes 1 as the mirror flag.
void drawPlayer(Player player) {
    kitDrawCentred(static_cast<int>(player.x), static_cast<int>(player.screenY), 2.0, 0.0, player.sprite, 1,
                   player.facing == 0 ? 1 : 0);
}
