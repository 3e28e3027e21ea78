// kestune-replay: runs the real game headless from program start, frame by frame,
// from a pad script, and writes a per-frame trace and screenshots.
//
//   kestune-replay [--frames N] [--seed N] [--assets DIR] [--pads FILE]
//                  [--trace FILE] [--shot K:PATH ...]
//                  [--map FILE] [--chunks K,K,...] [--theme N]
//
// --frames 0 runs without a frame limit, until the game ends by itself (it
// never does headless: stop it with Ctrl-C).
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/game_main.h"
#include "game/scene.h"
#include "kit/kit_test.h"
#include "tools/replay/replay_options.h"
#include "tools/replay/replay_parse.h"

namespace {

// Opened only when --trace is given; main closes it after gameMain returns.
FILE* g_trace = nullptr;
// This maps a frame number to an absolute PNG path. A later --shot for the same frame replaces the
// earlier one.
std::map<int, std::string> g_shots;

void observe(const Player& p) {
    const int frame = kitTestFrameCount();
    const char* sounds = kitTestTakeSoundLog();
    if (g_trace) {
        // The %.17g format prints each double with enough digits to read back the exact value.
        std::fprintf(g_trace,
                     "frame=%d scene=%d x=%.17g y=%.17g vx=%.17g vy=%.17g jumpState=%d "
                     "lifeState=%d lifeTimer=%d score=%d hiScore=%d floor=%d bestFloor=%d "
                     "lives=%d stage=%d paused=%d menuCursor=%d floorOverflow=%d "
                     "playClock=%d cameraY=%d themeIndex=%d sounds=%s",
                     frame, scene, p.x, p.y, p.vx, p.vy, p.jumpState, p.lifeState, p.lifeTimer,
                     p.score, p.hiScore, p.floor, p.bestFloor, p.lives, p.stage, p.paused,
                     p.menuCursor, p.floorOverflow, playClock, cameraY, themeIndex, sounds);
        // Extra fields go after the sounds and before the newline, so each call writes exactly one
        // line.
        replayWriteExtraFields(g_trace, p);
        std::fputc('\n', g_trace);
    }
    auto shot = g_shots.find(frame);
    if (shot != g_shots.end()) {
        // A failed screenshot is only reported; the run goes on and the exit status is unchanged.
        if (kitTestSaveBackBufferPng(shot->second.c_str()) != 0) {
            std::fprintf(stderr, "kestune-replay: cannot write %s\n", shown(shot->second).c_str());
        }
    }
}

// Every fault of the command line, the pad script or the map, and every input
// file that cannot be read, is one line on stderr and exit status 2.
int bad(const std::string& why) {
    std::fprintf(stderr, "kestune-replay: %s\n", why.c_str());
    return 2;
}

const char* kOptions =
    "--frames N, --seed N, --assets DIR, --pads FILE, --trace FILE, --shot K:PATH";

// The path made absolute (the game runs in the assets directory); "" when it
// cannot be.
std::string absolute(const std::string& path) {
    // An empty argument yields "", so callers reject it through the same check as a failed
    // conversion.
    if (path.empty()) return "";
    std::error_code error;
    const auto full = std::filesystem::absolute(path, error);
    return error ? "" : full.string();
}

}  // namespace

int main(int argc, char** argv) {
    // The defaults are 600 frames, seed 1 and the current directory for assets.
    int64_t frames = 600;
    uint64_t seed = 1;
    std::string assets = ".";
    std::string pads, trace;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool basic = arg == "--frames" || arg == "--seed" || arg == "--assets" ||
                           arg == "--pads" || arg == "--trace" || arg == "--shot";
        // The check runs before ++i, so a value is never read past argv.
        if (basic && i + 1 >= argc) return bad(arg + " wants a value");
        const std::string value = basic ? argv[++i] : "";
        if (arg == "--frames") {
            // The limit is capped at INT_MAX because it is passed to kitTestSetFrameLimit as an
            // int.
            if (!parseWhole(value, 10, 0, INT_MAX, frames)) {
                return bad("--frames wants a whole number 0.." + std::to_string(INT_MAX) +
                           ", not \"" + shown(value) + "\"");
            }
        } else if (arg == "--seed") {
            if (!parseSeed(value, seed)) {
                return bad("--seed wants a whole number 0.." + std::to_string(UINT64_MAX) +
                           ", not \"" + shown(value) + "\"");
            }
        } else if (arg == "--assets") {
            if (value.empty()) return bad("--assets wants a directory");
            assets = value;
        } else if (arg == "--pads") {
            pads = absolute(value);
            if (pads.empty()) return bad("--pads wants a file, not \"" + shown(value) + "\"");
        } else if (arg == "--trace") {
            trace = absolute(value);
            if (trace.empty()) return bad("--trace wants a file, not \"" + shown(value) + "\"");
        } else if (arg == "--shot") {
            // The value is split at the first colon, so the path may hold more colons. For
            // example, "120:out/a.png" gives frame 120 and an absolute out/a.png. Frame 0 is
            // rejected.
            const auto colon = value.find(':');
            int64_t frame = 0;
            const std::string path =
                colon == std::string::npos ? "" : absolute(value.substr(colon + 1));
            if (colon == std::string::npos ||
                !parseWhole(value.substr(0, colon), 10, 1, INT_MAX, frame) ||
                path.empty()) {
                return bad("--shot wants FRAME:PATH with a frame 1.." + std::to_string(INT_MAX) +
                           ", not \"" + shown(value) + "\"");
            }
            g_shots[static_cast<int>(frame)] = path;
        } else {
            std::string error;
            const int used = replayExtraOption(argc, argv, i, error);
            // A negative count from replayExtraOption is a fault described in error; zero means
            // the option was not recognised.
            if (used < 0) return bad(error);
            if (used == 0) {
                return bad("unknown option \"" + shown(arg) + "\"; the options are " + kOptions +
                           replayExtraUsage());
            }
        }
    }

    PadRuns padRuns;
    // Without --pads, padRuns stays empty and the game gets a run count of 0.
    if (!pads.empty()) {
        std::string error;
        if (!readPadScript(pads, padRuns, error)) return bad(error);
    }
    if (chdir(assets.c_str()) != 0) return bad("no such directory " + shown(assets));
    if (!trace.empty()) {
        g_trace = std::fopen(trace.c_str(), "w");
        if (!g_trace) {
            std::fprintf(stderr, "kestune-replay: cannot write %s\n", shown(trace).c_str());
            // An unwritable trace exits with status 1, apart from status 2 for bad input.
            return 1;
        }
    }

    // Every test setting and the frame observer must be in place before gameMain starts the game.
    kitTestSetHeadless(1);
    kitTestSetSeed(seed);
    kitTestSetPadRuns(padRuns.counts.data(), padRuns.bits.data(),
                      static_cast<int>(padRuns.counts.size()));
    kitTestSetFrameLimit(static_cast<int>(frames));
    replayApplyExtraOptions();
    setFrameObserver(observe);
    const int code = gameMain(nullptr, nullptr, nullptr, 0);
    if (g_trace) std::fclose(g_trace);
    // The game's own exit code becomes the tool's.
    return code;
}
