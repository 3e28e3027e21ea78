// Map drawing: the tile chosen for each code and clock value, and the picture
// the map leaves in the back buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/map_draw.h"
#include "game/stage_map.h"
#include "kit/internal.h"
#include "kit/kit_image.h"
#include "kit/kit_system.h"
#include "kit/kit_test.h"
#include "tests/map_fixtures.h"

namespace {

// ---- the cell choice ----------------------------------------------------------

struct CellCase {
    int code;
    int right;  // the code to its right
    int t;
    int cell;   // -1: nothing drawn
};

void expectCells(const std::vector<CellCase>& cases) {
    for (const CellCase& c : cases)
        EXPECT_EQ(mapCellForCode(c.code, c.right, c.t), c.cell)
            << "code " << c.code << " right " << c.right << " t " << c.t;
}

TEST(MapCell, PlainCodesDrawTheCellBeforeThem) {
    for (int code = 1; code <= 48; ++code) EXPECT_EQ(mapCellForCode(code, 0, 7), code - 1);
    for (int code = 65; code <= 80; ++code) EXPECT_EQ(mapCellForCode(code, 0, 7), code - 1);
    for (int code = 153; code <= 160; ++code) EXPECT_EQ(mapCellForCode(code, 0, 7), code - 1);
}

TEST(MapCell, CodesDrawnElsewhereOrNowhereDrawNothing) {
    // Empty, objects, spawn codes, the player start, codes between the tables
    // (998 among the markers' numbers is none), and the cells the emitters use
    // for themselves.
    const std::vector<int> codes = {0,   -5,  81,  103, 145, 161, 183, 209, 241, 799, 801,
                                    996, 998, 1002, 9999, 82, 100, 108, 110, 112, 114, 116,
                                    118, 152, 161, 256, 257};
    for (int code : codes)
        for (int t : {0, 120, 185, 239})
            EXPECT_EQ(mapCellForCode(code, 1, t), -1) << "code " << code << " t " << t;
}

TEST(MapCell, SlotMarkersLookLikeTheWallEndBesideAWallOrFloor) {
    // The five marker codes, the build-time request 800 among them.
    for (int marker : {800, 997, 999, 1000, 1001}) {
        for (int right = 1; right <= 48; ++right)
            EXPECT_EQ(mapCellForCode(marker, right, 0), 14) << marker << " beside " << right;
        for (int right : {0, -1, 49, 60, 65, 69, 73, 81, 103, 145, 241, 999})
            EXPECT_EQ(mapCellForCode(marker, right, 0), 3) << marker << " beside " << right;
    }
}

TEST(MapCell, ConveyorsStepThroughTheirFourCells) {
    // Per group: base cell, then slow left, fast left, slow right, fast right.
    struct Group {
        int firstCode;
        int base;
    };
    for (Group g : {Group{49, 48}, Group{53, 52}, Group{57, 56}}) {
        const int b = g.base;
        std::vector<int> slowLeft, fastLeft, slowRight, fastRight;
        for (int t = 0; t < 32; ++t) {
            slowLeft.push_back(mapCellForCode(g.firstCode, 0, t) - b);
            fastLeft.push_back(mapCellForCode(g.firstCode + 1, 0, t) - b);
            slowRight.push_back(mapCellForCode(g.firstCode + 2, 0, t) - b);
            fastRight.push_back(mapCellForCode(g.firstCode + 3, 0, t) - b);
        }
        std::vector<int> expSlowLeft, expFastLeft, expSlowRight, expFastRight;
        for (int t = 0; t < 32; ++t) {
            expSlowLeft.push_back(t / 8);
            expSlowRight.push_back(3 - t / 8);
            expFastLeft.push_back((t % 8) / 2);
            expFastRight.push_back(3 - (t % 8) / 2);
        }
        EXPECT_EQ(slowLeft, expSlowLeft) << "code " << g.firstCode;
        EXPECT_EQ(fastLeft, expFastLeft) << "code " << g.firstCode + 1;
        EXPECT_EQ(slowRight, expSlowRight) << "code " << g.firstCode + 2;
        EXPECT_EQ(fastRight, expFastRight) << "code " << g.firstCode + 3;
    }
    // The cycles run on with the clock.
    expectCells({{49, 0, 32 * 1000 + 9, 49}, {60, 0, 8 * 777 + 1, 59}, {55, 0, 32 * 5 + 31, 52}});
}

TEST(MapCell, TimedHazardPhaseBoundaries) {
    expectCells({
        // 61 and 62 on the 240-frame cycle, at p 0..6 and 119..126 and 239.
        {61, 0, 0, 60},     {61, 0, 2, 61},     {61, 0, 4, 62},     {61, 0, 5, 62},
        {61, 0, 6, 63},     {61, 0, 119, 63},   {61, 0, 120, 63},   {61, 0, 122, 62},
        {61, 0, 124, 61},   {61, 0, 125, 61},   {61, 0, 126, 60},   {61, 0, 239, 60},
        {62, 0, 0, 63},     {62, 0, 3, 62},     {62, 0, 5, 61},     {62, 0, 6, 60},
        {62, 0, 119, 60},   {62, 0, 120, 60},   {62, 0, 123, 61},   {62, 0, 125, 62},
        {62, 0, 126, 63},   {62, 0, 239, 63},
        // A later cycle gives the same cells.
        {61, 0, 240 * 9 + 5, 62}, {61, 0, 240 * 9 + 6, 63}, {62, 0, 240 * 9 + 126, 63},
        // 63 and 64 on the 120-frame cycle, at q 0..4, 59..64 and 119.
        {63, 0, 0, 60},     {63, 0, 1, 61},     {63, 0, 2, 62},     {63, 0, 3, 63},
        {63, 0, 4, 63},     {63, 0, 59, 63},    {63, 0, 60, 63},    {63, 0, 61, 62},
        {63, 0, 62, 61},    {63, 0, 63, 60},    {63, 0, 64, 60},    {63, 0, 119, 60},
        {64, 0, 0, 63},     {64, 0, 1, 62},     {64, 0, 2, 61},     {64, 0, 3, 60},
        {64, 0, 4, 60},     {64, 0, 59, 60},    {64, 0, 60, 60},    {64, 0, 61, 61},
        {64, 0, 62, 62},    {64, 0, 63, 63},    {64, 0, 64, 63},    {64, 0, 119, 63},
        {63, 0, 120 * 33 + 3, 63}, {64, 0, 120 * 33 + 63, 63},
    });
}

TEST(MapCell, EmittersAndBeamsFollowTheBeamCycle) {
    expectCells({
        // Emitters: code - 1 for p 0..119, the code's own cell from the warning on.
        {107, 0, 0, 106},   {107, 0, 119, 106}, {107, 0, 120, 107}, {107, 0, 239, 107},
        {109, 0, 0, 108},   {109, 0, 119, 108}, {109, 0, 120, 109}, {109, 0, 200, 109},
        {113, 0, 0, 112},   {113, 0, 119, 112}, {113, 0, 120, 113}, {113, 0, 180, 113},
        {115, 0, 0, 114},   {115, 0, 119, 114}, {115, 0, 120, 115}, {115, 0, 239, 115},
        {107, 0, 240, 106}, {115, 0, 480 + 120, 115},
        // Beams: nothing until p 180, then two frames of each of their two cells.
        {111, 0, 0, -1},    {111, 0, 120, -1},  {111, 0, 179, -1},  {111, 0, 180, 110},
        {111, 0, 181, 110}, {111, 0, 182, 111}, {111, 0, 183, 111}, {111, 0, 184, 110},
        {111, 0, 239, 111}, {111, 0, 240, -1},
        {117, 0, 0, -1},    {117, 0, 179, -1},  {117, 0, 180, 116}, {117, 0, 182, 117},
        {117, 0, 239, 117}, {117, 0, 240 * 4 + 181, 116},
    });
    // A beam shows for 60 frames of every 240.
    int shown = 0;
    for (int t = 0; t < 240; ++t) shown += mapCellForCode(111, 0, t) >= 0;
    EXPECT_EQ(shown, 60);
}

TEST(MapCell, EveryCycleStartsTogetherWhenThePhaseIsZero) {
    for (int t : {0, 240, 480, kPlayClockWrap - 480}) {
        expectCells({{61, 0, t, 60}, {62, 0, t, 63}, {63, 0, t, 60}, {64, 0, t, 63},
                     {107, 0, t, 106}, {109, 0, t, 108}, {113, 0, t, 112}, {115, 0, t, 114},
                     {111, 0, t, -1}, {117, 0, t, -1}});
    }
}

// ---- the picture ---------------------------------------------------------------

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kGreen = 0xff00ff00u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kBlack = 0xff000000u;

// Writes a picture of one colour per 16-pixel-wide column band.
bool writeBandsPng(const std::string& path, int width, int height,
                   const std::vector<uint32_t>& bands) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = bands[static_cast<size_t>(x / 16) % bands.size()];
    return kitinternal::writePng(path.c_str(), pixels.data(), width, height);
}

