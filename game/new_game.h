// A new game's player values, and the save file with the two records.
#pragma once
#include "game/player.h"

// The save file, in the working directory.
extern const char* const kSaveFileName;

void initPlayer(Player& player);
// Takes the two records from the save file; without a readable file they stay as
// they are.
void readSaveFile(Player& player);
// Keeps the two records in the save file, unless the last new game found a file
// there that it could not read.
void writeSaveFile(const Player& player);
