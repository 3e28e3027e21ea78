// PNG files through libpng's simplified interface, as 0xAARRGGBB pixels.
#include <png.h>

#include <bit>
#include <cstdint>
#include <new>

#include "kit/internal.h"

namespace kitinternal {

namespace {

// Bytes in memory that make a native uint32_t read as 0xAARRGGBB.
constexpr png_uint_32 kNativeArgb =
    std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

// No picture of the game comes near this; a larger (or forged) header is refused
// before anything is allocated for it.
constexpr png_uint_32 kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t{1} << 24;

}  // namespace

bool readPng(const char* path, Image& out) {
    if (path == nullptr) return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path)) return false;
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide ||
        uint64_t{png.width} * png.height > kMaxPixels) {
        png_image_free(&png);
        return false;
    }
    png.format = kNativeArgb;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.assign(static_cast<size_t>(png.width) * png.height, 0u);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    out = std::move(image);
    return true;
}

bool writePng(const char* path, const uint32_t* pixels, int width, int height) {
    if (path == nullptr || pixels == nullptr || width <= 0 || height <= 0) return false;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = kNativeArgb;
    const bool ok = png_image_write_to_file(&png, path, 0, pixels, 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

}  // namespace kitinternal
