// Placeholder until the text part of the layer lands: fonts are invalid.
#include "kit/internal.h"
#include "kit/kit_text.h"

int CreateFontToHandle(const char*, int, int, int, int, int, int, int) { return -1; }
int kitDrawFormatTextScaled(int, int, double, double, unsigned int, int, const char*, ...) {
    return -1;
}
int kitDebugPrintf(const char*, ...) { return 0; }

namespace kitinternal {
bool textInit() { return true; }
void textEnd() {}
int liveFontCount() { return 0; }
void textFrameTick() {}
}  // namespace kitinternal
