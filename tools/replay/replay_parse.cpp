#include "tools/replay/replay_parse.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

bool parseWhole(const char* text, int base, int64_t lo, int64_t hi, int64_t& out) {
    if (text == nullptr) return false;
    // strtoll skips leading blanks and takes a sign; the whole text must be digits.
    const char first = text[0];
    const bool digitFirst = first >= '0' && first <= '9';
    if (!digitFirst && !(first == '-' && lo < 0)) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, base);
    if (end == text || *end != '\0' || errno == ERANGE) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseSeed(const char* text, uint64_t& out) {
    if (text == nullptr || !(text[0] >= '0' && text[0] <= '9')) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (end == text || *end != '\0' || errno == ERANGE) return false;
    out = v;
    return true;
}

PadScriptResult readPadScript(const std::string& path, PadRuns& runs, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read pad script " + path;
        return PadScriptResult::Unreadable;
    }
    runs = PadRuns{};
    std::string line;
    for (long lineNo = 1; std::getline(in, line); ++lineNo) {
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string count, bits, extra;
        if (!(fields >> count)) continue;
        const std::string where = path + ":" + std::to_string(lineNo) + ": ";
        if (!(fields >> bits) || (fields >> extra)) {
            error = where + "wants COUNT BITS, e.g. \"30 0x4\"";
            return PadScriptResult::Malformed;
        }
        int64_t n = 0, b = 0;
        if (!parseWhole(count.c_str(), 0, 0, INT64_MAX, n)) {
            error = where + "the count \"" + count + "\" is not a whole number 0.." +
                    std::to_string(INT64_MAX);
            return PadScriptResult::Malformed;
        }
        if (!parseWhole(bits.c_str(), 0, 0, kPadBitsMax, b)) {
            error = where + "the bits \"" + bits + "\" are not a number 0..0x3fff";
            return PadScriptResult::Malformed;
        }
        if (runs.counts.size() >= static_cast<size_t>(INT_MAX)) {
            error = where + "too many lines";
            return PadScriptResult::Malformed;
        }
        runs.counts.push_back(n);
        runs.bits.push_back(static_cast<int>(b));
    }
    if (in.bad()) {
        error = "cannot read pad script " + path;
        return PadScriptResult::Unreadable;
    }
    return PadScriptResult::Read;
}
