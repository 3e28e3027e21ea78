// Tile attributes, the bounded lookup and the pixel-to-cell rule.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/body.h"
#include "game/stage_map.h"
#include "game/tiles.h"

namespace {

// Attr gathers the six attribute fields so that a whole row of the table can be compared and
// printed at once.
struct Attr {
    int solid, ice, swamp, platformType, hazard, conveyor;
};

Attr read(int code) {
    const TileAttributes& a = tileAttributes(code);
    return {a.solid, a.ice, a.swamp, a.platformType, a.hazard, a.conveyor};
}

// The digits are joined without separators, so code 48 (solid and swamp) prints as "101000" and a
// mismatch shows all six fields together.
std::string show(const Attr& a) {
    return std::to_string(a.solid) + std::to_string(a.ice) + std::to_string(a.swamp) +
           std::to_string(a.platformType) + std::to_string(a.hazard) + std::to_string(a.conveyor);
}

// Each range of the table, checked at both ends and at the codes just outside.
struct RangeCase {
    // Both ends of a range are inclusive.
    int first, last;
    Attr attr;
};

const RangeCase kRanges[] = {
    {1, 16, {1, 0, 0, 0, 0, 0}},     {17, 32, {1, 1, 0, 0, 0, 0}},
    {33, 48, {1, 0, 1, 0, 0, 0}},    {65, 68, {0, 0, 0, 1, 0, 0}},
    {69, 72, {0, 0, 0, 2, 0, 0}},    {73, 76, {0, 0, 0, 0, 1, 0}},
    {81, 81, {1, 0, 0, 0, 0, 0}},    {85, 87, {1, 0, 0, 0, 0, 0}},
    {91, 97, {1, 0, 0, 0, 0, 0}},    {99, 99, {1, 0, 0, 0, 0, 0}},
    {101, 102, {1, 0, 0, 0, 0, 0}},  {107, 110, {0, 0, 0, 0, 1, 0}},
    {113, 116, {0, 0, 0, 0, 1, 0}},  {201, 204, {0, 0, 0, 0, 1, 0}},
};

// Codes 49 to 60 are conveyor platforms of type 2 whose direction cycles 1 to 4, for example 55
// gives (55 - 49) % 4 + 1 = 3. Any other code takes the first range that holds it, or all zeros
// when no range does.
Attr expectedFor(int code) {
    if (code >= 49 && code <= 60) return {0, 0, 0, 2, 0, (code - 49) % 4 + 1};
    for (const RangeCase& r : kRanges) {
        if (code >= r.first && code <= r.last) return r.attr;
    }
    return {0, 0, 0, 0, 0, 0};
}

// Besides the values, the test checks that tileAttributes returns a reference to the table row
// itself for each code in range.
TEST(TileAttributes, EveryCodeOfTheTableMatchesItsRange) {
    for (int code = 0; code < kTileCodeCount; ++code) {
        EXPECT_EQ(show(read(code)), show(expectedFor(code))) << "code " << code;
        const TileAttributes& row = tileAttributeTable[code];
        EXPECT_EQ(&tileAttributes(code), &row) << "code " << code << " not read from the table";
    }
}

TEST(TileAttributes, RangeBoundaries) {
    for (const RangeCase& r : kRanges) {
        EXPECT_EQ(show(read(r.first)), show(r.attr)) << "first code " << r.first;
        EXPECT_EQ(show(read(r.last)), show(r.attr)) << "last code " << r.last;
    }
    // Neighbours that fall outside every range.
    for (int code : {0, 61, 64, 77, 80, 82, 84, 88, 90, 98, 100, 103, 106, 111, 112,
                     117, 145, 200, 205, 209, 241, 256}) {
        EXPECT_EQ(show(read(code)), "000000") << "code " << code;
    }
    // The conveyors: each group of four runs 1..4.
    const int conveyorOf[] = {1, 2, 3, 4};
    // The groups start at 49, 53 and 57, and within each group the offset j gives conveyor j + 1.
    for (int group : {49, 53, 57}) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(show(read(group + j)), show(Attr{0, 0, 0, 2, 0, conveyorOf[j]}))
                << "code " << group + j;
        }
    }
    EXPECT_EQ(show(read(48)), "101000");
    EXPECT_EQ(show(read(60)), "000204");
}

// The slot markers 800, 997, 999, 1000 and 1001 read with the left wall's attributes, solid
// included. Every other code outside the table, down to INT_MIN and up to INT_MAX, reads as all
// zeros and is not a marker.
TEST(TileAttributes, MarkersReadAsTheLeftWallAndOtherCodesOutsideAsNothing) {
    for (int marker : {800, 997, 999, 1000, 1001}) {
        EXPECT_TRUE(isSlotMarker(marker));
        EXPECT_EQ(show(read(marker)), show(read(TileLeftWall))) << "marker " << marker;
        EXPECT_EQ(read(marker).solid, 1);
    }
    for (int code : {-1, -4, 257, 799, 801, 998, 1002, 4096, -2147483647 - 1, 2147483647}) {
        EXPECT_FALSE(isSlotMarker(code));
        EXPECT_EQ(show(read(code)), "000000") << "code " << code;
    }
}

// Truncating first means -31.9 becomes -31, and integer division then gives 0. Only -32 reaches
// -1, and -64 reaches -2. Values far beyond the map are held at kPixelLimit / 32.
TEST(TileAttributes, PixelToCellTruncatesTowardZeroBeforeDividing) {
    struct Case {
        double v;
        int cell;
    };
    const Case cases[] = {
        {0.0, 0},     {31.9, 0},    {32.0, 1},     {-0.5, 0},     {-31.9, 0},
        {-32.0, -1},  {-63.9, -1},  {-64.0, -2},   {63.99, 1},    {3967.0, 123},
        {3968.0, 124}, {383.5, 11}, {1e12, kPixelLimit / 32}, {-1e12, -kPixelLimit / 32},
    };
    for (const Case& c : cases) EXPECT_EQ(pixelToCell(c.v), c.cell) << "v = " << c.v;
}

// truncatePixel drops the fraction and holds the result within ±kPixelLimit. Infinities follow
// their sign, and NaN gives -kPixelLimit.
TEST(TileAttributes, TruncatePixelHoldsWildValuesWhereAProbeOffsetCannotOverflow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int pixel;
    };
    const Case cases[] = {
        {0.0, 0},       {31.9, 31},     {-31.9, -31},   {3967.99, 3967},
        {1e12, kPixelLimit}, {-1e12, -kPixelLimit}, {2147483647.0, kPixelLimit},
        {inf, kPixelLimit}, {-inf, -kPixelLimit}, {nan, -kPixelLimit},
    };
    for (const Case& c : cases) EXPECT_EQ(truncatePixel(c.v), c.pixel) << "v = " << c.v;
    // The box probes add their offsets after truncating: far off, they read wall
    // (under the sanitizers an overflow here would stop the test).
    for (double v : {1e300, -1e300, inf, nan}) {
        EXPECT_EQ(cellAt(boxBottomRow(v), 5), TileLeftWall) << v;
        EXPECT_EQ(cellAt(5, boxLeftCol(v)), TileLeftWall) << v;
    }
}

}  // namespace
