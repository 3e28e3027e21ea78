// The replay tool, run as a program: headless, from program start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/stage_map.h"
#include "tests/replay_fixtures.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using replayfixtures::readLines;
using replayfixtures::run;

// Splits a trace line on whitespace and keeps the part of each field before its first '='. A field
// with no '=' is kept whole, because find returns npos and substr then takes the rest. Example:
// "frame=1 scene=99" gives {"frame", "scene"}.
std::vector<std::string> keysOf(const std::string& line) {
    std::vector<std::string> keys;
    std::istringstream fields(line);
    for (std::string field; fields >> field;) keys.push_back(field.substr(0, field.find('=')));
    return keys;
}

// Runs the tool for 600 frames with seed 5 and a short pad script. It checks that the trace has
// one line per frame, that each line starts with the fixed key order and is numbered from 1, and
// that a second identical run yields the same trace.
TEST(Replay, RunsHeadlessAndTracesEveryFrame) {
    const TempDir temp("kestune-replay-test");
    const fs::path& dir = temp.path();
    const fs::path pads = dir / "start.pads", trace = dir / "trace.txt", shot = dir / "shot.png";
    // Pad script lines are "count bits" runs after an ignored comment line: five frames with no
    // buttons, then two frames of 0x10, which the script's own comment calls jump.
    std::ofstream(pads) << "# start from the title\n5 0\n2 0x10   # jump for two frames\n";
    // Clears the screenshot path, so the exists check below can only pass by this run's write.
    fs::remove(shot);
    // "--shot 300:path" asks for a screenshot at frame 300, inside the 600 frames run.
    const std::string cmd = std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                            " --frames 600 --seed 5 --pads " + pads.string() + " --trace " +
                            trace.string() + " --shot 300:" + shot.string();
    ASSERT_EQ(run(cmd), 0);

    const auto lines = readLines(trace);
    // This is an ASSERT, not an EXPECT, so the lines[6] and lines[7] lookups below stay in range.
    ASSERT_EQ(lines.size(), 600u);
    const std::vector<std::string> leading = {
        "frame", "scene", "x", "y", "vx", "vy", "jumpState", "lifeState", "lifeTimer", "score",
        "hiScore", "floor", "bestFloor", "lives", "stage", "paused", "menuCursor",
        "floorOverflow", "playClock", "cameraY", "themeIndex", "sounds"};
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto keys = keysOf(lines[i]);
        // More keys may follow the leading ones. Only the prefix order is fixed, hence a size
        // check followed by equal over the leading list.
        ASSERT_GE(keys.size(), leading.size()) << lines[i];
        EXPECT_TRUE(std::equal(leading.begin(), leading.end(), keys.begin())) << lines[i];
        // rfind at position 0 returning 0 means the line begins with "frame=N ". The trailing
        // space keeps "frame=1" from matching "frame=10". Frames count from 1, so lines[i] is
        // frame i+1.
        EXPECT_EQ(lines[i].rfind("frame=" + std::to_string(i + 1) + " ", 0), 0u) << lines[i];
    }
    // Jump held on frames 6 and 7: the new game runs on frame 8, play from then on.
    EXPECT_NE(lines[6].find(" scene=99 "), std::string::npos) << lines[6];
    // lines[6] is frame 7 and lines[7] is frame 8, so the scene code must change from 99 to 100
    // exactly between them.
    EXPECT_NE(lines[7].find(" scene=100 "), std::string::npos) << lines[7];
    EXPECT_TRUE(fs::exists(shot));

    // Same seed and pads, same trace.
    const fs::path again = dir / "again.txt";
    // The second run leaves out --shot. The equal traces therefore also show that taking a
    // screenshot does not change what is traced.
    ASSERT_EQ(run(std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                  " --frames 600 --seed 5 --pads " + pads.string() + " --trace " + again.string()),
              0);
    EXPECT_EQ(readLines(again), lines);
}

// The README's example: the shipped pad script climbs to floor 2 with seed 7.
TEST(Replay, TheReadmeClimbReachesFloorTwo) {
    // Uses the pad script kept in the source tree, not one written by the test, with seed 7.
    const TempDir temp("kestune-replay-climb");
    const fs::path trace = temp.path() / "trace.txt", shot = temp.path() / "shot.png";
    ASSERT_EQ(run(std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                  " --frames 600 --seed 7 --pads " + KESTUNE_SOURCE_DIR +
                  "/tools/replay/climb.pads --trace " + trace.string() + " --shot 300:" +
                  shot.string()),
              0);
    const auto lines = readLines(trace);
    ASSERT_EQ(lines.size(), 600u);
    // lines[299] is frame 300, the same frame the screenshot is taken. A score of exactly 150 by
    // then is what the message calls a stomp.
    EXPECT_EQ(replayfixtures::intField(lines[299], "score"), 150) << "a stomp by frame 300";
    EXPECT_EQ(replayfixtures::intField(lines.back(), "floor"), 2) << lines.back();
    EXPECT_EQ(replayfixtures::intField(lines.back(), "lives"), 3) << lines.back();
    EXPECT_GE(replayfixtures::intField(lines.back(), "score"), 350) << lines.back();
    EXPECT_TRUE(fs::exists(shot));
}