// A headless kit with a fixture sheet of two cells (red, green), a blue
// background and a white status panel. The map starts empty.
class MapPicture : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/kestune-mapdraw-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        kitTestSetHeadless(1);
        kitSetGraphMode(512, 384, 32, 60);
        ASSERT_EQ(kitInit(), 0);
        ASSERT_TRUE(writeBandsPng(dir_ + "/sheet.png", 32, 16, {kRed, kGreen}));
        ASSERT_TRUE(writeBandsPng(dir_ + "/bg.png", 256, 192, {kBlue}));
        ASSERT_TRUE(writeBandsPng(dir_ + "/panel.png", 64, 192, {kWhite}));
        int cells[2];
        if (kitLoadDivImage((dir_ + "/sheet.png").c_str(), 2, 2, 1, 16, 16, cells) != 0)
            GTEST_SKIP() << "the kit cannot load images yet";

        savedMap_ = stageMap;
        savedPanel_ = statusPanel;
        savedCamera_ = cameraY;
        savedClock_ = playClock;
        for (int& h : stageMap.tiles) h = 0;
        stageMap.tiles[0] = cells[0];   // code 1
        stageMap.tiles[14] = cells[1];  // code 15, and a marker beside a floor
        stageMap.background = 0;
        statusPanel = 0;
        clearCells();
        loadedBg_ = kitLoadImage((dir_ + "/bg.png").c_str());
        loadedPanel_ = kitLoadImage((dir_ + "/panel.png").c_str());
        restore_ = true;
    }
    void TearDown() override {
        if (restore_) {
            stageMap = savedMap_;
            statusPanel = savedPanel_;
            cameraY = savedCamera_;
            playClock = savedClock_;
            resetStageMapForTests();
        }
        kitEnd();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    uint32_t pixel(int x, int y) const {
        int w = 0, h = 0;
        const uint32_t* p = kitTestBackBuffer(&w, &h);
        return p[static_cast<size_t>(y) * w + x] | 0xff000000u;
    }
    void draw() {
        kitClearScreen();
        drawStageMap();
    }

    std::string dir_;
    StageMap savedMap_{};
    int savedPanel_ = 0, savedCamera_ = 0, savedClock_ = 0;
    int loadedBg_ = 0, loadedPanel_ = 0;
    bool restore_ = false;
};

