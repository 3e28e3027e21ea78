// Options of the replay tool beyond the basic ones, and trace fields added at the
// end of each line. Kept apart so that each concern adds its own.
#pragma once
#include <cstdio>
#include <string>

#include "game/player.h"

// Tries argv[i]; returns how many arguments it took (i is moved past them),
// 0 when it is not an extra option, -1 when its value is missing or bad (then
// `error` says why, in one line).
int replayExtraOption(int argc, char** argv, int& i, std::string& error);
const char* replayExtraUsage();
// Called after the kit hooks are set, before the game starts.
void replayApplyExtraOptions();
// Writes " key=value" pairs at the end of a trace line.
void replayWriteExtraFields(FILE* out, const Player& player);
