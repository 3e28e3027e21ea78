// Placeholder until the sound part of the layer lands: every sound is invalid.
#include "kit/internal.h"
#include "kit/kit_sound.h"

int kitLoadSound(const char*, int) { return -1; }
int kitPlaySound(int, int) { return -1; }
int kitStopSound(int) { return -1; }
int kitIsSoundPlaying(int) { return -1; }

namespace kitinternal {
bool soundInit() { return true; }
void soundEnd() {}
int liveSoundCount() { return 0; }
void soundFrameTick() {}
}  // namespace kitinternal
