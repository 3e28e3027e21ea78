// The screen wipe that covers a change of stage.
#pragma once

extern int wipeActive;
extern int wipeCounter;
extern int wipeImage;

// Advances the wipe and draws it over the whole window; last step of every play frame.
void updateWipe();
