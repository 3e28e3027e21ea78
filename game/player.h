// The one player record of the run.
#pragma once

// Airborne state of the player (and, Grounded or not, of the enemies).
enum JumpState : int { Grounded = 0, Rising = 1, Falling = 2, MissHop = 10 };

enum LifeState : int { LifeNormal = 0, LifeMiss = 1, LifeGameOver = 2 };

// Positions in world pixels (y grows downward); vy is positive upward.
struct Player {
    double x;
    double y;
    double screenY;  // y - cameraY, taken at the start of each player update
    int sprite;      // image handle shown this frame
    int facing;      // 1 right, 0 left (drawn mirrored)
    int jumpState;   // JumpState
    double vy;
    double gravity;
    double maxFallSpeed;
    int walking;
    int walkCounter;
    int dashing;
    double vx;
    double maxVx;
    double accel;
    int lifeState;  // LifeState
    int lifeTimer;
    int score;
    int hiScore;
    int floor;
    int bestFloor;
    int lives;
    int stage;
    int paused;
    int menuCursor;  // 0 resume, 1 restart
    int floorOverflow;
};
