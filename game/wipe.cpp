// Placeholder: the wipe arrives with the title's work.
#include "game/wipe.h"
int wipeActive, wipeCounter, wipeImage;
void updateWipe() {}
