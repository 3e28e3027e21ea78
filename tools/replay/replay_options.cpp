#include "tools/replay/replay_options.h"

int replayExtraOption(int, char**, int&) { return 0; }
const char* replayExtraUsage() { return ""; }
void replayApplyExtraOptions() {}
void replayWriteExtraFields(FILE*, const Player&) {}
