// PNG files through libpng's simplified interface, as 0xAARRGGBB pixels.
#include <png.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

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

bool readPng(const char* path, Image& out, std::string* why) {
    const auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (path == nullptr) return fail("no file name");
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return fail(std::strerror(errno));
    // The signature first, so that a file of another kind is named as such.
    png_byte signature[8];
    errno = 0;
    const size_t got = std::fread(signature, 1, sizeof signature, file);
    if (got != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        const int error = errno;
        const bool readFailed = std::ferror(file) != 0 && error != 0;
        std::fclose(file);
        return fail(readFailed ? std::strerror(error) : "not a PNG file");
    }
    std::rewind(file);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    const auto damaged = [&](const char* stage) {
        std::string reason = std::string("damaged PNG data (") + stage + ": " + png.message + ")";
        png_image_free(&png);
        std::fclose(file);
        return fail(std::move(reason));
    };
    if (!png_image_begin_read_from_stdio(&png, file)) return damaged("header");
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide ||
        uint64_t{png.width} * png.height > kMaxPixels) {
        const std::string size = std::to_string(png.width) + "x" + std::to_string(png.height);
        png_image_free(&png);
        std::fclose(file);
        return fail("picture of " + size + " pixels, too large");
    }
    png.format = kNativeArgb;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.assign(static_cast<size_t>(png.width) * png.height, 0u);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        return damaged("pixels");
    }
    png_image_free(&png);
    std::fclose(file);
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
