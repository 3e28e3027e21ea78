// Images: loading PNG files into handles and drawing them into the headless back
// buffer, read back pixel by pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kit/internal.h"
#include "kit/kit_image.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"

namespace {

constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kWhite = 0xffffffffu;

class KitImage : public ::testing::Test {
protected:
    void SetUp() override {
        kitEnd();  // whatever an earlier test left running
        kitTestSetHeadless(1);
        kitTestSetFrameLimit(0);
        ASSERT_EQ(kitSetGraphMode(512, 384, 32, 60), 0);
        ASSERT_EQ(kitInit(), 0);
        ASSERT_EQ(kitClearScreen(), 0);
        dir_ = ::testing::TempDir() + "kit_image_" + std::to_string(getpid()) + "_";
    }
    void TearDown() override {
        kitSetBlendMode(KIT_BLEND_NONE, 0);
        kitEnd();
    }

    // A new handle for a w x h image filled row by row from pixels.
    static int image(int w, int h, std::vector<uint32_t> pixels) {
        kitinternal::Image img;
        img.width = w;
        img.height = h;
        img.pixels = std::move(pixels);
        return kitinternal::registerImage(std::move(img));
    }
    static int solid(int w, int h, uint32_t colour) {
        return image(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour));
    }
    static uint32_t at(int x, int y) {
        int w = 0, h = 0;
        const uint32_t* p = kitTestBackBuffer(&w, &h);
        return p[static_cast<size_t>(y) * w + x];
    }
    // Counts back-buffer pixels of the given colour.
    static int count(uint32_t colour) {
        int w = 0, h = 0;
        const uint32_t* p = kitTestBackBuffer(&w, &h);
        int n = 0;
        for (int i = 0; i < w * h; ++i) n += p[i] == colour;
        return n;
    }
    // The bounding box of the pixels of the given colour: {left, top, right, bottom}.
    static std::vector<int> box(uint32_t colour) {
        int w = 0, h = 0;
        const uint32_t* p = kitTestBackBuffer(&w, &h);
        std::vector<int> b = {w, h, -1, -1};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (p[static_cast<size_t>(y) * w + x] != colour) continue;
                b[0] = std::min(b[0], x);
                b[1] = std::min(b[1], y);
                b[2] = std::max(b[2], x);
                b[3] = std::max(b[3], y);
            }
        }
        return b;
    }
    std::string file(const char* name) const { return dir_ + name; }

    std::string dir_;
};