TEST_F(MapPicture, ACellLandsOnItsBlockRelativeToTheCamera) {
    setCell(5, 3, 1);
    cameraY = 100;
    draw();
    // Row 5, column 3: x 96..127, y 160 - 100 = 60..91.
    EXPECT_EQ(pixel(96, 60), kRed);
    EXPECT_EQ(pixel(127, 91), kRed);
    EXPECT_EQ(pixel(111, 75), kRed);
    for (auto [x, y] : {std::pair{95, 60}, {128, 60}, {96, 59}, {96, 92}, {127, 92}})
        EXPECT_EQ(pixel(x, y), kBlack) << x << "," << y;
}

TEST_F(MapPicture, RowsCutByTheScreenEdgesAreDrawnAndNothingElse) {
    // Every cell of column 4 is a floor; markers in column 0 beside floors in column 1.
    for (int r = 0; r < kMapHeight; ++r) {
        setCell(r, 4, 1);
        setCell(r, 0, 1000);
        setCell(r, 1, 1);
    }
    for (int camera : {0, 100, 1000, 1717, 3584}) {
        cameraY = camera;
        draw();
        for (int y = 0; y < 384; ++y) {
            ASSERT_EQ(pixel(4 * 32 + 5, y), kRed) << "camera " << camera << " line " << y;
            ASSERT_EQ(pixel(7, y), kGreen) << "camera " << camera << " line " << y;
            ASSERT_EQ(pixel(3 * 32 + 5, y), kBlack) << "camera " << camera << " line " << y;
        }
    }
}

TEST_F(MapPicture, MapAboveTheScreenShowsOnlyBackgroundAndPanel) {
    for (int r = 0; r < kMapHeight; ++r)
        for (int c = 0; c < kMapWidth; ++c) setCell(r, c, 1);
    stageMap.background = loadedBg_;
    statusPanel = loadedPanel_;
    cameraY = 9999;  // a stage start before the first camera update
    draw();
    for (int y = 0; y < 384; y += 7)
        for (int x = 0; x < 384; x += 7) ASSERT_EQ(pixel(x, y), kBlue) << x << "," << y;
    for (int y = 0; y < 384; y += 7) {
        EXPECT_EQ(pixel(384, y), kWhite);
        EXPECT_EQ(pixel(511, y), kWhite);
    }
}

TEST_F(MapPicture, CellsDrawOverTheBackgroundAndNoBackgroundLeavesBlack) {
    setCell(0, 0, 1);
    cameraY = 0;
    stageMap.background = loadedBg_;
    draw();
    EXPECT_EQ(pixel(10, 10), kRed);
    EXPECT_EQ(pixel(40, 10), kBlue);
    stageMap.background = 0;  // look 4 has none
    draw();
    EXPECT_EQ(pixel(10, 10), kRed);
    EXPECT_EQ(pixel(40, 10), kBlack);
}

}  // namespace
