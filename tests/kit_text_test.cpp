// Fonts and text drawing: the font limit, where and how a scaled text lands in
// the back buffer, the cache of rendered strings, the debug print and the face
// lookup.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kit/font_lookup.h"
#include "kit/internal.h"
#include "kit/kit_image.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "kit/kit_text.h"
#include "kit/text_stats.h"

namespace {

constexpr uint32_t kGrey = 0xff404040u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBlack = 0xff000000u;
const char* const kGameFace = "ＭＳ ゴシック";

class KitText : public ::testing::Test {
protected:
    void SetUp() override {
        kitTestSetHeadless(1);
        ASSERT_EQ(kitInit(), 0);
    }
    void TearDown() override { kitEnd(); }

    // Fills the back buffer with grey, so that black edges show.
    static void fillGrey() {
        auto& back = kitinternal::backBuffer();
        std::fill(back.pixels.begin(), back.pixels.end(), kGrey);
    }
    static uint32_t at(int x, int y) {
        const auto& back = kitinternal::backBuffer();
        return back.pixels[static_cast<size_t>(y) * back.width + x];
    }
    static bool untouched() {
        for (uint32_t p : kitinternal::backBuffer().pixels) {
            if (p != kGrey) return false;
        }
        return true;
    }
    static int edgedFont(int size, int thickness) {
        return CreateFontToHandle(kGameFace, size, thickness, KIT_FONT_EDGE, -1, -1, 0, -1);
    }
};

TEST_F(KitText, AtMostFortyFontsAndHandlesAreNeverReused) {
    ASSERT_EQ(kitinternal::liveFontCount(), 0);
    std::set<int> handles;
    for (int i = 0; i < 40; ++i) {
        const int h = edgedFont(10 + i % 3, 2);
        ASSERT_GT(h, 0) << "font " << i + 1;
        handles.insert(h);
    }
    EXPECT_EQ(handles.size(), 40u);
    EXPECT_EQ(edgedFont(14, 2), -1);
    EXPECT_EQ(CreateFontToHandle(kGameFace, 14, 2, KIT_FONT_EDGE, -1, -1, 0, -1), -1);
    EXPECT_EQ(kitinternal::liveFontCount(), 40);
    // The debug print's font is the kit's own and does not count.
    EXPECT_EQ(kitDebugPrintf("still %d", 40), 0);

    // Shutting the kit down frees them all; new ones never take an old number.
    kitEnd();
    ASSERT_EQ(kitInit(), 0);
    EXPECT_EQ(kitinternal::liveFontCount(), 0);
    const int fresh = edgedFont(14, 2);
    EXPECT_GT(fresh, *handles.rbegin());
    EXPECT_EQ(kitDrawFormatTextScaled(0, 0, 2.0, 2.0, kWhite, *handles.begin(), "x"), -1);
}

TEST_F(KitText, ScaledEdgedTextLandsAtItsTopLeftCorner) {
    const int font = edgedFont(16, 8);
    ASSERT_GT(font, 0);
    const char* text = "ＧＡＭＥ START";

    // The picture at scale 1 from (0, 0): what every scaled pixel must repeat.
    fillGrey();
    ASSERT_EQ(kitDrawFormatTextScaled(0, 0, 1.0, 1.0, kitColour(255, 255, 255), font, "%s", text),
              0);
    int w = 0, h = 0;
    std::vector<uint32_t> one;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint32_t p = at(x, y);
            // Crisp: fill, edge or untouched, never a shade in between.
            ASSERT_TRUE(p == kWhite || p == kBlack || p == kGrey) << x << "," << y;
            if (p != kGrey) {
                w = std::max(w, x + 1);
                h = std::max(h, y + 1);
            }
        }
    }
    // About 16 pixels high with its edge; half-width letters 8 wide, full-width 16.
    EXPECT_GE(h, 14);
    EXPECT_LE(h, 18);
    EXPECT_GE(w, 4 * 16 + 6 * 8 - 2);
    EXPECT_LE(w, 4 * 16 + 6 * 8 + 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) one.push_back(at(x, y));
    }
    // Every fill pixel is surrounded by fill or edge, never by the background.
    int fill = 0, edge = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = one[static_cast<size_t>(y) * w + x];
            if (p == kBlack) ++edge;
            if (p != kWhite) continue;
            ++fill;
            ASSERT_TRUE(x > 0 && y > 0 && x + 1 < w && y + 1 < h) << "fill on the border";
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    EXPECT_NE(one[static_cast<size_t>(y + dy) * w + x + dx], kGrey)
                        << "fill at " << x << "," << y << " touches the background";
                }
            }
        }
    }
    EXPECT_GT(fill, 50);
    EXPECT_GT(edge, fill / 2);

    // At scale 2 from (72, 240): each pixel becomes a 2x2 block, nothing outside.
    const int x0 = 72, y0 = 240;
    fillGrey();
    ASSERT_EQ(kitDrawFormatTextScaled(x0, y0, 2.0, 2.0, kWhite, font, "%s", text), 0);
    const auto& back = kitinternal::backBuffer();
    for (int y = 0; y < back.height; ++y) {
        for (int x = 0; x < back.width; ++x) {
            const bool inside = x >= x0 && y >= y0 && x < x0 + 2 * w && y < y0 + 2 * h;
            const uint32_t expected =
                inside ? one[static_cast<size_t>((y - y0) / 2) * w + (x - x0) / 2] : kGrey;
            ASSERT_EQ(at(x, y), expected) << "at " << x << "," << y;
        }
    }
}

