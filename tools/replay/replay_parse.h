// Reading the replay tool's numbers, pad scripts and other text files: every
// number whole and in range, every fault answered with a one-line reason.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The whole of `text` as a number in lo..hi: base 10, or with base 0 also 0x hex
// (and a leading 0 for octal). No sign unless lo is negative, no blanks, no
// trailing characters (a NUL byte included).
bool parseWhole(std::string_view text, int base, int64_t lo, int64_t hi, int64_t& out);
// A seed: any unsigned 64-bit number, decimal or 0x hex.
bool parseSeed(std::string_view text, uint64_t& out);

// Input text as a message may show it, on one terminal line: control bytes
// (also the C1 controls and bytes that are not UTF-8) escaped as \n, \r, \t or
// \xNN, and a text longer than kShownMax bytes cut in the middle with "...".
constexpr std::size_t kShownMax = 96;
std::string shown(std::string_view text);

// The lines of a text file, read by length: '\n' ends a line, a '\r' before it
// is dropped, and the last line may lack its '\n'. Fails when the file cannot be
// read or holds a NUL byte; `error` then says why in one line, naming the file
// as "<kind> <path>" (e.g. "pad script /tmp/a.pads").
bool readTextLines(const std::string& path, const char* kind, std::vector<std::string>& lines,
                   std::string& error);
// The fields of a line, separated by spaces and tabs.
std::vector<std::string_view> splitFields(std::string_view line);

// A pad script: one line per run of frames, "COUNT BITS", '#' starts a comment.
struct PadRuns {
    std::vector<int64_t> counts;
    std::vector<int> bits;
};
constexpr int kPadBitsMax = 0x3fff;  // the fourteen pad bits, 0x1 .. 0x2000

// False when the script cannot be read or is malformed; `error` then says why
// (with the line number when the fault is in a line).
bool readPadScript(const std::string& path, PadRuns& runs, std::string& error);
