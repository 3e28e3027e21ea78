// Fonts and text drawing.
#pragma once

enum { KIT_FONT_NORMAL = 0, KIT_FONT_EDGE = 1 };

// Makes a font. face: family name (UTF-8); size: glyph height in pixels; thickness n
// gives weight n x 100; fontType KIT_FONT_EDGE draws a 1-pixel black edge;
// charSet and edgeSize -1 take the defaults; handle -1 asks for a new handle.
// Returns the handle, or -1 (at most 40 fonts live at once).
int CreateFontToHandle(const char* face, int size, int thickness, int fontType, int charSet,
                       int edgeSize, int italic, int handle);

// Draws printf-formatted UTF-8 text with its top-left corner at (x, y), scaled.
int kitDrawFormatTextScaled(int x, int y, double scaleX, double scaleY, unsigned int colour,
                            int fontHandle, const char* format, ...)
    __attribute__((format(printf, 7, 8)));

// Debug print: formatted text onto the screen, one line after another from the top
// left, for the frame being drawn.
int kitDebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
