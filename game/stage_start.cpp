// Making a freshly built stage playable: the player's per-stage state, the
// camera, the look's forms of the walls and floors, and the object tables.
#include "game/stage_start.h"

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/objects.h"
#include "game/stage_map.h"
#include "game/tiles.h"

namespace {

constexpr int kIceLook = 5;
constexpr int kSwampLook = 6;

// Takes the first free record of a table and puts it in use at (x, y); nullptr
// when every record is in use.
template <typename Record>
Record* placeRecord(Record (&table)[kObjectTableSize], int x, int y) {
    for (Record& record : table) {
        if (record.active != 0) continue;
        record.active = 1;
        record.x = x;
        record.y = y;
        return &record;
    }
    return nullptr;
}

// A wall or floor code brought to the current look's form: plain, ice or swamp.
int lookForm(int code, int look) {
    if (code >= 17 && code <= 32) code -= 16;
    if (code >= 33 && code <= 48) code -= 32;
    if (code >= 1 && code <= 16) {
        if (look == kIceLook) return code + 16;
        if (look == kSwampLook) return code + 32;
    }
    return code;
}

}  // namespace

void startStage(Player& player) {
    player.x = 64.0;
    player.y = 64.0;
    player.facing = 1;
    player.jumpState = Grounded;
    player.vx = 0.0;
    player.lifeState = LifeNormal;
    player.lifeTimer = 0;
    // vy is kept on purpose: after a miss it still holds the hop's last speed.

    cameraY = 9999;

    for (Pickup& p : pickups) p.active = 0;
    for (Spring& s : springs) s.active = 0;
    for (Block& b : blocks) b.active = 0;

    for (int row = 0; row < stageMap.height; ++row) {
        for (int col = 0; col < stageMap.width; ++col) {
            const int xc = cellCentre(col);
            const int yc = cellCentre(row);
            const int code = cellAt(row, col);
            if (code == PlayerStart) {  // the last one in scan order wins
                player.x = xc;
                player.y = yc;
            }
            const int formed = lookForm(code, themeIndex);
            if (formed != code) setCell(row, col, formed);

            if (formed == TileSweet) {
                if (Pickup* p = placeRecord(pickups, xc, yc)) p->kind = kSweetKind;
            } else if (formed == TileSpring) {
                if (Spring* s = placeRecord(springs, xc, yc)) {
                    s->triggered = 0;
                    s->timer = 0;
                }
            } else if (formed == TileBlock) {
                if (Block* b = placeRecord(blocks, xc, yc)) {
                    b->hit = 0;
                    b->timer = 0;
                }
            }
        }
    }
}
