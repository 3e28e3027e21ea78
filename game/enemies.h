// The enemy table.
#pragma once
#include "game/player.h"

constexpr int kEnemyTableSize = 256;

enum : int { EnemyFree = 0, EnemyActive = 1, EnemyKnockedOut = 2 };

// Kind codes. The four walkers are kinds 0..3 (Walker + n), the two hoppers
// 10 and 11 (Hopper + n) and the two dashers 193 and 194 (Dasher + n); a Shell
// is never spawned, it is what a stomped Turtle becomes.
enum EnemyKind : int {
    Walker = 0,
    Hopper = 10,
    Turtle = 20,
    Shell = 21,
    Charger = 181,
    Runner = 183,
    Dasher = 193,
    Sentry = 197,
    Ambusher = 201,
    Flyer = 209,
};

struct Enemy {
    int state;
    int sprite;       // image handle drawn this frame; 0 draws nothing
    double x;         // centre, world pixels
    double y;
    double originY;   // Flyer: the centre of its vertical band
    int dir;          // 0 moving left, 1 moving right (drawn mirrored)
    int subState;     // Ambusher: 0 hidden, 1 shown; Flyer: 0 moving up, 1 moving down
    int kind;         // EnemyKind
    int timer;
    double dashSpeed;  // Dasher: current dash speed
    int jumpState;    // Grounded or airborne
    double vy;        // positive upward
    double gravity;
    int maxFallSpeed;
};

extern Enemy enemies[kEnemyTableSize];

// The timer counts active frames without end; instead of running past
// INT_MAX it steps back by a multiple of every period it drives (960 frames),
// so sprites, hops and dashes keep their phase.
constexpr int kEnemyTimerWrap = (2147483647 / 960) * 960;

// Frees the whole table and fills it from the spawn codes of the map, top row
// first, left to right.
void spawnEnemies();
// Moves every enemy of the stage and settles its contact with the player.
void updateEnemies(Player& player);
void drawEnemies();
