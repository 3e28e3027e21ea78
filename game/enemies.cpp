// The enemies: spawning from the map, movement, contact with the player, drawing.
//
// Every probe truncates the enemy's position at the moment it reads (see body.h),
// so a shift or push made by an earlier step of the same update is seen by every
// later one. Enemies meet only the map and the player, never one another.
#include "game/enemies.h"

#include "game/assets.h"
#include "game/body.h"
#include "game/floor_camera.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "kit/kit_image.h"
#include "kit/kit_sound.h"

Enemy enemies[kEnemyTableSize];

namespace {

constexpr double kGravity = 0.4;
constexpr int kMaxFallSpeed = 10;

constexpr int kPuffFirstCell = 236;  // enemySheet cells 236..239
constexpr int kPuffFrames = 7;

constexpr int kStompScore = 50;
constexpr int kShellStompScore = 500;
constexpr double kStompBounce = 8.0;

constexpr double kFlyerSpeed = 2.0;
constexpr double kFlyerReach = 64.0;  // up and down from where it was spawned
constexpr double kFlyerLeftTurn = 48.0;
constexpr double kFlyerRightTurn = 336.0;

constexpr double kAmbushLeft = 112.0;  // reveal band: from ex - 112 to ex + 111, open
constexpr double kAmbushRight = 111.0;

bool isWalker(int kind) { return kind >= Walker && kind <= Walker + 3; }
bool isDasher(int kind) { return kind == Dasher || kind == Dasher + 1; }

// The kind a map code spawns, or -1.
int kindOfSpawnCode(int code) {
    switch (code) {
    case SpawnWalker0: return Walker;
    case SpawnWalker1: return Walker + 1;
    case SpawnWalker2: return Walker + 2;
    case SpawnWalker3: return Walker + 3;
    case SpawnHopper0: return Hopper;
    case SpawnHopper1: return Hopper + 1;
    case SpawnTurtle: return Turtle;
    case SpawnCharger: return Charger;
    case SpawnRunner: return Runner;
    case SpawnDasher0: return Dasher;
    case SpawnDasher1: return Dasher + 1;
    case SpawnSentry: return Sentry;
    case SpawnAmbusher: return Ambusher;
    case SpawnFlyer: return Flyer;
    default: return -1;
    }
}

int sheetCell(int cell) { return stageMap.tiles[cell]; }

// Moves x by `speed` the way the enemy faces.
void moveAhead(Enemy& e, double speed) {
    if (e.dir == 0) {
        e.x = e.x - speed;
    } else {
        e.x = e.x + speed;
    }
}

// (factor * timer) mod m in 64 bits: the timer may be near INT_MAX.
int timerPhase(const Enemy& e, int factor, int m) {
    return static_cast<int>((static_cast<long long>(factor) * e.timer) % m);
}

void hitCeiling(Enemy& e) {
    if (e.vy > 0.0 && bumpCeiling(e.x, e.y)) {
        e.vy = 0.0;
        e.jumpState = Falling;
    }
}

void hop(Enemy& e, int period, double speed) {
    e.sprite = sheetCell(e.jumpState == Grounded ? 176 : 177);
    if (e.timer % period == 0) {
        e.vy = speed;
        e.jumpState = Rising;
    }
    if (e.jumpState != Grounded) moveAhead(e, 1.0);
}

void dash(Enemy& e) {
    const bool quick = e.kind == Dasher + 1;
    if (e.timer % (quick ? 60 : 120) == 0) e.dashSpeed = 5.0;
    if (e.dashSpeed > 0.0) e.dashSpeed = e.dashSpeed - (quick ? 0.3 : 0.2);
    if (e.dashSpeed < 0.0) e.dashSpeed = 0.0;
    moveAhead(e, e.dashSpeed);
}

void ambush(Enemy& e, const Player& p) {
    if (e.subState == 0) {
        e.sprite = 0;
    } else {
        e.sprite = sheetCell(e.timer < 8 ? 200 + (e.timer % 4) / 2 : 203);
    }
    if (e.subState == 0 && p.lifeState == LifeNormal && e.x - kAmbushLeft < p.x &&
        p.x < e.x + kAmbushRight && e.y - kAmbushLeft < p.y && p.y < e.y + kAmbushRight) {
        kitPlaySound(seAmbushReveal, KIT_PLAY_BACK);
        e.subState = 1;
        e.timer = 0;
    }
}

void fly(Enemy& e) {
    e.sprite = sheetCell(208 + (e.timer % 32) / 16);
    moveAhead(e, kFlyerSpeed);
    if (e.subState == 0) {
        e.y = e.y - kFlyerSpeed;
    } else {
        e.y = e.y + kFlyerSpeed;
    }
    if (e.x <= kFlyerLeftTurn) e.dir = 1;
    if (e.x >= kFlyerRightTurn) e.dir = 0;
    if (e.y <= e.originY - kFlyerReach) e.subState = 1;
    if (e.y >= e.originY + kFlyerReach) e.subState = 0;
}

void behave(Enemy& e, const Player& p) {
    const int k = e.kind;
    if (isWalker(k)) {
        static constexpr double kWalkerSpeed[4] = {0.5, 1.0, 1.5, 2.0};
        const int n = k - Walker;
        e.sprite = sheetCell(160 + timerPhase(e, n + 1, 64) / 16);
        moveAhead(e, kWalkerSpeed[n]);
    } else if (k == Hopper) {
        hop(e, 120, 8.0);
    } else if (k == Hopper + 1) {
        hop(e, 60, 7.0);
    } else if (k == Turtle) {
        e.sprite = sheetCell(186 + (e.timer % 64) / 32);
    } else if (k == Shell) {
        e.sprite = sheetCell(188 + (e.timer % 8) / 2);
        moveAhead(e, 8.0);
    } else if (k == Charger) {
        // Faster on the player's level exactly.
        const int s = p.y == e.y ? 1 : 0;
        e.sprite = sheetCell(180 + timerPhase(e, s + 1, 32) / 16);
        moveAhead(e, s == 1 ? 3.0 : 1.0);
    } else if (k == Runner) {
        // Faster anywhere but on the player's level.
        const int d = p.y != e.y ? 1 : 0;
        e.sprite = sheetCell(182 + timerPhase(e, d + 1, 32) / 16);
        moveAhead(e, d == 1 ? 3.0 : 1.0);
    } else if (isDasher(k)) {
        e.sprite = sheetCell(192 + (e.timer % 32) / 16);
        dash(e);
    } else if (k == Sentry) {
        e.sprite = sheetCell(196 + (e.timer % 16) / 4);
    } else if (k == Ambusher) {
        ambush(e, p);
    } else if (k == Flyer) {
        fly(e);
    }
}

void fallOrWalkOff(Enemy& e) {
    if (e.jumpState != Grounded) {
        fallStep(e.y, e.vy, e.gravity, e.maxFallSpeed);
    } else if (nothingUnderFeet(e.x, e.y)) {
        e.jumpState = Rising;
    }
}

// Only solid ground and platforms that cannot be dropped through catch a falling enemy.
void land(Enemy& e) {
    if (e.jumpState == Grounded || e.vy >= 0.0) return;
    const int row = boxBottomRow(e.y);
    const TileAttributes& left = attributesAt(row, boxLeftCol(e.x));
    const TileAttributes& right = attributesAt(row, boxRightCol(e.x));
    if (left.solid != 0 || right.solid != 0 || left.platformType == 2 || right.platformType == 2) {
        e.jumpState = Grounded;
        e.y = cellCentre(boxTopRow(e.y));
        e.vy = 0.0;
    }
}

void stomp(Enemy& e, Player& p) {
    kitPlaySound(seEnemyKo, KIT_PLAY_BACK);
    p.vy = kStompBounce;
    p.jumpState = Falling;
    p.y = e.y - 32.0;
    if (e.kind == Turtle) {
        e.kind = Shell;
        p.score += kStompScore;
        return;
    }
    p.score += e.kind == Shell ? kShellStompScore : kStompScore;
    e.state = EnemyKnockedOut;
    e.timer = 0;
}

// Boxes span centre - 16 to centre + 15; every comparison is strict, on the doubles.
void meetPlayer(Enemy& e, Player& p) {
    const double px = p.x, py = p.y, qx = e.x, qy = e.y;
    const bool acrossX = px + 15 > qx - 16 && qx + 15 > px - 16;
    if (p.jumpState != Grounded && p.vy < 0.0 && e.kind != Sentry) {
        if (acrossX && py + 15 > qy - 16 && qy > py) {
            if (p.lifeState == LifeNormal && e.kind != Ambusher) stomp(e, p);
            return;
        }
    }
    if (acrossX && py + 15 > qy - 16 && qy + 15 > py - 16 && p.lifeState == LifeNormal &&
        e.kind != Ambusher) {
        kitPlaySound(seMiss, KIT_PLAY_BACK);
        p.lifeState = LifeMiss;
    }
}

void runActive(Enemy& e, Player& p) {
    e.timer = e.timer >= kEnemyTimerWrap - 1 ? 960 : e.timer + 1;
    rideConveyors(e.x, e.y);
    const bool flyer = e.kind == Flyer;
    if (!flyer) hitCeiling(e);
    behave(e, p);
    // Turns at a wall one pixel ahead, looking only the way it moves.
    if (wallAhead(e.x, e.y, e.dir)) e.dir = e.dir == 1 ? 0 : 1;
    // A flyer is pushed out by its bottom row only.
    pushOutOfWalls(e.x, e.y, !flyer);
    if (!flyer) {
        fallOrWalkOff(e);
        land(e);
    }
    meetPlayer(e, p);
}

void runPuff(Enemy& e) {
    e.timer = e.timer + 1;
    e.sprite = enemySheet[kPuffFirstCell + (e.timer % 8) / 2];
    if (e.timer > kPuffFrames) e.state = EnemyFree;
}

}  // namespace

