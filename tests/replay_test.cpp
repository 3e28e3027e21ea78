// The replay tool, run as a program: headless, from program start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/replay_fixtures.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using replayfixtures::readLines;
using replayfixtures::run;

std::vector<std::string> keysOf(const std::string& line) {
    std::vector<std::string> keys;
    std::istringstream fields(line);
    for (std::string field; fields >> field;) keys.push_back(field.substr(0, field.find('=')));
    return keys;
}

TEST(Replay, RunsHeadlessAndTracesEveryFrame) {
    const TempDir temp("kestune-replay-test");
    const fs::path& dir = temp.path();
    const fs::path pads = dir / "start.pads", trace = dir / "trace.txt", shot = dir / "shot.png";
    std::ofstream(pads) << "# start from the title\n5 0\n2 0x10   # jump for two frames\n";
    fs::remove(shot);
    const std::string cmd = std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                            " --frames 600 --seed 5 --pads " + pads.string() + " --trace " +
                            trace.string() + " --shot 300:" + shot.string();
    ASSERT_EQ(run(cmd), 0);

    const auto lines = readLines(trace);
    ASSERT_EQ(lines.size(), 600u);
    const std::vector<std::string> leading = {
        "frame", "scene", "x", "y", "vx", "vy", "jumpState", "lifeState", "lifeTimer", "score",
        "hiScore", "floor", "bestFloor", "lives", "stage", "paused", "menuCursor",
        "floorOverflow", "playClock", "cameraY", "themeIndex", "sounds"};
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto keys = keysOf(lines[i]);
        ASSERT_GE(keys.size(), leading.size()) << lines[i];
        EXPECT_TRUE(std::equal(leading.begin(), leading.end(), keys.begin())) << lines[i];
        EXPECT_EQ(lines[i].rfind("frame=" + std::to_string(i + 1) + " ", 0), 0u) << lines[i];
    }
    // Jump held on frames 6 and 7: the new game runs on frame 8, play from then on.
    EXPECT_NE(lines[6].find(" scene=99 "), std::string::npos) << lines[6];
    EXPECT_NE(lines[7].find(" scene=100 "), std::string::npos) << lines[7];
    EXPECT_TRUE(fs::exists(shot));

    // Same seed and pads, same trace.
    const fs::path again = dir / "again.txt";
    ASSERT_EQ(run(std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                  " --frames 600 --seed 5 --pads " + pads.string() + " --trace " + again.string()),
              0);
    EXPECT_EQ(readLines(again), lines);
}

// The README's example: the shipped pad script climbs to floor 2 with seed 7.
TEST(Replay, TheReadmeClimbReachesFloorTwo) {
    const TempDir temp("kestune-replay-climb");
    const fs::path trace = temp.path() / "trace.txt", shot = temp.path() / "shot.png";
    ASSERT_EQ(run(std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                  " --frames 600 --seed 7 --pads " + KESTUNE_SOURCE_DIR +
                  "/tools/replay/climb.pads --trace " + trace.string() + " --shot 300:" +
                  shot.string()),
              0);
    const auto lines = readLines(trace);
    ASSERT_EQ(lines.size(), 600u);
    EXPECT_EQ(replayfixtures::intField(lines[299], "score"), 150) << "a stomp by frame 300";
    EXPECT_EQ(replayfixtures::intField(lines.back(), "floor"), 2) << lines.back();
    EXPECT_EQ(replayfixtures::intField(lines.back(), "lives"), 3) << lines.back();
    EXPECT_GE(replayfixtures::intField(lines.back(), "score"), 350) << lines.back();
    EXPECT_TRUE(fs::exists(shot));
}

// Every malformed option or pad line: exit status 2 and one line on stderr that
// names the fault, before the game starts.
TEST(Replay, AnswersEveryMalformedInputWithOneLineAndStatusTwo) {
    const TempDir temp("kestune-replay-bad");
    const fs::path& dir = temp.path();
    struct Script {
        const char* name;
        const char* text;
    };
    const Script scripts[] = {
        {"junk.pads", "30 0x4 jump\n"},
        {"one.pads", "5 0\n30\n"},
        {"count.pads", "3x 0x4\n"},
        {"negative.pads", "-1 0x4\n"},
        {"past64.pads", "9223372036854775808 0x4\n"},
        {"bits.pads", "30 0x4000\n"},
        {"negbits.pads", "30 -4\n"},
        {"wordbits.pads", "30 right\n"},
    };
    for (const Script& s : scripts) std::ofstream(dir / s.name) << s.text;
    const std::string p = dir.string() + "/";
    const std::vector<std::string> cases = {
        "--frames abc", "--frames ''", "--frames 99999999999", "--frames 10abc",
        "--frames -1", "--frames ' 5'", "--frames 2147483648", "--frames",
        "--seed abc", "--seed -1", "--seed 18446744073709551616", "--seed ''",
        "--shot 10:", "--shot :x.png", "--shot 0:x.png", "--shot 10", "--shot x:y.png",
        "--bogus", "--theme 9", "--theme ''", "--theme 1x", "--chunks 1,,2", "--chunks 1,",
        "--chunks 104", "--map " + p + "junk.pads", "--assets ''", "--trace ''",
        "--pads " + p + "junk.pads", "--pads " + p + "one.pads", "--pads " + p + "count.pads",
        "--pads " + p + "negative.pads", "--pads " + p + "past64.pads",
        "--pads " + p + "bits.pads", "--pads " + p + "negbits.pads",
        "--pads " + p + "wordbits.pads",
    };
    const fs::path err = dir / "stderr.txt", trace = dir / "trace.txt";
    for (const std::string& args : cases) {
        const std::string cmd = std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                                " --trace " + trace.string() + " " + args + " 2>" + err.string();
        EXPECT_EQ(run(cmd), 2) << args;
        const auto lines = readLines(err);
        ASSERT_EQ(lines.size(), 1u) << args;
        EXPECT_EQ(lines[0].rfind("kestune-replay: ", 0), 0u) << lines[0];
        EXPECT_FALSE(fs::exists(trace)) << "the game must not start: " << args;
    }
    // A pad script that is not there is not malformed: status 1, one line.
    EXPECT_EQ(run(std::string(KESTUNE_REPLAY_EXE) + " --pads " + p + "absent.pads 2>" +
                  err.string()),
              1);
    EXPECT_EQ(readLines(err).size(), 1u);
}

// A run of any length is one entry: a run of 2e9 or 1e11 frames costs nothing.
TEST(Replay, HugePadRunsAreHeldWithoutExpanding) {
    const TempDir temp("kestune-replay-huge");
    const fs::path& dir = temp.path();
    const fs::path pads = dir / "huge.pads", trace = dir / "trace.txt";
    std::ofstream(pads) << "2000000000 0\n100000000000 0x4\n9223372036854775807 0x10\n";
    ASSERT_EQ(run(std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                  " --frames 10 --pads " + pads.string() + " --trace " + trace.string()),
              0);
    EXPECT_EQ(readLines(trace).size(), 10u);
}

}  // namespace
