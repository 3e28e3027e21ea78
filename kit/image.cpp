// Images: handles, loading, and software drawing into the back buffer.
#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include "kit/core.h"
#include "kit/internal.h"
#include "kit/kit_image.h"

namespace {

// Every loaded image and every cell cut from a sheet is registered here, and the int handles that
// kitLoadImage, kitLoadDivImage and kitDrawCentred deal in are the ones this table hands out.
kitinternal::HandleTable<kitinternal::Image> g_images;

// Drawing state that stays in effect until changed: kitSetBlendMode sets it, withWriter reads it
// on every draw, and resetBlendMode puts back the plain-copy default.
int g_blendMode = KIT_BLEND_NONE;
int g_blendLevel = 255;

// Four pixels at a time (GCC/Clang vector extension; plain SSE2 on x86-64).
using Pixels4 = uint32_t __attribute__((vector_size(16)));
// memcpy lets p point anywhere in a pixel row, with no 16-byte alignment needed for the vector
// load.
inline Pixels4 load4(const uint32_t* p) {
    Pixels4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(uint32_t* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

// How a drawn pixel meets the back buffer: one pixel, or a row of n.
struct CopyOpaque {
    // The source alpha is never kept: whatever is drawn lands in the back buffer fully opaque.
    void operator()(uint32_t src, uint32_t& dst) const { dst = src | 0xff000000u; }
    void row(const uint32_t* src, uint32_t* dst, int n) const {
        int i = 0;
        // Groups of four go through the vector path and the rest one at a time; for n = 7 that is
        // one group and three single pixels.
        for (; i + 4 <= n; i += 4) store4(dst + i, load4(src + i) | 0xff000000u);
        for (; i < n; ++i) (*this)(src[i], dst[i]);
    }
};
struct CopyKeyed {
    // Alpha 128 or more is drawn, less is not.
    void operator()(uint32_t src, uint32_t& dst) const {
        // Unsigned compare on the whole pixel tests the top bit of the alpha byte: alpha 0x80
        // draws, 0x7f does not.
        if (src >= 0x80000000u) dst = src | 0xff000000u;
    }
    void row(const uint32_t* src, uint32_t* dst, int n) const {
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const Pixels4 s = load4(src + i);
            // A vector comparison gives every lane all ones where true and zero where false, so
            // each lane picks the new or the old pixel with no branch.
            const auto drawn = (Pixels4)(s >= 0x80000000u);  // all ones where drawn
            store4(dst + i, ((s | 0xff000000u) & drawn) | (load4(dst + i) & ~drawn));
        }
        for (; i < n; ++i) (*this)(src[i], dst[i]);
    }
};
struct Blend {
    uint32_t level;
    // Each channel is a weighted average of source and destination, divided by 255; level 128 over
    // red 255 and red 0 gives (255 * 128) / 255 = 128.
    void mix(uint32_t src, uint32_t& dst) const {
        const uint32_t inv = 255u - level;
        const uint32_t r = (((src >> 16) & 255u) * level + ((dst >> 16) & 255u) * inv) / 255u;
        const uint32_t g = (((src >> 8) & 255u) * level + ((dst >> 8) & 255u) * inv) / 255u;
        const uint32_t b = ((src & 255u) * level + (dst & 255u) * inv) / 255u;
        dst = 0xff000000u | (r << 16) | (g << 8) | b;
    }
};
struct BlendOpaque : Blend {
    void operator()(uint32_t src, uint32_t& dst) const { mix(src, dst); }
    // Blending has no four-pixel path, so row is just the single-pixel mix in a loop.
    void row(const uint32_t* src, uint32_t* dst, int n) const {
        for (int i = 0; i < n; ++i) mix(src[i], dst[i]);
    }
};
struct BlendKeyed : Blend {
    void operator()(uint32_t src, uint32_t& dst) const {
        if (src >= 0x80000000u) mix(src, dst);
    }
    void row(const uint32_t* src, uint32_t* dst, int n) const {
        for (int i = 0; i < n; ++i) (*this)(src[i], dst[i]);
    }
};

// Calls fn(writer) with the writer for the current blend mode and the given
// transparency; false when the draw would change nothing.
template <typename Fn>
bool withWriter(bool transparent, Fn&& fn) {
    // Alpha mode at level 255 falls through to the copy writers, since mixing at full level would
    // give the source unchanged; at level 0 nothing is drawn.
    if (g_blendMode == KIT_BLEND_ALPHA && g_blendLevel < 255) {
        if (g_blendLevel <= 0) return false;
        const auto level = static_cast<uint32_t>(g_blendLevel);
        if (transparent) {
            fn(BlendKeyed{{level}});
        } else {
            fn(BlendOpaque{{level}});
        }
    } else if (transparent) {
        fn(CopyKeyed{});
    } else {
        fn(CopyOpaque{});
    }
    return true;
}

// Guards every blit: the reads index pixels up to width * height, so a short pixel vector or a
// zero size is turned away here.
bool usable(const kitinternal::Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() >= static_cast<size_t>(image.width) * image.height;
}

// The range of destination pixels [first, last) whose centres fall inside
// [start, start + length), clipped to [0, limit).
bool span(double start, double length, int limit, int& first, int& last) {
    // Example: start 10.3, length 4 gives a = ceil(9.8) = 10 and b = ceil(13.8) = 14, so pixels 10
    // to 13 with centres 10.5 to 13.5; the negated test also rejects NaN.
    const double a = std::max(0.0, std::ceil(start - 0.5));
    const double b = std::min(static_cast<double>(limit), std::ceil(start + length - 0.5));
    if (!(a < b)) return false;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return true;
}

// The negated test sends NaN as well as negatives to index 0, and anything at or past size to the
// last index.
int clampIndex(double v, int size) {
    if (!(v >= 0.0)) return 0;
    if (v >= size) return size - 1;
    return static_cast<int>(v);
}

// Inverse mapping for a turned image: each destination pixel's centre is turned
// back around (cx, cy) and looked up in the source.
void blitRotated(const kitinternal::Image& image, double cx, double cy, double scale,
                 double angle, bool transparent, bool mirror) {
    kitinternal::BackBuffer& bb = kitinternal::backBuffer();
    if (bb.pixels.empty() || !usable(image)) return;
    const double c = std::cos(angle), s = std::sin(angle);
    const double hw = image.width * scale / 2.0, hh = image.height * scale / 2.0;
    // Half-width and half-height of the box around the turned image; at 90 degrees (c = 0, s = 1)
    // they swap to hh and hw.
    const double ex = std::fabs(c) * hw + std::fabs(s) * hh;
    const double ey = std::fabs(s) * hw + std::fabs(c) * hh;
    int x0, x1, y0, y1;
    // Only pixels inside that box are visited; those whose turned-back centre misses the image are
    // skipped below.
    if (!span(cx - ex, 2 * ex, bb.width, x0, x1) || !span(cy - ey, 2 * ey, bb.height, y0, y1)) {
        return;
    }
    withWriter(transparent, [&](auto write) {
        for (int dy = y0; dy < y1; ++dy) {
            const double ry = dy + 0.5 - cy;
            uint32_t* dst = &bb.pixels[static_cast<size_t>(dy) * bb.width];
            for (int dx = x0; dx < x1; ++dx) {
                const double rx = dx + 0.5 - cx;
                // Turning (rx, ry) by minus angle, undoing the scale, then shifting so the image
                // centre maps to (width / 2, height / 2).
                const double u = (rx * c + ry * s) / scale + image.width / 2.0;
                const double v = (-rx * s + ry * c) / scale + image.height / 2.0;
                if (!(u >= 0.0 && u < image.width && v >= 0.0 && v < image.height)) continue;
                int iu = std::min(static_cast<int>(u), image.width - 1);
                const int iv = std::min(static_cast<int>(v), image.height - 1);
                // The mirror flips the source column after the lookup, so the image is turned and
                // mirrored about its own centre.
                if (mirror) iu = image.width - 1 - iu;
                write(image.pixels[static_cast<size_t>(iv) * image.width + iu], dst[dx]);
            }
        }
    });
}

}  // namespace

namespace kitinternal {

int registerImage(Image image) { return g_images.add(std::move(image)); }

const Image* findImage(int handle) { return g_images.find(handle); }

int liveImageCount() { return g_images.live(); }

void releaseAllImages() { g_images.clear(); }

void blitScaled(const Image& image, double left, double top, double sx, double sy,
                bool transparent, bool mirror) {
    BackBuffer& bb = backBuffer();
    if (bb.pixels.empty() || !usable(image)) return;
    // Negated tests also catch NaN; infinite scales or positions are turned away before they reach
    // the float-to-int conversions.
    if (!(sx > 0.0) || !(sy > 0.0) || !std::isfinite(sx) || !std::isfinite(sy) ||
        !std::isfinite(left) || !std::isfinite(top)) {
        return;
    }
    int x0, x1, y0, y1;
    if (!span(left, image.width * sx, bb.width, x0, x1) ||
        !span(top, image.height * sy, bb.height, y0, y1)) {
        return;
    }
    // Source column of every destination column, worked out once per draw; each
    // source row is stretched once into `stretched` and serves every destination
    // row that samples it.
    const int n = x1 - x0;
    // Kept per thread and reused across draws, so once resize has grown them no later draw
    // allocates for them.
    static thread_local std::vector<int> columns;
    static thread_local std::vector<uint32_t> stretched;
    columns.resize(static_cast<size_t>(n));
    stretched.resize(static_cast<size_t>(n));
    for (int dx = x0; dx < x1; ++dx) {
        // With sx = 2 and left = 0, destination columns 0, 1, 2, 3 sample source columns 0, 0, 1,
        // 1.
        int u = clampIndex(std::floor((dx + 0.5 - left) / sx), image.width);
        if (mirror) u = image.width - 1 - u;
        columns[static_cast<size_t>(dx - x0)] = u;
    }
    const int* cols = columns.data();
    uint32_t* row = stretched.data();
    // At scale 2 (every sprite of the game) the columns come in pairs, perhaps after
    // a lone first one at a clipped edge: then each source pixel is stretched with
    // one 64-bit store.
    const int lone = (n > 1 && cols[0] != cols[1]) ? 1 : 0;
    const int pairs = (n - lone) / 2;
    bool paired = pairs > 0;
    for (int m = 0; paired && m < pairs; ++m) {
        // Every pair is checked; at scale 1 or 3 the first pair already differs and the draw takes
        // the plain per-column copy.
        paired = cols[lone + 2 * m] == cols[lone + 2 * m + 1];
    }
    withWriter(transparent, [&](auto write) {
        int lastV = -1;
        for (int dy = y0; dy < y1; ++dy) {
            const int v = clampIndex(std::floor((dy + 0.5 - top) / sy), image.height);
            // When sy is above 1 neighbouring destination rows sample the same source row, so it
            // is stretched only when v changes; lastV starts at -1 to force the first row.
            if (v != lastV) {
                const uint32_t* src = &image.pixels[static_cast<size_t>(v) * image.width];
                if (paired) {
                    if (lone) row[0] = src[cols[0]];
                    for (int m = 0; m < pairs; ++m) {
                        const uint64_t p = src[cols[lone + 2 * m]];
                        // Both 32-bit halves hold the same pixel, so the 64-bit store writes it to
                        // two columns whatever the byte order.
                        const uint64_t twice = p | (p << 32);
                        std::memcpy(row + lone + 2 * m, &twice, sizeof twice);
                    }
                    // Covers a leftover last column when n - lone is odd.
                    for (int i = lone + 2 * pairs; i < n; ++i) row[i] = src[cols[i]];
                } else {
                    for (int i = 0; i < n; ++i) row[i] = src[cols[i]];
                }
                lastV = v;
            }
            uint32_t* dst = &bb.pixels[static_cast<size_t>(dy) * bb.width + x0];
            // The writer's row method applies the blend mode to the whole stretched row at once.
            write.row(row, dst, n);
        }
    });
}

}  // namespace kitinternal

namespace kitcore {
void resetBlendMode() {
    // Same state as kitSetBlendMode with KIT_BLEND_NONE.
    g_blendMode = KIT_BLEND_NONE;
    g_blendLevel = 255;
}
}  // namespace kitcore

int kitLoadImage(const char* path) {
    kitinternal::checkAssetFolders();
    kitinternal::Image image;
    std::string why;
    if (!kitinternal::readPng(path, image, &why)) {
        kitinternal::logLoadFailure(path, why);
        // -1 on failure, a handle from registerImage on success.
        return -1;
    }
    return kitinternal::registerImage(std::move(image));
}

int kitLoadDivImage(const char* path, int count, int cols, int rows, int cellW, int cellH,
                    int* handles) {
    kitinternal::checkAssetFolders();
    const auto fail = [path](const std::string& why) {
        kitinternal::logLoadFailure(path, why);
        return -1;
    };
    if (handles == nullptr || count <= 0) return fail("no cells asked for");
    // From here on, any failure leaves every asked-for slot at -1 rather than holding stale
    // values.
    for (int i = 0; i < count; ++i) handles[i] = -1;
    const std::string layout = std::to_string(count) + " cells of " + std::to_string(cellW) +
                               "x" + std::to_string(cellH) + " in " + std::to_string(cols) +
                               " columns and " + std::to_string(rows) + " rows";
    // cols * rows is done in long long so large counts cannot overflow int before the comparison
    // with count.
    if (cols <= 0 || rows <= 0 || cellW <= 0 || cellH <= 0 ||
        static_cast<long long>(cols) * rows < count) {
        return fail("cannot cut " + layout);
    }
    kitinternal::Image sheet;
    std::string why;
    if (!kitinternal::readPng(path, sheet, &why)) return fail(why);
    if (static_cast<long long>(cols) * cellW > sheet.width ||
        static_cast<long long>(rows) * cellH > sheet.height) {
        return fail("the picture is " + std::to_string(sheet.width) + "x" +
                    std::to_string(sheet.height) + ", too small for " + layout);
    }
    for (int i = 0; i < count; ++i) {
        // Cells run row by row: with cols = 4, cell 5 starts at (cellW, cellH).
        const int cx = (i % cols) * cellW, cy = (i / cols) * cellH;
        kitinternal::Image cell;
        cell.width = cellW;
        cell.height = cellH;
        cell.pixels.resize(static_cast<size_t>(cellW) * cellH);
        for (int y = 0; y < cellH; ++y) {
            const uint32_t* src = &sheet.pixels[static_cast<size_t>(cy + y) * sheet.width + cx];
            std::copy(src, src + cellW, &cell.pixels[static_cast<size_t>(y) * cellW]);
        }
        handles[i] = kitinternal::registerImage(std::move(cell));
    }
    return 0;
}

int kitDrawCentred(int x, int y, double scale, double angle, int handle, int transparent,
                   int mirror) {
    const kitinternal::Image* image = kitinternal::findImage(handle);
    if (image == nullptr) return -1;
    if (!(scale > 0.0) || !std::isfinite(scale) || !std::isfinite(angle)) return -1;
    // Without a turn the scaled blit is used; for a 16-pixel-wide image at scale 2 centred on x =
    // 100 the left edge is 84.
    if (angle == 0.0) {
        kitinternal::blitScaled(*image, x - image->width * scale / 2.0,
                                y - image->height * scale / 2.0, scale, scale, transparent != 0,
                                mirror != 0);
    } else {
        // Any nonzero angle samples each pixel through the rotated path.
        blitRotated(*image, x, y, scale, angle, transparent != 0, mirror != 0);
    }
    return 0;
}

int kitSetBlendMode(int mode, int level) {
    if (mode == KIT_BLEND_NONE) {
        g_blendMode = KIT_BLEND_NONE;
        g_blendLevel = 255;
        return 0;
    }
    if (mode == KIT_BLEND_ALPHA) {
        g_blendMode = KIT_BLEND_ALPHA;
        // Out-of-range levels are clamped: 300 becomes 255, which draws as a plain copy; -5
        // becomes 0, which draws nothing.
        g_blendLevel = std::clamp(level, 0, 255);
        return 0;
    }
    // An unknown mode leaves the current blend state as it was.
    return -1;
}

unsigned int kitColour(int r, int g, int b) {
    const auto c = [](int v) { return static_cast<unsigned>(std::clamp(v, 0, 255)); };
    // Each channel is clamped before packing, so (300, -5, 16) gives 0xffff0010, always fully
    // opaque.
    return 0xff000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

int kitGetImageSize(int handle, int* width, int* height) {
    const kitinternal::Image* image = kitinternal::findImage(handle);
    if (image == nullptr) return -1;
    // Either out-pointer may be null to ask for only one of the sizes.
    if (width) *width = image->width;
    if (height) *height = image->height;
    return 0;
}
