// A new game's player values, and the save file with the two records.
#pragma once
#include "game/player.h"

// The save file, in the working directory.
extern const char* const kSaveFileName;

void initPlayer(Player& player);
void readSaveFile(Player& player);
void writeSaveFile(const Player& player);