void spawnEnemies() {
    for (Enemy& e : enemies) e.state = EnemyFree;
    int next = 0;  // records fill in order, so the first free one is always the next
    for (int row = 0; row < stageMap.height; ++row) {
        for (int col = 0; col < stageMap.width; ++col) {
            const int kind = kindOfSpawnCode(cellAt(row, col));
            if (kind < 0 || next >= kEnemyTableSize) continue;
            Enemy& e = enemies[next++];
            e.state = EnemyActive;
            e.x = cellCentre(col);
            e.y = cellCentre(row);
            e.kind = kind;
            e.dir = 0;
            e.timer = 0;
            e.jumpState = Grounded;
            e.vy = 0.0;
            e.gravity = kGravity;
            e.maxFallSpeed = kMaxFallSpeed;
            if (kind == Ambusher || kind == Flyer) e.subState = 0;
            if (kind == Flyer) {
                e.originY = e.y;
                // A flyer inside a beam row keeps the beam unbroken through its cell.
                if (col > 0 && cellAt(row, col - 1) == TileBeamH) setCell(row, col, TileBeamH);
            }
        }
    }
}

void updateEnemies(Player& player) {
    for (Enemy& e : enemies) {
        if (e.state == EnemyActive) runActive(e, player);
        if (e.state == EnemyKnockedOut) runPuff(e);
    }
}

void drawEnemies() {
    for (const Enemy& e : enemies) {
        if (e.state == EnemyFree) continue;
        const int x = static_cast<int>(e.x);
        const int y = static_cast<int>(e.y) - cameraY;
        const int mirror = e.dir == 1 ? 1 : 0;
        kitDrawCentred(x, y, 2.0, 0.0, e.sprite, 1, mirror);
        if (isDasher(e.kind)) {
            // The tail trails on the side away from where it moves.
            const int tail = stageMap.tiles[194 + (e.timer % 32) / 16];
            kitDrawCentred(e.dir == 0 ? x + 32 : x - 32, y, 2.0, 0.0, tail, 1, mirror);
        }
    }
}