// Map file text: `count` lines of kMapWidth codes, the first code of each given.
std::string mapLines(int count, const std::string& first = "0", const std::string& end = "\n") {
    // Each row is `first` followed by kMapWidth-1 codes of " 0". With first "0" a row holds
    // kMapWidth codes, "0 0" gives one more and "" gives one fewer. `end` replaces the newline: "
    // " joins every row into one line, and "\r\n" gives CRLF ends.
    std::string line = first;
    for (int c = 1; c < kMapWidth; ++c) line += " 0";
    std::string text;
    for (int r = 0; r < count; ++r) text += line + end;
    return text;
}

// Every malformed option, pad script or map, and every input file that cannot be
// read: exit status 2 and one line on stderr that names the fault, before the
// game starts. What the line echoes of the input shows no control byte and is cut
// when it is long.
TEST(Replay, AnswersEveryMalformedInputWithOneLineAndStatusTwo) {
    // Writes every bad input file first, then runs the tool once per argument string. Each run
    // must fail with status 2, a single clean stderr line, and no trace file.
    const TempDir temp("kestune-replay-bad");
    const fs::path& dir = temp.path();
    // The text is a std::string so that scripts built with ""s keep their embedded NUL bytes,
    // which a const char* would cut at the first NUL.
    struct Script {
        const char* name;
        std::string text;
    };
    // shifted.map stacks 60+1+1+62 = 124 rows, matching kMapHeight + 0. With one row a code longer
    // and the next a code shorter, only the per-row check can reject it.
    const Script scripts[] = {
        {"junk.pads", "30 0x4 jump\n"},
        {"one.pads", "5 0\n30\n"},
        {"count.pads", "3x 0x4\n"},
        {"negative.pads", "-1 0x4\n"},
        {"past64.pads", "9223372036854775808 0x4\n"},
        {"bits.pads", "30 0x4000\n"},
        {"negbits.pads", "30 -4\n"},
        {"wordbits.pads", "30 right\n"},
        {"nul.pads", "10 0x10\0garbage\n"s},
        {"nulcomment.pads", "10 0x10 # a note\0\n"s},
        {"controls.pads", "30 0x4\x1b[2J\x01\xc2\x85" "B\x7f\n"},
        {"huge.pads", "30 " + std::string(100000, '7') + "\n"},
        {"oneline.map", mapLines(kMapHeight, "0", " ") + "\n"},  // all 1,488 codes
        {"short.map", mapLines(kMapHeight - 1)},
        {"long.map", mapLines(kMapHeight + 1)},
        // 13 codes on a line and 11 on the next: 1,488 in all.
        {"shifted.map", mapLines(60) + mapLines(1, "0 0") + mapLines(1, "") + mapLines(62)},
        {"blankrow.map", mapLines(60) + "\n" + mapLines(64)},
        {"negative.map", mapLines(60) + mapLines(1, "-1") + mapLines(63)},
        {"past.map", mapLines(60) + mapLines(1, "1002") + mapLines(63)},
        {"unused.map", mapLines(60) + mapLines(1, "500") + mapLines(63)},
        {"nul.map", mapLines(60) + mapLines(1, "0\0" "1"s) + mapLines(63)},
    };
    // Binary mode, so NUL, CR and other control bytes reach the file exactly as built.
    for (const Script& s : scripts) std::ofstream(dir / s.name, std::ios::binary) << s.text;
    // "--pads " + p on its own names the folder itself, an input that exists but cannot be read as
    // a script.
    const std::string p = dir.string() + "/";
    // The arguments pass through the shell: '' is an empty argument, and the $(printf ...) case
    // builds one argument holding a newline, an escape byte and a CR. The 5000-digit theme tests
    // that the echoed text is cut.
    const std::vector<std::string> cases = {
        "--frames abc", "--frames ''", "--frames 99999999999", "--frames 10abc",
        "--frames -1", "--frames ' 5'", "--frames 2147483648", "--frames",
        "--frames \"$(printf '1\\n\\0332\\r')\"", "--theme " + std::string(5000, '9'),
        "--seed abc", "--seed -1", "--seed 18446744073709551616", "--seed ''",
        "--shot 10:", "--shot :x.png", "--shot 0:x.png", "--shot 10", "--shot x:y.png",
        "--bogus", "--theme 9", "--theme ''", "--theme 1x", "--chunks 1,,2", "--chunks 1,",
        "--chunks 104", "--map " + p + "junk.pads", "--assets ''", "--trace ''",
        "--pads " + p + "junk.pads", "--pads " + p + "one.pads", "--pads " + p + "count.pads",
        "--pads " + p + "negative.pads", "--pads " + p + "past64.pads",
        "--pads " + p + "bits.pads", "--pads " + p + "negbits.pads",
        "--pads " + p + "wordbits.pads", "--pads " + p + "nul.pads",
        "--pads " + p + "nulcomment.pads", "--pads " + p + "controls.pads",
        "--pads " + p + "huge.pads", "--pads " + p + "absent.pads", "--pads " + p,
        "--map " + p + "oneline.map", "--map " + p + "short.map", "--map " + p + "long.map",
        "--map " + p + "shifted.map", "--map " + p + "blankrow.map",
        "--map " + p + "negative.map", "--map " + p + "past.map", "--map " + p + "unused.map",
        "--map " + p + "nul.map", "--map " + p + "absent.map", "--map " + p,
        "--assets " + p + "absent",
    };
    const fs::path err = dir / "stderr.txt", trace = dir / "trace.txt";
    for (const std::string& args : cases) {
        // Removed before each run, so the check at the end of the loop reflects this run alone.
        fs::remove(trace);
        const std::string cmd = std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                                " --trace " + trace.string() + " " + args + " 2>" + err.string();
        // Messages print at most 100 characters of the arguments, because some cases are thousands
        // of bytes long.
        EXPECT_EQ(run(cmd), 2) << args.substr(0, 100);
        const auto lines = readLines(err);
        ASSERT_EQ(lines.size(), 1u) << args.substr(0, 100);
        EXPECT_EQ(lines[0].rfind("kestune-replay: ", 0), 0u) << lines[0];
        // The 400-character bound shows that long echoed input is cut, as with the 5000-digit
        // theme or huge.pads.
        EXPECT_LT(lines[0].size(), 400u) << lines[0];
        for (const char c : lines[0]) {
            const auto byte = static_cast<unsigned char>(c);
            // Rejects bytes below 0x20 and DEL, but lets bytes 0x80 and up through. The two-byte
            // NEL sequence from controls.pads therefore needs its own check on the next line.
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << lines[0];
        }
        EXPECT_EQ(lines[0].find("\xc2\x85"), std::string::npos) << "NEL: " << lines[0];
        // No trace file means the tool stopped before the game's first frame.
        EXPECT_FALSE(fs::exists(trace)) << "the game must not start: " << args.substr(0, 100);
    }
}

