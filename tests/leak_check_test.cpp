// The leak check itself (sanitizer builds only): what the kit or SDL allocated and
// nobody freed is reported by LeakSanitizer under the project's own suppressions,
// the built-in list and scripts/lsan.supp, and the same loads released as usual
// are not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay_fixtures.h"
#include "temp_dir.h"

namespace {

struct ProbeRun {
    int exitCode = 0;
    std::string report;
};

// kestune-leak-probe with `mode`, from the run folder, with the suppressions
// scripts/test gives and `unwind` for ASAN_OPTIONS.
ProbeRun runProbe(const std::string& mode, const std::string& unwind) {
    const TempDir dir("kestune-leak-check");
    const std::string out = (dir.path() / "report.txt").string();
    ProbeRun run;
    run.exitCode = replayfixtures::run(
        std::string("cd ") + KESTUNE_RUN_DIR + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy" +
        " ASAN_OPTIONS=detect_leaks=1:" + unwind + " LSAN_OPTIONS=suppressions=" +
        KESTUNE_SOURCE_DIR + "/scripts/lsan.supp:print_suppressions=0 " + KESTUNE_LEAK_PROBE_EXE +
        " " + mode + " >" + out + " 2>&1");
    for (const std::string& line : replayfixtures::readLines(out)) run.report += line + "\n";
    return run;
}

// The reported direct leaks, one stack each.
std::vector<std::string> directLeaks(const std::string& report) {
    std::vector<std::string> leaks;
    size_t at = 0;
    while ((at = report.find("Direct leak of", at)) != std::string::npos) {
        const size_t end = report.find("\n\n", at);
        leaks.push_back(report.substr(at, end - at));  // to the end when no blank line follows
        at += 1;
    }
    return leaks;
}

bool someLeakNamesAll(const std::vector<std::string>& leaks, const std::vector<std::string>& names) {
    for (const std::string& leak : leaks) {
        bool all = true;
        for (const std::string& name : names) all = all && leak.find(name) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST(LeakCheck, WhatTheKitAndSdlLeaveBehindIsReportedUnderOurSuppressions) {
    struct Case {
        const char* mode;
        const char* unwind;
        bool leaks;
        // Each entry: names that one reported stack must all show.
        std::vector<std::vector<std::string>> stacks;
    };
    const Case cases[] = {
        // As every sanitizer run unwinds: the stacks end inside SDL itself, which
        // is all the suppressions get to see.
        {"leave", "fast_unwind_on_malloc=1", true, {{"libSDL2-2.0.so"}}},
        // Whole stacks, to tell the sound, the font and the picture apart.
        {"leave",
         "fast_unwind_on_malloc=0",
         true,
         {{"Mix_LoadWAV_RW", "kitLoadSound"},
          {"libSDL2_ttf", "TTF_OpenFont", "CreateFontToHandle"},
          {"libSDL2-2.0.so", "pictureSurface"}}},
        {"tidy", "fast_unwind_on_malloc=1", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.unwind);
        const ProbeRun run = runProbe(c.mode, c.unwind);
        if (!c.leaks) {
            EXPECT_EQ(run.exitCode, 0) << run.report;
            EXPECT_EQ(run.report.find("LeakSanitizer"), std::string::npos) << run.report;
            continue;
        }
        EXPECT_NE(run.exitCode, 0) << run.report;
        EXPECT_NE(run.report.find("ERROR: LeakSanitizer: detected memory leaks"), std::string::npos)
            << run.report;
        const std::vector<std::string> leaks = directLeaks(run.report);
        for (const std::vector<std::string>& names : c.stacks) {
            std::string all;
            for (const std::string& name : names) all += name + " ";
            EXPECT_TRUE(someLeakNamesAll(leaks, names)) << "no direct leak through " << all << "\n"
                                                        << run.report;
        }
    }
}

}  // namespace
