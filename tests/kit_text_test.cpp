// Fonts and text drawing: the font limit, where and how a scaled text lands in
// the back buffer, the cache of rendered strings, the debug print and the face
// lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/font_lookup.h"
#include "kit/internal.h"
#include "kit/kit_image.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "kit/kit_text.h"
#include "kit/text_stats.h"
#include "tests/temp_dir.h"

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

TEST(KitFontLookup, FacesResolveToTheFixedPitchGothicsInOrder) {
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", "Konatu Tohaba"},         // the game's Windows face
        {"MS Gothic", "Konatu Tohaba"},
        {"No Such Face Anywhere", "Konatu Tohaba"},  // fontconfig would answer some other font
        {"", "Konatu Tohaba"},
        {nullptr, "Konatu Tohaba"},
        {"ipagothic", "IPAGothic"},
        {"IPAPGothic", "IPAPGothic"},                // an installed face is taken as asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face ? c.face : "(null)");
        const std::vector<kitfont::FontFile> files = kitfont::faceFiles(c.face, 400);
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files.front().family, c.family);
    }
    // After the first choice come the fallbacks, IPAGothic first; every path is a
    // real file, never a link.
    const std::vector<kitfont::FontFile> files = kitfont::faceFiles("ＭＳ ゴシック", 800);
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(files[0].family, "Konatu Tohaba");
    EXPECT_EQ(files[1].family, "IPAGothic");
    for (const auto& f : files) {
        EXPECT_FALSE(std::filesystem::is_symlink(f.path)) << f.path;
    }
}

// Fonts made with the game's face while the stand-ins are files of the test's own.
class KitFontFallback : public KitText {
protected:
    void TearDown() override {
        kitfont::setCandidates({});
        KitText::TearDown();
    }
    static std::string fileOf(const char* family) {
        const std::vector<kitfont::FontFile> files = kitfont::faceFiles(family, 400);
        return files.empty() || files.front().family != family ? std::string()
                                                               : files.front().path;
    }
    // Makes the game's status font; returns the family it opened ("" for none)
    // and what the kit wrote to stderr meanwhile.
    static std::pair<std::string, std::string> makeFont() {
        testing::internal::CaptureStderr();
        const int font = edgedFont(10, 2);
        std::string err = testing::internal::GetCapturedStderr();
        std::string family = font > 0 ? kittext::fontFamily(font) : "";
        if (font > 0) {
            fillGrey();
            kitDrawFormatTextScaled(0, 0, 2.0, 2.0, kWhite, font, "%s", "HISCORE");
            EXPECT_FALSE(untouched()) << "the font draws nothing";
        }
        return {family, err};
    }
};

TEST_F(KitFontFallback, BrokenMissingOrMisnamedFilesPassToTheNextCandidate) {
    const std::string konatu = fileOf("Konatu Tohaba");
    const std::string ipa = fileOf("IPAGothic");
    ASSERT_FALSE(konatu.empty());
    ASSERT_FALSE(ipa.empty());
    TempDir dir("kestune-font-fallback");
    const std::string truncated = (dir.path() / "truncated.ttf").string();
    const std::string link = (dir.path() / "fonts-japanese-gothic.ttf").string();
    const std::string missing = (dir.path() / "missing.ttf").string();
    {
        // The first 100 kB of a real font: a file that no longer opens.
        std::ifstream in(konatu, std::ios::binary);
        std::vector<char> head(100000);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(truncated, std::ios::binary).write(head.data(), in.gcount());
    }
    // A link that a stale font cache calls one face while it leads to another.
    std::filesystem::create_symlink(ipa, link);

    struct Case {
        const char* what;
        std::vector<kitfont::Candidate> candidates;
        const char* family;    // what the font opens
        std::string named;     // the file named on stderr, if any
    };
    const Case cases[] = {
        {"in the given order", {{"IPAGothic", {ipa}}, {"Konatu Tohaba", {konatu}}}, "IPAGothic",
         ""},
        {"truncated", {{"Konatu Tohaba Copy", {truncated}}, {"IPAGothic", {ipa}}}, "IPAGothic",
         truncated},
        {"missing: quietly", {{"Kestune Missing", {missing}}, {"IPAGothic", {ipa}}}, "IPAGothic",
         ""},
        {"a link to another face", {{"Kestune Link", {link}}, {"Konatu Tohaba", {konatu}}},
         "Konatu Tohaba", ipa},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kitfont::setCandidates(c.candidates);
        const auto [family, err] = makeFont();
        EXPECT_EQ(family, c.family);
        if (c.named.empty()) {
            EXPECT_EQ(err, "");
        } else {
            // One line, naming the file and why it was passed over.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find(c.named), std::string::npos) << err;
            // Said once: the next font of the same face says nothing more.
            EXPECT_EQ(makeFont().second, "");
        }
    }
    // No candidate left: any Japanese face fontconfig knows still draws the texts.
    kitfont::setCandidates({{"Kestune Missing", {missing}}, {"Konatu Tohaba Copy", {truncated}}});
    const auto [family, err] = makeFont();
    EXPECT_FALSE(family.empty());
    EXPECT_EQ(err, "");
}

}  // namespace
