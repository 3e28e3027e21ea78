// The generated images and sounds: every file the loaders name exists in the run
// directory, decodes, has its exact size, and keeps the rules the drawing and the
// sound playback rely on (binary alpha, transparent sprite backgrounds, silent
// ends, music that loops on the beat, no offset from zero, no clipping even with
// an effect over the music).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/sound_data.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRun = KESTUNE_RUN_DIR;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    bool opaque(int x, int y) const { return at(x, y)[3] == 255; }
    uint32_t colour(int x, int y) const {
        const uint8_t* p = at(x, y);
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
};

// Decodes any PNG into 8-bit RGBA; false when the file is missing or broken.
bool readPng(const fs::path& path, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.w = int(image.width);
    out.h = int(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

struct Sound {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;  // interleaved
    double seconds() const { return double(samples.size()) / channels / rate; }
};

uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
    return v;
}

// A plain RIFF WAVE reader: the fmt and data chunks, other chunks skipped.
bool readWav(const fs::path& path, Sound& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> b;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return false;
    bool haveFmt = false, haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        size_t size = le(b, at + 4, 4);
        if (at + 8 + size > b.size()) return false;
        if (id == "fmt " && size >= 16) {
            out.format = int(le(b, at + 8, 2));
            out.channels = int(le(b, at + 10, 2));
            out.rate = int(le(b, at + 12, 4));
            out.bits = int(le(b, at + 22, 2));
            haveFmt = true;
        } else if (id == "data" && haveFmt && out.bits == 16) {
            for (size_t i = 0; i + 1 < size; i += 2)
                out.samples.push_back(int16_t(le(b, at + 8 + i, 2)));
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    return haveFmt && haveData && out.channels > 0;
}

const char* const kSheets[] = {"Pattern.png", "Cake.png", "Teppan.png", "Tatami.png",
                               "Chika.png",   "Ice.png",  "Numa.png",   "Sunset.png"};

// Every cell the game draws from a tile sheet.
std::vector<int> usedCells() {
    std::vector<int> cells;
    auto range = [&](int a, int b) {
        for (int c = a; c <= b; ++c) cells.push_back(c);
    };
    range(0, 15);     // walls and floors
    range(48, 59);    // conveyors
    range(60, 64);    // timed hazard, drop-through platform
    cells.push_back(68);
    cells.push_back(72);
    cells.push_back(73);
    cells.push_back(76);
    cells.push_back(79);
    range(80, 82);    // block
    range(102, 117);  // spring, emitters, beams
    range(144, 147);  // sweet
    range(156, 157);  // decorations
    range(160, 163);
    range(176, 177);
    range(180, 183);
    range(186, 201);
    cells.push_back(203);
    range(208, 209);
    range(236, 239);  // knock-out puff
    range(241, 247);  // player
    return cells;
}

// Cells of sprites, objects and decorations, which must have a clear background.
std::vector<int> spriteCells() {
    std::vector<int> cells;
    for (int c : usedCells())
        if (c == 80 || c == 81 || c == 82 || (c >= 102 && c <= 105) || c >= 144) cells.push_back(c);
    return cells;
}

bool cellHasInk(const Picture& p, int cell) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (p.opaque((cell % 16) * 16 + x, (cell / 16) * 16 + y)) return true;
    return false;
}

struct ImageCase {
    const char* name;
    int w, h;
    bool opaque;  // every pixel opaque (full-screen pictures)
};

const ImageCase kImages[] = {
    {"Pattern.png", 256, 256, false}, {"Cake.png", 256, 256, false},
    {"Teppan.png", 256, 256, false},  {"Tatami.png", 256, 256, false},
    {"Chika.png", 256, 256, false},   {"Ice.png", 256, 256, false},
    {"Numa.png", 256, 256, false},    {"Sunset.png", 256, 256, false},
    {"BlueSky.png", 256, 192, true},  {"CakeKabe.png", 256, 192, true},
    {"TotanKabe.png", 256, 192, true}, {"Syouzi.png", 256, 192, true},
    {"NightSky.png", 256, 192, true}, {"NumaKabe.png", 256, 192, true},
    {"SunsetSky.png", 256, 192, true}, {"Status.png", 64, 192, true},
    {"Title.png", 256, 192, true},    {"Wipe1.png", 256, 16, false},
    {"GAMEOVER.png", 128, 64, false}, {"Black.png", 256, 192, true},
};

struct SoundCase {
    const char* name;
    double minSeconds, maxSeconds;
};

bool isMusic(const std::string& name) { return name.rfind("BGM/", 0) == 0; }

const SoundCase kSounds[] = {
    {"SE/Jump.wav", 0.05, 1.0},       {"SE/Miss.wav", 0.05, 1.0},
    {"SE/Door.wav", 0.15, 0.5},       {"SE/Pose.wav", 0.05, 1.0},
    {"SE/OK.wav", 0.05, 1.0},         {"SE/Select.wav", 0.02, 1.0},
    {"SE/Cancel.wav", 0.05, 1.0},     {"SE/MissJingle.wav", 1.0, 3.5},
    {"SE/GameOverJingle.wav", 1.0, 6.0}, {"SE/Kaisuu.wav", 0.05, 1.0},
    {"SE/Kin.wav", 0.05, 1.0},        {"SE/Dengeki.wav", 0.05, 0.4},
    {"SE/EnemyKO.wav", 0.05, 1.0},    {"SE/Okasi.wav", 0.05, 1.0},
    {"SE/Spring.wav", 0.05, 1.0},     {"SE/Block.wav", 0.05, 1.0},
    {"BGM/Title.wav", 15, 40},        {"BGM/Grass.wav", 15, 40},
    {"BGM/Cake.wav", 15, 40},         {"BGM/Teppan.wav", 15, 40},
    {"BGM/Tatami.wav", 15, 40},       {"BGM/Chika.wav", 15, 40},
    {"BGM/Ice.wav", 15, 40},          {"BGM/Numa.wav", 15, 40},
    {"BGM/Sunset.wav", 15, 40},
};

TEST(AssetFiles, EveryImageDecodesWithItsSizeAndBinaryAlpha) {
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        Picture p;
        ASSERT_TRUE(readPng(kRun / "Image" / c.name, p));
        EXPECT_EQ(p.w, c.w);
        EXPECT_EQ(p.h, c.h);
        int partial = 0, clear = 0;
        for (size_t i = 3; i < p.rgba.size(); i += 4) {
            if (p.rgba[i] != 0 && p.rgba[i] != 255) ++partial;
            if (p.rgba[i] == 0) ++clear;
        }
        EXPECT_EQ(partial, 0) << "pixels with partial alpha";
        if (c.opaque) {
            EXPECT_EQ(clear, 0) << "transparent pixels in a full picture";
        }
    }
}

