// Shared inside the platform layer only; the game never includes this.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kitinternal {

// A picture in memory: 0xAARRGGBB pixels, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The 512 x 384 (or as set) back buffer everything is drawn into.
struct BackBuffer {
    int width = 512;
    int height = 384;
    std::vector<uint32_t> pixels;
};
BackBuffer& backBuffer();

// Image handles (image.cpp).
int registerImage(Image image);      // a new handle, never reused, never 0
const Image* findImage(int handle);  // nullptr for an invalid handle
int liveImageCount();
void releaseAllImages();

// Draws an image with its top-left corner at (left, top), scaled by sx, sy
// (nearest-neighbour), honouring the current blend mode.
void blitScaled(const Image& image, double left, double top, double sx, double sy,
                bool transparent, bool mirror);

// Reads a PNG file into an image (false when missing or unreadable).
bool readPng(const char* path, Image& out);
bool writePng(const char* path, const uint32_t* pixels, int width, int height);

// State shared between the parts of the layer (system.cpp).
bool headless();
int frameCount();  // kitPresent calls so far

// Sound log (test_hooks.cpp): what is e.g. "play", path as given to kitLoadSound.
void logSoundCall(const char* what, const std::string& path);

// Per-part start-up and shut-down, called by kitInit / kitEnd.
bool soundInit();
void soundEnd();
bool textInit();
void textEnd();
int liveSoundCount();
int liveFontCount();
// Called by kitPresent after a frame is shown (sound timing in headless runs,
// the debug print's line position).
void soundFrameTick();
void textFrameTick();

}  // namespace kitinternal
