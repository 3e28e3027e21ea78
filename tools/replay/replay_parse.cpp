/*
 * Gives the replay tool strict number parsing, one-line display of input text, and line-by-line
 * reading of text files. parseWhole and parseSeed wrap strtoll and strtoull with checks on the
 * first character, on full consumption and on range. shown escapes text through appendEscaped,
 * which lets well-formed printable UTF-8 through by way of printableUtf8, and cuts long text in
 * the middle. readTextLines and splitFields yield lines and fields, which readPadScript turns into
 * PadRuns, using parseWhole and shown for its messages.
 */
#include "tools/replay/replay_parse.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The length of the well-formed UTF-8 sequence at text[i], or 0 when there is
// none or it encodes a C1 control (U+0080..U+009F, NEL among them).
std::size_t printableUtf8(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t n = 0;
    uint32_t cp = 0;
    // Lead bytes 0xc0 and 0xc1 (which can only give overlong forms) and those above 0xf4 fall to
    // the else branch and give 0.
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
        cp = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        cp = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        cp = lead & 0x07u;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut off by the end of the text
    // is never read past the end.
    if (text.size() - i < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0u) != 0x80u) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3fu);
    }
    constexpr uint32_t kLeast[] = {0, 0, 0xa0, 0x800, 0x10000};  // 0xa0: past the C1 controls
    // kLeast rejects overlong forms and, for two-byte sequences, the C1 controls. For example,
    // "\xc2\x85" gives cp = (0x02 << 6) | 0x05 = 0x85, which is below 0xa0, so it returns 0 and is
    // escaped byte by byte.
    if (cp < kLeast[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

void appendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7f) {
            out += text[i++];
            continue;
        }
        // Bytes below 0x80 that reach here are control bytes or 0x7f, so only bytes from 0x80 up
        // are tried as UTF-8.
        const std::size_t n = b >= 0x80 ? printableUtf8(text, i) : 0;
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        if (b == '\n') {
            out += "\\n";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b == '\t') {
            out += "\\t";
        } else {
            // Five bytes hold the backslash, the 'x', two hex digits and the terminating NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
        ++i;
    }
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0u) == 0x80u; }

}  // namespace

bool parseWhole(std::string_view text, int base, int64_t lo, int64_t hi, int64_t& out) {
    if (text.empty()) return false;
    // strtoll skips leading blanks and takes a sign; the whole text must be digits.
    const char first = text[0];
    const bool digitFirst = first >= '0' && first <= '9';
    // This test rejects leading blanks and '+', both of which strtoll would accept. A '-' is
    // allowed only when lo is negative.
    if (!digitFirst && !(first == '-' && lo < 0)) return false;
    // strtoll stops at a NUL byte: the copy's end tells whether it read it all.
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    // With base 0, "0x10" reads as 16 and "010" as 8; with base 10, "0x10" stops at the 'x' and
    // fails the end check.
    const long long v = std::strtoll(copy.c_str(), &end, base);
    // ERANGE catches values outside long long, which strtoll clamps to its limits.
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseSeed(std::string_view text, uint64_t& out) {
    // Requiring a digit first matters here because strtoull would accept "-1" and wrap it to the
    // largest value.
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9')) return false;
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(copy.c_str(), &end, 0);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

std::string shown(std::string_view text) {
    std::string out;
    if (text.size() <= kShownMax) {
        appendEscaped(out, text);
        return out;
    }
    // Two thirds from the start, one third from the end, each cut between whole
    // UTF-8 sequences (a run of stray continuation bytes is cut anywhere).
    std::size_t head = kShownMax * 2 / 3;
    // With kShownMax at 96, head starts at 64 and tail at size - 32. A 100-byte text keeps bytes
    // 0..63 and 68..99 around "...", before the UTF-8 adjustment.
    std::size_t tail = text.size() - (kShownMax - head);
    // At most three steps are taken, since a UTF-8 sequence has at most three continuation bytes.
    for (int k = 0; k < 3 && isContinuation(text[head]); ++k) --head;
    for (int k = 0; k < 3 && tail < text.size() && isContinuation(text[tail]); ++k) ++tail;
    appendEscaped(out, text.substr(0, head));
    out += "...";
    appendEscaped(out, text.substr(tail));
    return out;
}

bool readTextLines(const std::string& path, const char* kind, std::vector<std::string>& lines,
                   std::string& error) {
    lines.clear();
    // Opened in binary mode so that '\r' reaches the loop and is removed explicitly on every
    // platform.
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        error = std::string("cannot read ") + kind + " " + shown(path);
        return false;
    }
    std::string line;
    bool nul = false;
    for (int c; (c = std::getc(in)) != EOF;) {
        if (c == '\0') {
            nul = true;
            // Reading stops at the first NUL. lines.size() + 1 below is then the number of the
            // line that holds it.
            break;
        }
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    }
    // getc also returns EOF on a read error, so ferror is what separates a failure from a normal
    // end. The file is closed before either fault is reported.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (nul) {
        error = shown(path) + ":" + std::to_string(lines.size() + 1) + ": a NUL byte; a " +
                kind + " is plain text";
        return false;
    }
    if (failed) {  // a directory, say
        error = std::string("cannot read ") + kind + " " + shown(path);
        return false;
    }
    // A final line without '\n' is kept only if it has characters, so a file ending in '\n' gains
    // no empty last line.
    if (!line.empty()) {
        if (line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return true;
}

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = line.find_first_not_of(" \t"); at != std::string_view::npos;
         at = line.find_first_not_of(" \t", at)) {
        // find_first_of returns npos for the last field, so min turns that into the line's end. A
        // blank line gives no fields.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

bool readPadScript(const std::string& path, PadRuns& runs, std::string& error) {
    std::vector<std::string> lines;
    if (!readTextLines(path, "pad script", lines, error)) return false;
    // runs is reset only once the file has been read, so a read failure leaves it untouched, while
    // a fault in a later line leaves the runs parsed before it.
    runs = PadRuns{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // With no '#', find returns npos and substr keeps the whole line. A line holding only a
        // comment gives no fields and is skipped.
        const auto fields = splitFields(line.substr(0, line.find('#')));
        if (fields.empty()) continue;
        const std::string where = shown(path) + ":" + std::to_string(i + 1) + ": ";
        if (fields.size() != 2) {
            error = where + "wants COUNT BITS, e.g. \"30 0x4\"";
            return false;
        }
        int64_t n = 0, b = 0;
        // Base 0 lets both the count and the bits be written in hex (e.g. "0x4") or octal, as well
        // as decimal.
        if (!parseWhole(fields[0], 0, 0, INT64_MAX, n)) {
            error = where + "the count \"" + shown(fields[0]) + "\" is not a whole number 0.." +
                    std::to_string(INT64_MAX);
            return false;
        }
        if (!parseWhole(fields[1], 0, 0, kPadBitsMax, b)) {
            error = where + "the bits \"" + shown(fields[1]) + "\" are not a number 0..0x3fff";
            return false;
        }
        // The number of runs is capped at INT_MAX.
        if (runs.counts.size() >= static_cast<std::size_t>(INT_MAX)) {
            error = where + "too many lines";
            return false;
        }
        runs.counts.push_back(n);
        runs.bits.push_back(static_cast<int>(b));
    }
    return true;
}