TEST(AssetFiles, TileSheetsDrawEveryUsedCellAndKeepSpriteBackgroundsClear) {
    for (const char* name : kSheets) {
        SCOPED_TRACE(name);
        Picture p;
        ASSERT_TRUE(readPng(kRun / "Image" / name, p));
        ASSERT_EQ(p.w, 256);
        for (int cell : usedCells()) EXPECT_TRUE(cellHasInk(p, cell)) << "cell " << cell << " is empty";
        for (int cell : spriteCells()) {
            int x = (cell % 16) * 16, y = (cell / 16) * 16;
            EXPECT_FALSE(p.opaque(x, y)) << "cell " << cell << " has an opaque background";
        }
    }
    // The ice and swamp forms of the walls and floors are drawn where the ice and
    // swamp looks use them.
    for (const char* name : {"Ice.png", "Numa.png"}) {
        Picture p;
        ASSERT_TRUE(readPng(kRun / "Image" / name, p));
        for (int cell = 16; cell < 48; ++cell) EXPECT_TRUE(cellHasInk(p, cell)) << name << " cell " << cell;
    }
}

TEST(AssetFiles, PicturesKeepTheirPlainAreasAndFrames) {
    auto colours = [](const Picture& p, int x0, int y0, int x1, int y1) {
        std::set<uint32_t> seen;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) seen.insert(p.colour(x, y));
        return seen.size();
    };
    Picture status, title, wipe, over, black;
    ASSERT_TRUE(readPng(kRun / "Image/Status.png", status));
    ASSERT_TRUE(readPng(kRun / "Image/Title.png", title));
    ASSERT_TRUE(readPng(kRun / "Image/Wipe1.png", wipe));
    ASSERT_TRUE(readPng(kRun / "Image/GAMEOVER.png", over));
    ASSERT_TRUE(readPng(kRun / "Image/Black.png", black));
    // The status texts and the three block icons go on plain ground.
    EXPECT_EQ(colours(status, 4, 12, 60, 160), 1u);
    EXPECT_EQ(colours(status, 4, 164, 60, 180), 1u);
    // The blinking start text's rows stay calm.
    EXPECT_LE(colours(title, 30, 118, 180, 138), 2u);
    // The wipe: its first frame mostly open, frames 9..11 fully covered, the last
    // frame mostly open again.
    auto covered = [&](int frame) {
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) n += wipe.opaque(frame * 16 + x, y);
        return n;
    };
    EXPECT_LT(covered(0), 64);
    for (int f = 1; f <= 8; ++f) EXPECT_GE(covered(f), covered(f - 1)) << "frame " << f;
    for (int f = 9; f <= 11; ++f) EXPECT_EQ(covered(f), 256) << "frame " << f;
    for (int f = 13; f <= 15; ++f) EXPECT_LE(covered(f), covered(f - 1)) << "frame " << f;
    EXPECT_LT(covered(15), 64);
    // The game-over banner: two different states, clear around them.
    bool differ = false;
    int inkTop = 0, inkBottom = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x) {
            differ = differ || over.colour(x, y) != over.colour(x, y + 32);
            inkTop += over.opaque(x, y);
            inkBottom += over.opaque(x, y + 32);
        }
    EXPECT_TRUE(differ);
    EXPECT_GT(inkTop, 0);
    EXPECT_GT(inkBottom, 0);
    for (int half = 0; half < 2; ++half) {
        EXPECT_FALSE(over.opaque(0, half * 32));
        EXPECT_FALSE(over.opaque(127, half * 32 + 31));
    }
    // The pause dimmer is plain opaque black.
    EXPECT_EQ(colours(black, 0, 0, 255, 191), 1u);
    EXPECT_EQ(black.colour(0, 0), 0x000000FFu);
}

