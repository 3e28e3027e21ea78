// An RGBA picture in memory and the few drawing helpers the generator needs.
// Alpha is kept binary everywhere: a pixel is either clear (0) or opaque (255).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// "#rrggbb" to a colour; false when the text is not one.
bool parseHexColour(const std::string& text, Rgb& out);
// Straight mix of two colours, t = 0 gives a, 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);
Rgb shade(Rgb c, double factor);  // factor < 1 darker, > 1 lighter (clamped)

// Small deterministic hash for dithering and scattered details: the same inputs
// always give the same value in 0..65535.
uint32_t hash3(int x, int y, int salt);

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4, 0) {}

    int width() const { return w_; }
    int height() const { return h_; }
    const uint8_t* data() const { return px_.data(); }

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    void set(int x, int y, Rgb c);         // opaque pixel; outside is ignored
    void clear(int x, int y);              // transparent pixel
    bool opaque(int x, int y) const;       // false outside
    Rgb get(int x, int y) const;

    void fill(Rgb c);
    void fillRect(int x, int y, int w, int h, Rgb c);
    void clearRect(int x, int y, int w, int h);
    // Copies src onto this canvas at (dx, dy); clear source pixels are skipped
    // when keepClear is false, copied as clear when it is true.
    void blit(const Canvas& src, int dx, int dy, bool keepClear = false);
    // Part of src (sx, sy, sw, sh) scaled by an integer factor, nearest-neighbour.
    void blitScaled(const Canvas& src, int sx, int sy, int sw, int sh, int dx, int dy, int scale,
                    bool keepClear = false);
    Canvas crop(int x, int y, int w, int h) const;
    Canvas mirrored() const;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> px_;
};