TEST_F(KitText, FormatsColoursCachesAndRejectsInvalidFonts) {
    const int edged = edgedFont(10, 2);
    const int plain = CreateFontToHandle(kGameFace, 10, 2, KIT_FONT_NORMAL, -1, -1, 0, -1);
    ASSERT_GT(edged, 0);
    ASSERT_GT(plain, 0);

    // printf formats, and the colour of the fill.
    fillGrey();
    kitDrawFormatTextScaled(0, 0, 1.0, 1.0, kitColour(255, 128, 128), edged, "%08d", 42);
    std::set<uint32_t> seen(kitinternal::backBuffer().pixels.begin(),
                            kitinternal::backBuffer().pixels.end());
    EXPECT_EQ(seen, (std::set<uint32_t>{kGrey, kBlack, 0xffff8080u}));
    int right = 0;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 20; ++y) {
            if (at(x, y) != kGrey) right = x;
        }
    }
    EXPECT_GE(right, 8 * 5 - 1);  // eight digits of 5 pixels, plus the edge
    EXPECT_LE(right, 8 * 5 + 2);

    // A plain font draws no edge.
    fillGrey();
    kitDrawFormatTextScaled(0, 0, 1.0, 1.0, kWhite, plain, "LIFE:%d", 3);
    seen = std::set<uint32_t>(kitinternal::backBuffer().pixels.begin(),
                              kitinternal::backBuffer().pixels.end());
    EXPECT_EQ(seen, (std::set<uint32_t>{kGrey, kWhite}));

    // The same text every frame renders nothing new; a new colour or text does.
    const int before = kittext::renderedStrings();
    for (int frame = 0; frame < 10; ++frame) {
        kitDrawFormatTextScaled(392, 164, 2.0, 2.0, kWhite, edged, "%08d", 1234);
    }
    EXPECT_EQ(kittext::renderedStrings(), before + 1);
    kitDrawFormatTextScaled(392, 164, 2.0, 2.0, kBlack, edged, "%08d", 1234);
    kitDrawFormatTextScaled(392, 164, 2.0, 2.0, kWhite, edged, "%08d", 1235);
    EXPECT_EQ(kittext::renderedStrings(), before + 3);
    // The cache stays bounded however many texts are drawn.
    for (int i = 0; i < 2000; ++i) kitDrawFormatTextScaled(0, 0, 1.0, 1.0, kWhite, edged, "%d", i);
    EXPECT_LE(kittext::cachedStrings(), 512);

    // Invalid fonts draw nothing; an empty text draws nothing.
    fillGrey();
    for (int bad : {0, -1, 999999}) {
        EXPECT_EQ(kitDrawFormatTextScaled(10, 10, 2.0, 2.0, kWhite, bad, "%s", "BEST"), -1);
    }
    EXPECT_EQ(kitDrawFormatTextScaled(10, 10, 2.0, 2.0, kWhite, edged, "%s", ""), 0);
    EXPECT_TRUE(untouched());
    // A text running off the screen is clipped, not a crash.
    kitDrawFormatTextScaled(500, 380, 2.0, 2.0, kWhite, edged, "%s", "HISCORE");
    kitDrawFormatTextScaled(-30, -10, 2.0, 2.0, kWhite, edged, "%s", "HISCORE");
}

TEST_F(KitText, DebugPrintGoesDownALineEachCallAndBackUpEachFrame) {
    auto rowsDrawn = [] {
        std::vector<int> rows;
        const auto& back = kitinternal::backBuffer();
        for (int y = 0; y < back.height; ++y) {
            for (int x = 0; x < back.width; ++x) {
                if (at(x, y) != kGrey) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    };
    fillGrey();
    ASSERT_EQ(kitDebugPrintf("不明なMode"), 0);
    const std::vector<int> first = rowsDrawn();
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.front(), 4);
    EXPECT_LE(first.back(), 16);

    fillGrey();
    kitDebugPrintf("不明なMode");
    const std::vector<int> second = rowsDrawn();
    ASSERT_FALSE(second.empty());
    EXPECT_GE(second.front(), 16);

    kitPresent();
    fillGrey();
    kitDebugPrintf("不明なMode");
    EXPECT_EQ(rowsDrawn(), first);
}

TEST(KitFontLookup, FacesResolveToTheFixedPitchGothic) {
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},         // the game's Windows face
        {"MS Gothic", "IPAGothic"},
        {"No Such Face Anywhere", "IPAGothic"},  // fontconfig would answer some other font
        {"", "IPAGothic"},
        {nullptr, "IPAGothic"},
        {"ipagothic", "IPAGothic"},
        {"IPAPGothic", "IPAPGothic"},            // an installed face is taken as asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face ? c.face : "(null)");
        const kitfont::FontFile file = kitfont::resolveFace(c.face, 400);
        EXPECT_FALSE(file.path.empty());
        EXPECT_EQ(file.family, c.family);
    }
    EXPECT_NE(kitfont::resolveFace("IPAGothic", 800).path,
              kitfont::resolveFace("IPAPGothic", 800).path);
}

}  // namespace