TEST(AssetFiles, EverySoundIsPcmOfItsLengthWithoutClippingOrOffsetAndStartsAndEndsCleanly) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        Sound s;
        ASSERT_TRUE(readWav(kRun / "Sound" / c.name, s));
        EXPECT_EQ(s.format, 1);
        EXPECT_EQ(s.bits, 16);
        EXPECT_TRUE(s.channels == 1 || s.channels == 2);
        EXPECT_TRUE(s.rate == 22050 || s.rate == 44100);
        ASSERT_FALSE(s.samples.empty());
        EXPECT_GE(s.seconds(), c.minSeconds);
        EXPECT_LE(s.seconds(), c.maxSeconds);
        int peak = 0;
        double sum = 0;
        for (int16_t v : s.samples) {
            peak = std::max(peak, std::abs(int(v)));
            sum += v;
        }
        EXPECT_LT(peak, 32000) << "clipping";
        EXPECT_GT(peak, 2000) << "too quiet to hear";
        // No offset from zero: it wastes headroom and thumps where it starts.
        EXPECT_LE(std::abs(sum / double(s.samples.size())), 0.01 * 32767) << "offset from zero";
        const int first = s.samples.front(), last = s.samples.back();
        if (isMusic(c.name)) {
            // A loop goes on from its last sample to its first without a click,
            // and its first play starts quietly.
            EXPECT_LE(std::abs(first - last), 1000) << "click at the loop point";
            EXPECT_LE(std::abs(first), 1000);
        } else {
            // The first and last quarter millisecond stay near zero: no click at
            // the start or at the end.
            const size_t edge = size_t(s.rate / 4000 * s.channels);
            for (size_t i = 0; i < edge; ++i) {
                EXPECT_LE(std::abs(int(s.samples[i])), 1000) << "sample " << i;
                EXPECT_LE(std::abs(int(s.samples[s.samples.size() - 1 - i])), 1000)
                    << "sample from end " << i;
            }
            EXPECT_EQ(first, 0);
            EXPECT_EQ(last, 0);
        }
    }
}

