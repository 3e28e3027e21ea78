// kestune-assetgen: makes every image and sound of the game from the readable
// data in tools/assetgen/data.
//
//   kestune-assetgen --data DIR --out DIR [--preview DIR]
//
// Writes OUT/Image/*.png, OUT/Sound/SE/*.wav, OUT/Sound/BGM/*.wav and
// OUT/contact-sheet.png (every tile sheet and picture at twice its size). With
// --preview it also writes each tile sheet at four times its size, for redrawing.
// The output depends on the data alone: the same data gives the same bytes.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas.h"
#include "pictures.h"
#include "pixel_data.h"
#include "png_write.h"
#include "sound_data.h"
#include "tiles.h"

namespace fs = std::filesystem;

namespace {

// Files of a directory with the given extension, in name order.
std::vector<std::string> filesIn(const fs::path& dir, const std::string& ext) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Fills the canvas with squares of the given size in two colours, a background
// that shows clear pixels for what they are.
void checkerboard(Canvas& c, int square, Rgb odd, Rgb even) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) c.set(x, y, ((x / square + y / square) % 2) ? odd : even);
}

Canvas contactSheet(const std::vector<Look>& looks, const std::vector<Canvas>& sheets,
                    const std::vector<NamedPicture>& pictures, const Lettering& letters) {
    const int gap = 16, label = 22;
    struct Item {
        std::string name;
        const Canvas* pic;
        int x, y;
    };
    std::vector<Item> items;
    int x = gap, y = gap, rowH = 0, width = 0;
    auto place = [&](const std::string& name, const Canvas& pic, bool newRow) {
        if (newRow && x > gap) {
            x = gap;
            y += rowH + gap;
            rowH = 0;
        }
        items.push_back({name, &pic, x, y});
        x += pic.width() * 2 + gap;
        rowH = std::max(rowH, pic.height() * 2 + label);
        width = std::max(width, x);
    };
    for (size_t i = 0; i < sheets.size(); ++i) place(looks[i].sheet, sheets[i], i % 4 == 0);
    // The full-screen pictures four to a row, then the smaller ones in a row.
    int big = 0;
    for (const auto& [name, pic] : pictures)
        if (pic.width() == 256 && pic.height() == 192) place(name, pic, big++ % 4 == 0);
    bool first = true;
    for (const auto& [name, pic] : pictures)
        if (!(pic.width() == 256 && pic.height() == 192)) {
            place(name, pic, first);
            first = false;
        }
    Canvas out(width, y + rowH + gap);
    checkerboard(out, 8, Rgb{0x46, 0x46, 0x50}, Rgb{0x3a, 0x3a, 0x44});
    std::string upper;
    for (const Item& it : items) {
        upper = it.name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char ch) { return char(std::toupper(static_cast<unsigned char>(ch))); });
        out.blit(letters.text(upper, 2, Rgb{0xf0, 0xf0, 0xf0}), it.x, it.y);
        out.blitScaled(*it.pic, 0, 0, it.pic->width(), it.pic->height(), it.x, it.y + label, 2);
    }
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: kestune-assetgen --data DIR --out DIR [--preview DIR]\n");
    return 2;
}

bool save(const fs::path& path, const Canvas& c) {
    if (!writePng(path.string(), c)) {
        std::fprintf(stderr, "kestune-assetgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path data, out, preview;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) data = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--preview" && i + 1 < argc) preview = argv[++i];
        else return usage();
    }
    if (data.empty() || out.empty()) return usage();
    std::error_code ec;
    fs::create_directories(out / "Image", ec);
    fs::create_directories(out / "Sound" / "SE", ec);
    fs::create_directories(out / "Sound" / "BGM", ec);
    if (!preview.empty()) fs::create_directories(preview, ec);

    std::vector<Look> looks;
    if (!loadLooks((data / "looks.txt").string(), looks)) return 1;
    std::vector<PixelMap> maps;
    for (const std::string& f : filesIn(data / "sprites", ".txt"))
        if (!loadPixelMaps(f, maps)) return 1;
    std::vector<PixelMap> glyphs;
    if (!loadPixelMaps((data / "lettering.txt").string(), glyphs)) return 1;
    Lettering letters(glyphs);

    std::vector<Canvas> sheets;
    if (!buildSheets(looks, maps, sheets)) return 1;
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (!save(out / "Image" / looks[i].sheet, sheets[i])) return 1;
        if (!preview.empty()) {
            Canvas big(1024, 1024);
            big.blitScaled(sheets[i], 0, 0, 256, 256, 0, 0, 4);
            if (!save(preview / looks[i].sheet, big)) return 1;
            // Each row of cells on its own, larger, on a checkerboard.
            for (int row = 0; row < 16; ++row) {
                Canvas strip(16 * 16 * 6, 16 * 6);
                checkerboard(strip, 6, Rgb{0x50, 0x50, 0x60}, Rgb{0x68, 0x68, 0x78});
                strip.blitScaled(sheets[i], 0, row * 16, 256, 16, 0, 0, 6);
                fs::path name = preview / (fs::path(looks[i].sheet).stem().string() + "-row" +
                                           std::to_string(row) + ".png");
                if (!save(name, strip)) return 1;
            }
        }
    }
    std::vector<NamedPicture> pictures;
    if (!buildPictures(sheets, letters, pictures)) return 1;
    for (const auto& [name, pic] : pictures)
        if (!save(out / "Image" / name, pic)) return 1;
    if (!save(out / "contact-sheet.png", contactSheet(looks, sheets, pictures, letters))) return 1;

    const fs::path soundDir = out / "Sound";
    if (!renderEffects((data / "sound" / "effects.txt").string(), soundDir.string())) return 1;
    for (const std::string& f : filesIn(data / "sound", ".tune"))
        if (!renderTune(f, soundDir.string())) return 1;
    return 0;
}
