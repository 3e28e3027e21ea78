// The enemy table.
#pragma once
#include "game/player.h"

constexpr int kEnemyTableSize = 256;

enum : int { EnemyFree = 0, EnemyActive = 1, EnemyKnockedOut = 2 };

struct Enemy {
    int state;
    int sprite;
    double x;
    double y;
    double originY;
    int dir;
    int subState;
    int kind;
    int timer;
    double dashSpeed;
    int jumpState;
    double vy;
    double gravity;
    int maxFallSpeed;
};

extern Enemy enemies[kEnemyTableSize];

void spawnEnemies();
void updateEnemies(Player& player);
void drawEnemies();
