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

TEST(Replay, RejectsBadArguments) {
    const std::string exe = KESTUNE_REPLAY_EXE;
    EXPECT_NE(run(exe + " --bogus 2>/dev/null"), 0);
    EXPECT_NE(run(exe + " --frames 2>/dev/null"), 0);
    EXPECT_NE(run(exe + " --pads /nonexistent/file 2>/dev/null"), 0);
    EXPECT_NE(run(exe + " --theme 9 2>/dev/null"), 0);
}

}  // namespace
