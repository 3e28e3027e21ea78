// kestune-textshot: draws the screens that carry the game's texts with the game's
// own code, headless (the title with its start text, a play frame with the status
// panel, the pause menu, and the status panel once more at twice the size), and
// puts them in a row under the contact sheet of the pictures, so that a change of
// the text face shows there.
//
//   kestune-textshot --assets DIR --sheet IN.png --out OUT.png
//
// DIR holds Image/ and Sound/; IN.png is the sheet of the pictures alone, OUT.png
// the sheet with the row of text screens added.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_main.h"
#include "game/scene.h"
#include "kit/internal.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "kit/kit_text.h"
#include "kit/text_stats.h"

namespace {

constexpr int kScreenW = 512, kScreenH = 384;
constexpr int kPanelX = 384;  // the status panel is the screen's right 128 pixels
constexpr int kGap = 16, kLabel = 22;

// 0xAARRGGBB pixels, row by row, read and written with the kit's own PNG code.
using Picture = kitinternal::Image;

uint32_t& at(Picture& pic, int x, int y) {
    return pic.pixels[static_cast<size_t>(y) * pic.width + x];
}

// The back buffer as it stands.
Picture screen() {
    Picture pic;
    const uint32_t* pixels = kitTestBackBuffer(&pic.width, &pic.height);
    if (pixels) pic.pixels.assign(pixels, pixels + static_cast<size_t>(pic.width) * pic.height);
    return pic;
}

// Copies a part of `from` into `to` at (x, y), each pixel scale x scale; clear
// pixels of `from` are skipped when `keyed`.
void blit(Picture& to, const Picture& from, int fx, int fy, int w, int h, int x, int y, int scale,
          bool keyed) {
    for (int sy = 0; sy < h * scale; ++sy) {
        for (int sx = 0; sx < w * scale; ++sx) {
            const int tx = x + sx, ty = y + sy;
            const int ux = fx + sx / scale, uy = fy + sy / scale;
            if (tx < 0 || ty < 0 || tx >= to.width || ty >= to.height) continue;
            if (ux < 0 || uy < 0 || ux >= from.width || uy >= from.height) continue;
            const uint32_t p = from.pixels[static_cast<size_t>(uy) * from.width + ux];
            if (keyed && (p >> 24) == 0) continue;
            at(to, tx, ty) = p;
        }
    }
}

// A label in the game's own face, on a clear ground, as wide as the screen.
Picture label(int font, const std::string& text) {
    kitClearScreen();
    kitDrawFormatTextScaled(0, 0, 1.0, 1.0, 0xfff0f0f0u, font, "%s", text.c_str());
    Picture shot = screen();
    Picture out;
    out.width = kScreenW;
    out.height = kLabel;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height && y < shot.height; ++y) {
        for (int x = 0; x < out.width && x < shot.width; ++x) {
            const uint32_t p = at(shot, x, y);
            if ((p & 0x00ffffffu) != 0) at(out, x, y) = p;
        }
    }
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: kestune-textshot --assets DIR --sheet IN.png --out OUT.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets, sheetPath, outPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--assets") assets = argv[i + 1];
        else if (arg == "--sheet") sheetPath = std::filesystem::absolute(argv[i + 1]).string();
        else if (arg == "--out") outPath = std::filesystem::absolute(argv[i + 1]).string();
        else return usage();
    }
    if (argc % 2 == 0 || assets.empty() || sheetPath.empty() || outPath.empty()) return usage();

    Picture sheet;
    if (!kitinternal::readPng(sheetPath.c_str(), sheet)) {
        std::fprintf(stderr, "kestune-textshot: cannot read %s\n", sheetPath.c_str());
        return 1;
    }
    if (chdir(assets.c_str()) != 0) {
        std::fprintf(stderr, "kestune-textshot: no such directory %s\n", assets.c_str());
        return 1;
    }

    kitTestSetHeadless(1);
    kitTestSetSeed(1);
    ChangeWindowMode(1);
    kitSetGraphMode(kScreenW, kScreenH, 32, 60);
    if (kitInit() == -1 || kitSetDrawScreenBack() != 0) {
        std::fprintf(stderr, "kestune-textshot: the kit did not start\n");
        return 1;
    }
    Player player{};
    PadHold pad{};
    auto frame = [&] {
        kitPresent();
        kitClearScreen();
        runScene(player, pad);
    };

    // Load, the title's first frame (its start text is on), a new game.
    scene = SceneLoad;
    while (scene != SceneTitle) frame();
    frame();
    const Picture title = screen();
    scene = SceneNewGame;
    frame();
    for (int i = 0; i < 30; ++i) frame();

    // Values that show every digit on the panel.
    player.score = 1234567;
    player.hiScore = 89012345;
    player.bestFloor = 12;
    player.stage = 2;
    frame();
    const Picture play = screen();
    pad.pause = 1;
    frame();
    const Picture paused = screen();

    const int font = CreateFontToHandle("ＭＳ ゴシック", 16, 4, KIT_FONT_NORMAL, -1, -1, 0, -1);
    const std::string face = kittext::fontFamily(font);
    struct Item {
        Picture label;
        const Picture* pic;
        int fx, w, scale;
    };
    const Item items[] = {
        {label(font, "Title: start text"), &title, 0, kScreenW, 1},
        {label(font, "Play: status panel"), &play, 0, kScreenW, 1},
        {label(font, "Pause menu"), &paused, 0, kScreenW, 1},
        {label(font, "Panel x2, face " + (face.empty() ? std::string("(none)") : face)), &play,
         kPanelX, kScreenW - kPanelX, 2},
    };
    kitEnd();

    int width = kGap;
    for (const Item& it : items) width += it.w * it.scale + kGap;
    const int rowH = kLabel + kScreenH * 2;
    Picture out;
    out.width = std::max(sheet.width, width);
    out.height = sheet.height + rowH + kGap;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    // The sheet's own checkerboard, then the sheet, then the row below it.
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            at(out, x, y) = ((x / 8 + y / 8) % 2) ? 0xff464650u : 0xff3a3a44u;
        }
    }
    blit(out, sheet, 0, 0, sheet.width, sheet.height, 0, 0, 1, false);
    int x = kGap;
    const int y = sheet.height;
    for (const Item& it : items) {
        blit(out, it.label, 0, 0, it.label.width, it.label.height, x, y, 1, true);
        blit(out, *it.pic, it.fx, 0, it.w, kScreenH, x, y + kLabel, it.scale, false);
        x += it.w * it.scale + kGap;
    }
    if (!kitinternal::writePng(outPath.c_str(), out.pixels.data(), out.width, out.height)) {
        std::fprintf(stderr, "kestune-textshot: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
