// Placeholder until images land: nothing loads.
#include "kit/internal.h"
#include "kit/kit_image.h"

int kitLoadImage(const char*) { return -1; }
int kitLoadDivImage(const char*, int count, int, int, int, int, int* handles) {
    for (int i = 0; i < count; ++i) handles[i] = -1;
    return -1;
}
int kitDrawCentred(int, int, double, double, int, int, int) { return 0; }
int kitSetBlendMode(int, int) { return 0; }
unsigned int kitColour(int r, int g, int b) {
    return 0xff000000u | (unsigned(r & 255) << 16) | (unsigned(g & 255) << 8) | unsigned(b & 255);
}
int kitGetImageSize(int, int*, int*) { return -1; }
