// Placeholder: the new game and the save file arrive with their own work.
#include "game/new_game.h"
#include "game/door.h"
const char* const kSaveFileName = "SaveData.dat";
void initPlayer(Player& player) {
    player = Player{};
    player.lives = 3;
    player.stage = 1;
    player.facing = 1;
    player.gravity = 0.4;
    player.maxFallSpeed = 10.0;
    doorActive = 0;
    doorTimer = 0;
    readSaveFile(player);
}
void readSaveFile(Player&) {}
void writeSaveFile(const Player&) {}
