// Images: PNG files loaded into handles and drawn centred, nearest-neighbour.
// Handles are positive and never reused; 0 and -1 are invalid and draw nothing.
#pragma once

// Loads a PNG file whole. Returns the handle, or -1.
int kitLoadImage(const char* path);

// Loads a PNG file cut into count cells of cellW x cellH, cols per row, rows rows.
// handles[0..count-1] receive the cells in row-major order. Returns 0, or -1 when
// the file is missing or too small, in which case every handle is -1.
int kitLoadDivImage(const char* path, int count, int cols, int rows, int cellW, int cellH,
                    int* handles);

// Draws the image centred on (x, y), scaled by scale and turned by angle (radians).
// transparent 1 leaves transparent pixels undrawn, 0 draws every pixel; mirror 1
// flips it horizontally.
int kitDrawCentred(int x, int y, double scale, double angle, int handle, int transparent,
                   int mirror);

enum { KIT_BLEND_NONE = 0, KIT_BLEND_ALPHA = 1 };
// Blend mode for the following draws; level 0..255 for alpha blending.
int kitSetBlendMode(int mode, int level);

// A colour value from red, green and blue 0..255.
unsigned int kitColour(int r, int g, int b);

// Size of an image; -1 for an invalid handle.
int kitGetImageSize(int handle, int* width, int* height);