TEST_F(KitImage, PngRoundTripKeepsEveryChannel) {
    const std::vector<uint32_t> pixels = {0xff102030u, 0x80405060u, 0x00000000u,
                                          0xffffffffu, 0x7f010203u, 0xfffe0001u};
    const std::string path = file("roundtrip.png");
    ASSERT_TRUE(kitinternal::writePng(path.c_str(), pixels.data(), 3, 2));
    const int h = kitLoadImage(path.c_str());
    ASSERT_GT(h, 0);
    int w = 0, ht = 0;
    ASSERT_EQ(kitGetImageSize(h, &w, &ht), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(ht, 2);
    EXPECT_EQ(kitinternal::findImage(h)->pixels, pixels);
    unlink(path.c_str());
}

TEST_F(KitImage, MissingOrBrokenFilesGiveInvalidHandles) {
    EXPECT_EQ(kitLoadImage(file("missing.png").c_str()), -1);
    EXPECT_EQ(kitLoadImage(nullptr), -1);
    const std::string junk = file("junk.png");
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\x89PNG\r\n\x1a\n not really", f);
    std::fclose(f);
    EXPECT_EQ(kitLoadImage(junk.c_str()), -1);
    unlink(junk.c_str());
    EXPECT_EQ(kitGetImageSize(-1, nullptr, nullptr), -1);
    EXPECT_EQ(kitGetImageSize(0, nullptr, nullptr), -1);
}

TEST_F(KitImage, DividedImageCellsInRowMajorOrder) {
    // A 3 x 2 grid of 2 x 2 cells; cell k is filled with the colour 0xff0000kk.
    const int cols = 3, rows = 2, cw = 2, ch = 2;
    std::vector<uint32_t> sheet(static_cast<size_t>(cols * cw) * rows * ch);
    for (int y = 0; y < rows * ch; ++y) {
        for (int x = 0; x < cols * cw; ++x) {
            const int k = (y / ch) * cols + x / cw;
            sheet[static_cast<size_t>(y) * cols * cw + x] = 0xff000000u | static_cast<uint32_t>(k);
        }
    }
    const std::string path = file("sheet.png");
    ASSERT_TRUE(kitinternal::writePng(path.c_str(), sheet.data(), cols * cw, rows * ch));

    int handles[6] = {};
    ASSERT_EQ(kitLoadDivImage(path.c_str(), 5, cols, rows, cw, ch, handles), 0);
    for (int k = 0; k < 5; ++k) {
        const kitinternal::Image* cell = kitinternal::findImage(handles[k]);
        ASSERT_NE(cell, nullptr) << k;
        EXPECT_EQ(cell->width, cw);
        EXPECT_EQ(cell->height, ch);
        EXPECT_EQ(cell->pixels, std::vector<uint32_t>(4, 0xff000000u | static_cast<uint32_t>(k)))
            << k;
    }
    EXPECT_EQ(handles[5], 0) << "only count handles are written";

    // Too small for the grid asked for, a missing file, or more cells than the
    // grid holds: every handle -1.
    const struct {
        const char* what;
        std::string path;
        int count, cols, rows, cw, ch;
    } failures[] = {
        {"one column too many", path, 4, 4, 1, cw, ch},
        {"one row too many", path, 6, 3, 3, cw, ch},
        {"cells too wide", path, 6, 3, 2, 3, ch},
        {"missing file", file("nothing.png"), 6, 3, 2, cw, ch},
        {"count beyond the grid", path, 7, 3, 2, cw, ch},
        {"zero-sized cells", path, 6, 3, 2, 0, ch},
    };
    for (const auto& f : failures) {
        int out[7] = {9, 9, 9, 9, 9, 9, 9};
        EXPECT_EQ(kitLoadDivImage(f.path.c_str(), f.count, f.cols, f.rows, f.cw, f.ch, out), -1)
            << f.what;
        for (int k = 0; k < f.count; ++k) EXPECT_EQ(out[k], -1) << f.what << " " << k;
    }
    unlink(path.c_str());
}

TEST_F(KitImage, CentredAtScaleOneAndTwo) {
    const int cell = solid(16, 16, kRed);
    // Scale 2 centred on (16, 16): exactly the pixels 0..31 both ways.
    ASSERT_EQ(kitDrawCentred(16, 16, 2.0, 0.0, cell, 1, 0), 0);
    EXPECT_EQ(box(kRed), (std::vector<int>{0, 0, 31, 31}));
    EXPECT_EQ(count(kRed), 32 * 32);

    kitClearScreen();
    kitDrawCentred(100, 50, 1.0, 0.0, cell, 1, 0);
    EXPECT_EQ(box(kRed), (std::vector<int>{92, 42, 107, 57}));

    // An odd size at scale 2 still covers whole pixels: 3 x 1 at (10, 10) spans
    // x 7..12 and y 9..10.
    kitClearScreen();
    kitDrawCentred(10, 10, 2.0, 0.0, solid(3, 1, kGreen), 0, 0);
    EXPECT_EQ(box(kGreen), (std::vector<int>{7, 9, 12, 10}));
    EXPECT_EQ(count(kGreen), 12);
}

TEST_F(KitImage, NearestNeighbourAndMirror) {
    // 2 x 2: red green / blue white.
    const int img = image(2, 2, {kRed, kGreen, kBlue, kWhite});
    kitDrawCentred(2, 2, 2.0, 0.0, img, 0, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t want = y < 2 ? (x < 2 ? kRed : kGreen) : (x < 2 ? kBlue : kWhite);
            EXPECT_EQ(at(x, y), want) << x << "," << y;
        }
    }
    kitClearScreen();
    kitDrawCentred(2, 2, 2.0, 0.0, img, 0, 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t want = y < 2 ? (x < 2 ? kGreen : kRed) : (x < 2 ? kWhite : kBlue);
            EXPECT_EQ(at(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(KitImage, TransparencyFlag) {
    // Alpha 0 and 127 count as transparent, 128 and 255 as opaque; what is drawn
    // lands opaque in the back buffer.
    const int img = image(4, 1, {0x00ff0000u, 0x7f00ff00u, 0x800000ffu, 0xffffffffu});
    const uint32_t under = 0xff204060u;
    kitDrawCentred(2, 1, 1.0, 0.0, solid(4, 2, under), 0, 0);  // rows 0 and 1
    kitDrawCentred(2, 1, 1.0, 0.0, img, 1, 0);                  // row 0 (centre y 0.5)
    EXPECT_EQ(at(0, 0), under);
    EXPECT_EQ(at(1, 0), under);
    EXPECT_EQ(at(2, 0), 0xff0000ffu);
    EXPECT_EQ(at(3, 0), kWhite);
    EXPECT_EQ(at(3, 1), under);
    // Flag 0 draws every pixel, all opaque.
    kitDrawCentred(2, 1, 1.0, 0.0, img, 0, 0);
    EXPECT_EQ(at(0, 0), 0xffff0000u);
    EXPECT_EQ(at(1, 0), 0xff00ff00u);
    EXPECT_EQ(at(2, 0), 0xff0000ffu);
    EXPECT_EQ(at(3, 0), kWhite);
}

TEST_F(KitImage, AlphaBlendLevels) {
    const uint32_t dst = 0xff204080u;  // r 32, g 64, b 128
    const uint32_t src = 0xffc0ff00u;  // r 192, g 255, b 0
    const int under = solid(8, 8, dst);
    const int over = solid(8, 8, src);
    const auto mix = [](uint32_t s, uint32_t d, uint32_t l, int shift) {
        return ((((s >> shift) & 255u) * l + ((d >> shift) & 255u) * (255u - l)) / 255u) << shift;
    };
    for (int level : {128, 1, 254}) {
        kitDrawCentred(4, 4, 1.0, 0.0, under, 0, 0);
        ASSERT_EQ(kitSetBlendMode(KIT_BLEND_ALPHA, level), 0);
        kitDrawCentred(4, 4, 1.0, 0.0, over, 0, 0);
        kitSetBlendMode(KIT_BLEND_NONE, 0);
        const auto l = static_cast<uint32_t>(level);
        const uint32_t want = 0xff000000u | mix(src, dst, l, 16) | mix(src, dst, l, 8) | mix(src, dst, l, 0);
        EXPECT_EQ(at(0, 0), want) << level;
        EXPECT_EQ(at(7, 7), want) << level;
    }
    // Level 128 of the dimmer's black over the test colour halves it, rounding down.
    kitDrawCentred(4, 4, 1.0, 0.0, under, 0, 0);
    kitSetBlendMode(KIT_BLEND_ALPHA, 128);
    kitDrawCentred(4, 4, 1.0, 0.0, solid(8, 8, kBlack), 0, 0);
    EXPECT_EQ(at(3, 3), 0xff0f1f3fu);  // 32*127/255=15, 64*127/255=31, 128*127/255=63
    // Level 0 changes nothing; transparent pixels stay out of the blend.
    kitSetBlendMode(KIT_BLEND_ALPHA, 0);
    kitDrawCentred(4, 4, 1.0, 0.0, over, 0, 0);
    EXPECT_EQ(at(3, 3), 0xff0f1f3fu);
    kitSetBlendMode(KIT_BLEND_ALPHA, 200);
    kitDrawCentred(4, 4, 1.0, 0.0, solid(8, 8, 0x00ffffffu), 1, 0);
    EXPECT_EQ(at(3, 3), 0xff0f1f3fu);
    // Back to none: a plain copy again.
    kitSetBlendMode(KIT_BLEND_NONE, 0);
    kitDrawCentred(4, 4, 1.0, 0.0, over, 0, 0);
    EXPECT_EQ(at(3, 3), src);
    EXPECT_EQ(kitSetBlendMode(7, 100), -1);
}

TEST_F(KitImage, ClipsAtEveryEdge) {
    const int cell = solid(16, 16, kRed);
    // A 32 x 32 square centred on each corner shows one 16 x 16 quarter.
    const struct {
        int x, y;
        std::vector<int> box;
    } cases[] = {
        {0, 0, {0, 0, 15, 15}},
        {512, 0, {496, 0, 511, 15}},
        {0, 384, {0, 368, 15, 383}},
        {512, 384, {496, 368, 511, 383}},
        {-15, 200, {0, 184, 0, 215}},  // one column left
    };
    for (const auto& c : cases) {
        kitClearScreen();
        kitDrawCentred(c.x, c.y, 2.0, 0.0, cell, 1, 0);
        EXPECT_EQ(box(kRed), c.box) << c.x << "," << c.y;
    }
    // Wholly outside, however far: nothing.
    for (int y : {-16, 400, -9999 * 2, 1 << 30}) {
        kitClearScreen();
        kitDrawCentred(100, y, 2.0, 0.0, cell, 1, 0);
        EXPECT_EQ(count(kRed), 0) << y;
    }
    kitClearScreen();
    kitDrawCentred(-16, 100, 2.0, 0.0, cell, 1, 1);
    kitDrawCentred(528, 100, 2.0, 0.0, cell, 1, 1);
    EXPECT_EQ(count(kRed), 0);
    // Far larger than the screen: fills it exactly.
    kitClearScreen();
    kitDrawCentred(256, 192, 100.0, 0.0, cell, 0, 0);
    EXPECT_EQ(count(kRed), 512 * 384);
}

TEST_F(KitImage, EveryColumnAtScaleTwoWhereverItIsCut) {
    // A 16 x 1 strip whose column u has the colour 0xff0000uu, drawn at scale 2 with
    // its left edge at every offset from -3 to 0 and from 480 to 483, plain and
    // mirrored: each screen column shows source column (x + 0.5 - left) / 2.
    std::vector<uint32_t> strip;
    for (uint32_t u = 0; u < 16; ++u) strip.push_back(0xff000000u | u);
    const int img = image(16, 1, strip);
    for (int left : {-3, -2, -1, 0, 480, 481, 482, 483}) {
        for (int mirror : {0, 1}) {
            kitClearScreen();
            kitDrawCentred(left + 16, 20, 2.0, 0.0, img, 1, mirror);
            for (int x = 0; x < 512; ++x) {
                const int u = static_cast<int>(std::floor((x + 0.5 - left) / 2));
                uint32_t want = kBlack;
                if (u >= 0 && u < 16) want = 0xff000000u | static_cast<uint32_t>(mirror ? 15 - u : u);
                ASSERT_EQ(at(x, 19), want) << "left " << left << " mirror " << mirror << " x " << x;
                ASSERT_EQ(at(x, 20), want) << "left " << left << " mirror " << mirror << " x " << x;
            }
        }
    }
}

TEST_F(KitImage, InvalidHandlesAndArgumentsDrawNothing) {
    const int cell = solid(4, 4, kRed);
    for (int h : {0, -1, cell + 1000, -cell}) {
        EXPECT_EQ(kitDrawCentred(10, 10, 2.0, 0.0, h, 1, 0), -1) << h;
    }
    for (double scale : {0.0, -2.0, std::nan(""), HUGE_VAL}) {
        kitDrawCentred(10, 10, scale, 0.0, cell, 1, 0);
    }
    kitDrawCentred(10, 10, 1.0, std::nan(""), cell, 1, 0);
    EXPECT_EQ(count(kRed), 0);
}

TEST_F(KitImage, HalfTurnFlipsBothWays) {
    // 2 x 2 turned by pi about its centre: red green / blue white becomes
    // white blue / green red.
    const int img = image(2, 2, {kRed, kGreen, kBlue, kWhite});
    kitDrawCentred(10, 10, 2.0, std::numbers::pi, img, 0, 0);
    EXPECT_EQ(at(8, 8), kWhite);
    EXPECT_EQ(at(11, 8), kBlue);
    EXPECT_EQ(at(8, 11), kGreen);
    EXPECT_EQ(at(11, 11), kRed);
    EXPECT_EQ(count(kBlack), 512 * 384 - 16);
    // A quarter turn of a 4 x 2 bar stands it upright: 2 wide, 4 high.
    kitClearScreen();
    kitDrawCentred(50, 50, 1.0, std::numbers::pi / 2, solid(4, 2, kGreen), 0, 0);
    EXPECT_EQ(box(kGreen), (std::vector<int>{49, 48, 50, 51}));
}

TEST_F(KitImage, HandlesArePositiveAndNeverReused) {
    const int live = kitTestLiveHandles();
    const int a = solid(1, 1, kRed);
    const int b = solid(1, 1, kRed);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_EQ(kitTestLiveHandles(), live + 2);
    // Shutting down releases them; a new start hands out new numbers.
    kitEnd();
    EXPECT_EQ(kitinternal::findImage(a), nullptr);
    ASSERT_EQ(kitInit(), 0);
    const int c = solid(1, 1, kRed);
    EXPECT_GT(c, b);
    EXPECT_EQ(kitDrawCentred(0, 0, 1.0, 0.0, a, 0, 0), -1);
}

}  // namespace