// Maps as text editors write them: CRLF line ends, no newline after the last
// line, blank lines after it, tabs between codes; every kind of code a cell holds.
TEST(Replay, ReadsMapsAsTextEditorsWriteThem) {
    // Each variant must be accepted with exit 0, and a single frame is enough to load the map.
    const TempDir temp("kestune-replay-maps");
    const fs::path map = temp.path() / "edited.map";
    // Twelve codes, the width of a map row, putting nonzero cell codes on the fourth row. Contrast
    // negative.map, past.map and unused.map, which the malformed-input test rejects.
    const std::string markers = "999 256 800 997 1000 1001 241 0 0 0 0 0\n";
    // In order: plain rows, CRLF ends, no newline after the last row, blank and whitespace-only
    // lines after the map, a tab after each row's first code, and the marker row.
    const std::string texts[] = {
        mapLines(kMapHeight),
        mapLines(kMapHeight, "0", "\r\n"),
        mapLines(kMapHeight - 1) + mapLines(1, "0", ""),
        mapLines(kMapHeight) + "\n  \n\r\n",
        mapLines(kMapHeight, "0\t"),
        mapLines(3) + markers + mapLines(kMapHeight - 4),
    };
    for (const std::string& text : texts) {
        // Binary mode keeps the CR bytes and the missing final newline exactly as built.
        std::ofstream(map, std::ios::binary) << text;
        EXPECT_EQ(run(std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                      " --frames 1 --map " + map.string()),
                  0)
            << text.substr(0, 100);
    }
}

// A run of any length is one entry: a run of 2e9 or 1e11 frames costs nothing.
TEST(Replay, HugePadRunsAreHeldWithoutExpanding) {
    const TempDir temp("kestune-replay-huge");
    const fs::path& dir = temp.path();
    const fs::path pads = dir / "huge.pads", trace = dir / "trace.txt";
    // 9223372036854775807 is the largest signed 64-bit count, one below past64.pads's rejected
    // value. Only 10 frames run, so the test passes only if loading the script does not cost in
    // proportion to its run lengths.
    std::ofstream(pads) << "2000000000 0\n100000000000 0x4\n9223372036854775807 0x10\n";
    ASSERT_EQ(run(std::string(KESTUNE_REPLAY_EXE) + " --assets " + KESTUNE_RUN_DIR +
                  " --frames 10 --pads " + pads.string() + " --trace " + trace.string()),
              0);
    EXPECT_EQ(readLines(trace).size(), 10u);
}

}  // namespace