// Every track is exactly as long as its grid of steps, so each loop's downbeat
// comes on the beat; a jingle plays once and may ring on past its last step.
TEST(AssetFiles, MusicIsExactlyItsStepGridLongAndJinglesAtLeastThat) {
    std::set<std::string> tracks;
    for (const auto& e : fs::directory_iterator(fs::path(KESTUNE_SOURCE_DIR) / "tools/assetgen/data/sound")) {
        if (e.path().extension() != ".tune") continue;
        SCOPED_TRACE(e.path().filename().string());
        Tune tune;
        ASSERT_TRUE(loadTune(e.path().string(), tune));
        Sound s;
        ASSERT_TRUE(readWav(kRun / "Sound" / (tune.file + ".wav"), s));
        ASSERT_EQ(s.rate, kSampleRate);
        const long grid = stepSample(tune, tuneSteps(tune));
        const long length = long(s.samples.size()) / s.channels;
        EXPECT_EQ(tuneLoops(tune), isMusic(tune.file));
        if (tuneLoops(tune)) {
            EXPECT_EQ(length, grid) << "loop off the beat by " << double(length - grid) * 1000.0 / s.rate
                                    << " ms";
            tracks.insert(tune.file + ".wav");
        } else {
            EXPECT_GE(length, grid);
        }
    }
    std::set<std::string> music;
    for (const SoundCase& c : kSounds)
        if (isMusic(c.name)) music.insert(c.name);
    EXPECT_EQ(tracks, music) << "every track the game loops comes from a tune";
}

// Any effect over any passage of any track stays below full scale. The sum of
// the two files' peaks bounds every placement of one over the other.
TEST(AssetFiles, TheLoudestEffectOverTheLoudestMusicStaysBelowFullScale) {
    auto peakOf = [](const char* name) {
        Sound s;
        EXPECT_TRUE(readWav(kRun / "Sound" / name, s)) << name;
        int peak = 0;
        for (int16_t v : s.samples) peak = std::max(peak, std::abs(int(v)));
        return peak;
    };
    const SoundCase* loudestEffect = nullptr;
    const SoundCase* loudestMusic = nullptr;
    int effectPeak = -1, musicPeak = -1;
    for (const SoundCase& c : kSounds) {
        const int peak = peakOf(c.name);
        if (isMusic(c.name) && peak > musicPeak) {
            musicPeak = peak;
            loudestMusic = &c;
        } else if (!isMusic(c.name) && peak > effectPeak) {
            effectPeak = peak;
            loudestEffect = &c;
        }
    }
    ASSERT_TRUE(loudestEffect && loudestMusic);
    EXPECT_LT(effectPeak + musicPeak, 32767)
        << loudestEffect->name << " (" << effectPeak << ") over " << loudestMusic->name << " ("
        << musicPeak << ")";
    // The music stays at -6 dBFS or below, leaving the effects room on top.
    EXPECT_LE(musicPeak, 32767 / 2) << loudestMusic->name;
}

TEST(AssetFiles, AllTogetherStayUnder32Megabytes) {
    uintmax_t total = 0;
    for (const char* dir : {"Image", "Sound"})
        for (const auto& e : fs::recursive_directory_iterator(kRun / dir))
            if (e.is_regular_file()) total += e.file_size();
    EXPECT_LT(total, uintmax_t(32) * 1024 * 1024);
}

}  // namespace
