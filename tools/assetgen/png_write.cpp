/*
 * Writes a Canvas as a PNG through libpng, treating the canvas data as tightly packed 8-bit RGBA
 * rows. Its compression level and filter set are fixed, so the output depends only on the pixels.
 */
#include "png_write.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool writePng(const std::string& path, const Canvas& canvas) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    std::vector<png_bytep> rows(size_t(canvas.height()));
    // Any libpng error after this point jumps back here, frees both structures, closes the file
    // and returns false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(canvas.width()), png_uint_32(canvas.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(canvas.data() + size_t(y) * size_t(canvas.width()) * 4);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result of fclose is returned, so a failed final flush also counts as a failed write.
    return std::fclose(f) == 0;
}
