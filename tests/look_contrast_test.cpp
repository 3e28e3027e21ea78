// The generated looks keep what stands on them readable against their
// backgrounds: the top of every floor line stands out from the background
// behind it, no background carries a horizontal bar in the platforms'
// colour that could be taken for one more platform, and the hazards drawn in
// grey, black and wood show on every background. Colour differences are CIE76
// distances in CIELAB, contrasts are luminance contrast ratios (as WCAG
// defines them), all measured on the generated files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/internal.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRun = KESTUNE_RUN_DIR;

struct Lab {
    double l = 0, a = 0, b = 0;
};

double linear(uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// An 0xAARRGGBB pixel in CIELAB (sRGB, D65 white).
Lab labOf(uint32_t argb) {
    const double r = linear(argb >> 16 & 255), g = linear(argb >> 8 & 255), b = linear(argb & 255);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double distance(Lab p, Lab q) {
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

bool opaque(uint32_t argb) { return (argb >> 24) == 255; }

struct LookFiles {
    const char* sheet;
    const char* background;
};

void PrintTo(const LookFiles& look, std::ostream* out) {
    *out << look.sheet << " on " << (*look.background ? look.background : "black");
}

// Every look; look 4 has no background picture and shows the cleared screen, black.
const LookFiles kEveryLook[] = {
    {"Pattern.png", "BlueSky.png"}, {"Cake.png", "CakeKabe.png"},   {"Teppan.png", "TotanKabe.png"},
    {"Tatami.png", "Syouzi.png"},   {"Chika.png", ""},              {"Ice.png", "NightSky.png"},
    {"Numa.png", "NumaKabe.png"},   {"Sunset.png", "SunsetSky.png"},
};

std::vector<LookFiles> looksWithABackground() {
    std::vector<LookFiles> out;
    for (const LookFiles& look : kEveryLook)
        if (*look.background) out.push_back(look);
    return out;
}

std::string lookName(const ::testing::TestParamInfo<LookFiles>& look) {
    return fs::path(look.param.sheet).stem().string();
}

constexpr int kFloorLine = 13;  // a floor line's cell; its top rows carry the surface
constexpr int kPlatform = 64;   // the drop-through platform

uint32_t cellPixel(const kitinternal::Image& sheet, int cell, int x, int y) {
    return sheet.pixels[size_t((cell / 16) * 16 + y) * size_t(sheet.width) + size_t((cell % 16) * 16 + x)];
}

class LookContrast : public ::testing::TestWithParam<LookFiles> {
protected:
    void SetUp() override {
        ASSERT_TRUE(kitinternal::readPng((kRun / "Image" / GetParam().sheet).c_str(), sheet));
        ASSERT_TRUE(kitinternal::readPng((kRun / "Image" / GetParam().background).c_str(), background));
        ASSERT_EQ(sheet.width, 256);
        ASSERT_EQ(background.width * background.height, int(background.pixels.size()));
    }
    kitinternal::Image sheet, background;
};

TEST_P(LookContrast, FloorTopsStandOutFromTheBackground) {
    // The mean colour of the surface rows on top of a floor line...
    Lab top;
    int n = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t p = cellPixel(sheet, kFloorLine, x, y);
            if (!opaque(p)) continue;
            const Lab q = labOf(p);
            top.l += q.l;
            top.a += q.a;
            top.b += q.b;
            ++n;
        }
    ASSERT_GT(n, 0);
    top = {top.l / n, top.a / n, top.b / n};
    // ...is well apart from nine in ten pixels of the background. The looks
    // judged clear by eye measure 17 (plate) and more; pale icing on a pale pink
    // wall measured 6.
    std::vector<double> gaps;
    gaps.reserve(background.pixels.size());
    for (uint32_t p : background.pixels) gaps.push_back(distance(labOf(p), top));
    std::nth_element(gaps.begin(), gaps.begin() + long(gaps.size() / 10), gaps.end());
    EXPECT_GE(gaps[gaps.size() / 10], 15.0);
}

TEST_P(LookContrast, NoBackgroundRowIsABarOfPlatformColour) {
    // The platform's main colour: its row 2 less the outline (its whole row 0).
    const uint32_t outline = cellPixel(sheet, kPlatform, 0, 0);
    std::vector<Lab> body;
    for (int x = 0; x < 16; ++x) {
        const uint32_t p = cellPixel(sheet, kPlatform, x, 2);
        if (opaque(p) && p != outline) body.push_back(labOf(p));
    }
    ASSERT_FALSE(body.empty());
    // Rows of the background where most pixels take the platforms' colour read
    // as platforms that are not there (seen: shoji rails in the platforms' wood).
    for (int y = 0; y < background.height; ++y) {
        int alike = 0;
        for (int x = 0; x < background.width; ++x) {
            const Lab q = labOf(background.pixels[size_t(y) * size_t(background.width) + size_t(x)]);
            for (const Lab& b : body)
                if (distance(q, b) < 12.0) {
                    ++alike;
                    break;
                }
        }
        EXPECT_LE(alike * 2, background.width) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLook, LookContrast, ::testing::ValuesIn(looksWithABackground()), lookName);

// Relative luminance of an 0xAARRGGBB pixel, and the contrast ratio of two
// luminances, 1:1 to 21:1.
double luminance(uint32_t argb) {
    return 0.2126 * linear(argb >> 16 & 255) + 0.7152 * linear(argb >> 8 & 255) + 0.0722 * linear(argb & 255);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// A part of a hazard that is outlined in near-black and so needs a light edge
// or fill of its own to show on a dark look: the pixels of its cells inside
// the box, or with `outside` those around it.
struct HazardPart {
    const char* name;
    int firstCell, lastCell;
    int x0, y0, x1, y1;  // the box, ends included
    bool outside;
};

const HazardPart kHazardParts[] = {
    {"sentry spikes", 196, 199, 3, 3, 12, 12, true},  // around the round body
    {"fire vent off", 60, 60, 0, 0, 15, 15, false},
    {"braces under the platform over a gap", 68, 68, 0, 6, 15, 15, false},  // below the deck
};

// The WCAG floor for the parts of a picture that must be seen (3:1).
constexpr double kMinHazardContrast = 3.0;

class HazardContrast : public ::testing::TestWithParam<LookFiles> {};

TEST_P(HazardContrast, HazardsStandOutFromTheBackgroundBehindThePlayField) {
    kitinternal::Image sheet;
    ASSERT_TRUE(kitinternal::readPng((kRun / "Image" / GetParam().sheet).c_str(), sheet));
    ASSERT_EQ(sheet.width, 256);
    // The background is drawn at twice its size, so the play field between the
    // walls (screen x 32..351) shows its columns 16..175.
    std::vector<double> behind{luminance(0xff000000)};
    if (*GetParam().background) {
        kitinternal::Image background;
        ASSERT_TRUE(kitinternal::readPng((kRun / "Image" / GetParam().background).c_str(), background));
        ASSERT_EQ(background.width, 256);
        behind.clear();
        for (int y = 0; y < background.height; ++y)
            for (int x = 16; x < 176; ++x)
                behind.push_back(luminance(background.pixels[size_t(y) * 256 + size_t(x)]));
    }
    for (const HazardPart& part : kHazardParts) {
        std::vector<double> ink;
        for (int cell = part.firstCell; cell <= part.lastCell; ++cell)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const bool inBox = x >= part.x0 && x <= part.x1 && y >= part.y0 && y <= part.y1;
                    const uint32_t p = cellPixel(sheet, cell, x, y);
                    if (inBox != part.outside && opaque(p)) ink.push_back(luminance(p));
                }
        ASSERT_FALSE(ink.empty()) << part.name;
        // Against one background pixel, a part reads by the contrast that its
        // most distinct quarter of pixels reaches: its outline on a light
        // background, its light edge or fill on a dark one (a lone highlight
        // is not enough). It must read so on nine in ten background pixels.
        const size_t quarterEnd = (ink.size() + 3) / 4 - 1;  // the least of the quarter, sorted down
        std::vector<double> reads, against(ink.size());
        reads.reserve(behind.size());
        for (double b : behind) {
            for (size_t i = 0; i < ink.size(); ++i) against[i] = contrast(ink[i], b);
            std::nth_element(against.begin(), against.begin() + long(quarterEnd), against.end(),
                             std::greater<>());
            reads.push_back(against[quarterEnd]);
        }
        std::nth_element(reads.begin(), reads.begin() + long(reads.size() / 10), reads.end());
        const double figure = reads[reads.size() / 10];
        EXPECT_GE(figure, kMinHazardContrast)
            << part.name << " reads at " << std::round(figure * 100) / 100 << ":1";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLook, HazardContrast, ::testing::ValuesIn(kEveryLook), lookName);

// The title's start text sits on a plain panel that frames it evenly. The text
// is drawn at twice its size with its top-left corner on the picture's (36, 120);
// at 16 pixels a line, edges included, it takes at most 154 by 18 pixels here.
TEST(TitleSign, PlainPanelFramesTheStartTextEvenly) {
    kitinternal::Image title;
    ASSERT_TRUE(kitinternal::readPng((kRun / "Image/Title.png").c_str(), title));
    ASSERT_EQ(title.width, 256);
    auto at = [&](int x, int y) { return title.pixels[size_t(y) * 256 + size_t(x)]; };
    const int left = 36, right = 36 + 154, top = 120, bottom = 120 + 18;  // the box, ends exclusive
    const int side = 6, above = 5;  // room left for a face of other proportions
    const uint32_t panel = at(left, top);
    for (int y = top - above; y < bottom + above; ++y)
        for (int x = left - side; x < right + side; ++x)
            ASSERT_EQ(at(x, y), panel) << "at (" << x << ", " << y << ")";
    // Along the text's middle row the panel ends as far out on the left as on the right.
    const int row = (top + bottom) / 2;
    int l = left, r = right - 1;
    while (l > 0 && at(l - 1, row) == panel) --l;
    while (r < 255 && at(r + 1, row) == panel) ++r;
    EXPECT_LE(std::abs((left - l) - (r - (right - 1))), 1) << "panel " << l << ".." << r;
    EXPECT_GT(l, 0);
    EXPECT_LT(r, 255);
}

}  // namespace
