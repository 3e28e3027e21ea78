// Reading the replay tool's numbers and pad scripts: every number whole and in
// range, every fault answered with a one-line reason.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The whole of `text` as a number in lo..hi: base 10, or with base 0 also 0x hex
// (and a leading 0 for octal). No sign unless lo is negative, no blanks, no
// trailing characters.
bool parseWhole(const char* text, int base, int64_t lo, int64_t hi, int64_t& out);
// A seed: any unsigned 64-bit number, decimal or 0x hex.
bool parseSeed(const char* text, uint64_t& out);

// A pad script: one line per run of frames, "COUNT BITS", '#' starts a comment.
struct PadRuns {
    std::vector<int64_t> counts;
    std::vector<int> bits;
};
constexpr int kPadBitsMax = 0x3fff;  // the fourteen pad bits, 0x1 .. 0x2000

enum class PadScriptResult { Read, Unreadable, Malformed };
// On failure `error` holds the reason (for Malformed with the line number).
PadScriptResult readPadScript(const std::string& path, PadRuns& runs, std::string& error);
