// kestune-replay: runs the real game headless from program start, frame by frame,
// from a pad script, and writes a per-frame trace and screenshots.
//
//   kestune-replay [--frames N] [--seed N] [--assets DIR] [--pads FILE]
//                  [--trace FILE] [--shot K:PATH ...]
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/game_main.h"
#include "game/scene.h"
#include "kit/kit_test.h"
#include "tools/replay/replay_options.h"

namespace {

FILE* g_trace = nullptr;
std::map<int, std::string> g_shots;

void observe(const Player& p) {
    const int frame = kitTestFrameCount();
    const char* sounds = kitTestTakeSoundLog();
    if (g_trace) {
        std::fprintf(g_trace,
                     "frame=%d scene=%d x=%.17g y=%.17g vx=%.17g vy=%.17g jumpState=%d "
                     "lifeState=%d lifeTimer=%d score=%d hiScore=%d floor=%d bestFloor=%d "
                     "lives=%d stage=%d paused=%d menuCursor=%d floorOverflow=%d "
                     "playClock=%d cameraY=%d themeIndex=%d sounds=%s",
                     frame, scene, p.x, p.y, p.vx, p.vy, p.jumpState, p.lifeState, p.lifeTimer,
                     p.score, p.hiScore, p.floor, p.bestFloor, p.lives, p.stage, p.paused,
                     p.menuCursor, p.floorOverflow, playClock, cameraY, themeIndex, sounds);
        replayWriteExtraFields(g_trace, p);
        std::fputc('\n', g_trace);
    }
    auto shot = g_shots.find(frame);
    if (shot != g_shots.end()) {
        if (kitTestSaveBackBufferPng(shot->second.c_str()) != 0) {
            std::fprintf(stderr, "kestune-replay: cannot write %s\n", shot->second.c_str());
        }
    }
}

std::string absolute(const std::string& path) {
    return std::filesystem::absolute(path).string();
}

int usage() {
    std::fprintf(stderr,
                 "usage: kestune-replay [--frames N] [--seed N] [--assets DIR] [--pads FILE]\n"
                 "                      [--trace FILE] [--shot K:PATH ...]%s\n",
                 replayExtraUsage());
    return 2;
}

// One line per run of frames: "COUNT BITS"; '#' starts a comment.
bool readPads(const std::string& path, std::vector<int>& bits) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string count, value;
        if (!(fields >> count)) continue;
        if (!(fields >> value)) return false;
        char* end = nullptr;
        const long n = std::strtol(count.c_str(), &end, 0);
        if (*end != '\0' || n < 0) return false;
        const long b = std::strtol(value.c_str(), &end, 0);
        if (*end != '\0') return false;
        bits.insert(bits.end(), static_cast<size_t>(n), static_cast<int>(b));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    uint64_t seed = 1;
    std::string assets = ".";
    std::string pads, trace;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            frames = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 0);
        } else if (arg == "--assets" && hasValue) {
            assets = argv[++i];
        } else if (arg == "--pads" && hasValue) {
            pads = absolute(argv[++i]);
        } else if (arg == "--trace" && hasValue) {
            trace = absolute(argv[++i]);
        } else if (arg == "--shot" && hasValue) {
            const std::string shotArg = argv[++i];
            const auto colon = shotArg.find(':');
            if (colon == std::string::npos) return usage();
            g_shots[std::atoi(shotArg.substr(0, colon).c_str())] = absolute(shotArg.substr(colon + 1));
        } else {
            const int used = replayExtraOption(argc, argv, i);
            if (used < 0) return usage();
            if (used == 0) {
                std::fprintf(stderr, "kestune-replay: unknown option %s\n", arg.c_str());
                return usage();
            }
        }
    }
    if (frames < 0) return usage();

    std::vector<int> padBits;
    if (!pads.empty() && !readPads(pads, padBits)) {
        std::fprintf(stderr, "kestune-replay: cannot read pad script %s\n", pads.c_str());
        return 1;
    }
    if (!trace.empty()) {
        g_trace = std::fopen(trace.c_str(), "w");
        if (!g_trace) {
            std::fprintf(stderr, "kestune-replay: cannot write %s\n", trace.c_str());
            return 1;
        }
    }
    if (chdir(assets.c_str()) != 0) {
        std::fprintf(stderr, "kestune-replay: no such directory %s\n", assets.c_str());
        return 1;
    }

    kitTestSetHeadless(1);
    kitTestSetSeed(seed);
    kitTestSetPadScript(padBits.data(), static_cast<int>(padBits.size()));
    kitTestSetFrameLimit(frames);
    replayApplyExtraOptions();
    setFrameObserver(observe);
    const int code = gameMain(nullptr, nullptr, nullptr, 0);
    if (g_trace) std::fclose(g_trace);
    return code;
}
