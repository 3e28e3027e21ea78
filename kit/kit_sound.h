// Sounds: WAV files loaded whole into handles.
#pragma once

enum { KIT_PLAY_BACK = 1, KIT_PLAY_LOOP = 3 };

// Loads a WAV file with bufferCount buffers. Returns the handle, or -1.
int kitLoadSound(const char* path, int bufferCount);

// Plays from the top on the handle's next buffer, once (KIT_PLAY_BACK) or looping.
int kitPlaySound(int handle, int playType);

// Stops every buffer of the handle.
int kitStopSound(int handle);

// 1 while any buffer plays, 0 when none does, -1 for an invalid handle.
int kitIsSoundPlaying(int handle);
