/*
 * Implements the colour helpers and the Canvas pixel operations. Pixels are stored row-major as
 * four RGBA bytes at (y * w + x) * 4, and every write goes through set or clear, which ignore
 * coordinates off the canvas, so rectangles and blits may reach past the edges. Alpha is only ever
 * written as 0 or 255. blit and crop are built on blitScaled, which reads through opaque and get,
 * so source pixels beyond the source's edges count as clear.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

// The text must be exactly seven characters, a '#' and six hex digits in either case. The digits
// build one 24-bit value that is then split into red, green and blue. On any other input, false is
// returned and out is left untouched.
bool parseHexColour(const std::string& text, Rgb& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        char ch = text[i];
        unsigned d;
        if (ch >= '0' && ch <= '9') d = unsigned(ch - '0');
        else if (ch >= 'a' && ch <= 'f') d = unsigned(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F') d = unsigned(ch - 'A' + 10);
        else return false;
        v = v * 16 + d;
    }
    out = Rgb{uint8_t(v >> 16), uint8_t((v >> 8) & 255), uint8_t(v & 255)};
    return true;
}

// The value is rounded to the nearest integer, with halves going away from zero, and then held to
// 0..255, so shade(200, 1.5) gives 300, which is held at 255.
static uint8_t clampByte(double v) {
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

Rgb mix(Rgb a, Rgb b, double t) {
    return Rgb{clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t),
               clampByte(a.b + (b.b - a.b) * t)};
}

Rgb shade(Rgb c, double f) {
    return Rgb{clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f)};
}

// Each input is multiplied by its own odd constant and the results are combined with XOR, then
// shift and multiply rounds spread the bits; only the low 16 bits are returned. Negative inputs
// wrap around when converted to unsigned.
uint32_t hash3(int x, int y, int salt) {
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ uint32_t(salt) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h & 0xFFFFu;
}

void Canvas::set(int x, int y, Rgb c) {
    if (!inside(x, y)) return;
    uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
}

void Canvas::clear(int x, int y) {
    if (!inside(x, y)) return;
    uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    p[0] = p[1] = p[2] = p[3] = 0;
}

// Only the alpha byte is read.
bool Canvas::opaque(int x, int y) const {
    return inside(x, y) && px_[(size_t(y) * size_t(w_) + size_t(x)) * 4 + 3] != 0;
}

Rgb Canvas::get(int x, int y) const {
    // Off the canvas, get returns the default colour, with all three channels zero.
    if (!inside(x, y)) return Rgb{};
    const uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    return Rgb{p[0], p[1], p[2]};
}

void Canvas::fill(Rgb c) { fillRect(0, 0, w_, h_, c); }

// A zero or negative width or height draws nothing.
void Canvas::fillRect(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Canvas::clearRect(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) clear(i, j);
}

void Canvas::blit(const Canvas& src, int dx, int dy, bool keepClear) {
    blitScaled(src, 0, 0, src.width(), src.height(), dx, dy, 1, keepClear);
}

// Destination pixel (i, j) reads source pixel (sx + i / scale, sy + j / scale), so at scale 2 the
// destination columns 0 and 1 both copy source column 0. A scale of zero or less draws nothing.
void Canvas::blitScaled(const Canvas& src, int sx, int sy, int sw, int sh, int dx, int dy,
                        int scale, bool keepClear) {
    for (int j = 0; j < sh * scale; ++j)
        for (int i = 0; i < sw * scale; ++i) {
            int x = sx + i / scale, y = sy + j / scale;
            if (src.opaque(x, y)) set(dx + i, dy + j, src.get(x, y));
            else if (keepClear) clear(dx + i, dy + j);
        }
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    // Passing keepClear as true copies clear source pixels, and any area beyond the source, into
    // the result as clear.
    out.blitScaled(*this, x, y, w, h, 0, 0, 1, true);
    return out;
}

// Column x moves to w - 1 - x; clear pixels stay clear because the new canvas starts with every
// byte zero.
Canvas Canvas::mirrored() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (opaque(x, y)) out.set(w_ - 1 - x, y, get(x, y));
    return out;
}
