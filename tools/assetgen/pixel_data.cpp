/*
 * Reads the text art formats into PixelMap and Look records and paints maps onto canvases.
 * loadPixelMaps walks the file line by line, keeping one running palette that each cell or glyph
 * header copies, and then reads exactly the map's height in rows after that header. loadLooks
 * builds looks in index order, and every other line adds a named colour to the latest look.
 * paintMap resolves each symbol through the map's own palette copy and takes look colours from the
 * Look it is given; mapCanvas wraps it to make a standalone canvas.
 */
#include "pixel_data.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        // A '#' word ends the line unless it is the second word and seven characters long, so "K
        // #1c1424" keeps its colour while "# note" or a trailing "# note" is dropped.
        if (w[0] == '#' && !(w.size() == 7 && out.size() == 1)) break;  // comment
        out.push_back(w);
    }
    return out;
}

bool fail(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    return false;
}

bool toInt(const std::string& s, int& v) {
    char* end = nullptr;
    long l = std::strtol(s.c_str(), &end, 10);
    // Rejects empty text and trailing characters, so "12x" and "" both fail.
    if (s.empty() || *end != '\0') return false;
    v = int(l);
    return true;
}

}  // namespace

bool loadPixelMaps(const std::string& path, std::vector<PixelMap>& out) {
    std::ifstream in(path);
    if (!in) return fail(path, 0, "cannot open");
    // The palette accumulates over the whole file: "palette" lines are skipped below, so a new
    // legend only replaces the symbols it redefines and keeps all the others.
    std::map<char, PaletteEntry> palette;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        std::vector<std::string> w = words(text);
        if (w.empty() || w[0] == "palette") continue;
        if (w[0] == "cell" || w[0] == "glyph") {
            PixelMap m;
            m.file = path;
            m.line = lineNo;
            // Each map copies the palette as it stands at its header, so palette lines further
            // down do not change maps already read.
            m.palette = palette;
            // Index of the first word of the trailing note; for a cell it moves to 4 when "look N"
            // is present.
            size_t next = 2;
            if (w[0] == "cell") {
                if (w.size() < 2 || !toInt(w[1], m.cell) || m.cell < 0 || m.cell > 255)
                    return fail(path, lineNo, "cell needs a number 0..255");
                m.w = m.h = 16;
                // "cell 156 look 3 lantern" gives look 3 and note "lantern"; "cell 241 standing"
                // keeps look -1 and gives note "standing".
                if (w.size() >= 4 && w[2] == "look") {
                    if (!toInt(w[3], m.look) || m.look < 0 || m.look > 7)
                        return fail(path, lineNo, "look needs a number 0..7");
                    next = 4;
                }
            } else {
                if (w.size() < 4 || !toInt(w[2], m.w) || !toInt(w[3], m.h) || m.w <= 0 || m.h <= 0)
                    return fail(path, lineNo, "glyph needs a name, a width and a height");
                m.name = w[1];
                next = 4;
            }
            // Note words are joined with single spaces after any name, so "glyph K 12 14 big"
            // gives the name "K big".
            for (size_t i = next; i < w.size(); ++i) m.name += (m.name.empty() ? "" : " ") + w[i];
            // Rows are read raw rather than through words(), so '#' inside a row is an ordinary
            // symbol and can be in the palette.
            for (int r = 0; r < m.h; ++r) {
                std::string row;
                if (!std::getline(in, row)) return fail(path, lineNo, "map ends early");
                ++lineNo;
                while (!row.empty() && (row.back() == ' ' || row.back() == '\r')) row.pop_back();
                // Together with the trim above, this allows indented rows and CRLF files; the
                // width check counts pixels only after both trims.
                size_t lead = row.find_first_not_of(' ');
                row = lead == std::string::npos ? "" : row.substr(lead);
                if (int(row.size()) != m.w)
                    return fail(path, lineNo, "row has " + std::to_string(row.size()) +
                                                  " pixels, expected " + std::to_string(m.w));
                // Every symbol is checked against the map's palette here, which is why paintMap
                // can use palette.at without a missing key.
                for (char ch : row)
                    if (!m.palette.count(ch))
                        return fail(path, lineNo, std::string("symbol '") + ch + "' is not in the palette");
                m.rows.push_back(row);
            }
            out.push_back(std::move(m));
            continue;
        }
        // A palette line: one symbol and its colour.
        if (w[0].size() != 1 || w.size() != 2) return fail(path, lineNo, "expected 'SYMBOL COLOUR'");
        PaletteEntry e;
        // "clear" is tested first, then a leading '@' defers the colour to the look by name, and
        // only then is a hex colour tried.
        if (w[1] == "clear") e.kind = PaletteEntry::Clear;
        else if (w[1][0] == '@') {
            e.kind = PaletteEntry::LookColour;
            e.name = w[1].substr(1);
        } else if (parseHexColour(w[1], e.rgb)) e.kind = PaletteEntry::Fixed;
        else return fail(path, lineNo, "bad colour '" + w[1] + "'");
        // A symbol defined again replaces its earlier entry for all maps that follow.
        palette[w[0][0]] = e;
    }
    return true;
}

bool loadLooks(const std::string& path, std::vector<Look>& out) {
    std::ifstream in(path);
    if (!in) return fail(path, 0, "cannot open");
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        std::vector<std::string> w = words(text);
        if (w.empty()) continue;
        if (w[0] == "look") {
            Look l;
            // Indices must run 0, 1, 2 and so on, each equal to the number of looks read so far.
            if (w.size() < 4 || !toInt(w[1], l.index) || l.index != int(out.size()))
                return fail(path, lineNo, "expected 'look N SHEET MATERIAL' with N in order");
            l.sheet = w[2];
            l.material = w[3];
            out.push_back(l);
            continue;
        }
        Rgb c;
        // A colour line before the first "look" line fails, because there is no look to add it to.
        if (out.empty() || w.size() != 2 || !parseHexColour(w[1], c))
            return fail(path, lineNo, "expected 'NAME #rrggbb' inside a look");
        out.back().colours[w[0]] = c;
    }
    // Exactly eight looks are required, which matches the 0..7 range that cell headers accept.
    if (out.size() != 8) return fail(path, lineNo, "expected eight looks");
    return true;
}

bool paintMap(Canvas& dst, int x, int y, const PixelMap& m, const Look* look) {
    for (int r = 0; r < m.h; ++r)
        for (int c = 0; c < m.w; ++c) {
            const PaletteEntry& e = m.palette.at(m.rows[size_t(r)][size_t(c)]);
            // Clear pixels are actively cleared rather than skipped, so painting over existing
            // content makes those pixels transparent.
            if (e.kind == PaletteEntry::Clear) {
                dst.clear(x + c, y + r);
            } else if (e.kind == PaletteEntry::Fixed) {
                dst.set(x + c, y + r, e.rgb);
            } else {
                // A look colour fails when no look is given or the look lacks the name; the
                // message points at the map's header line, and any pixels painted before the
                // failure stay on dst.
                const Rgb* rgb = nullptr;
                if (look) {
                    auto it = look->colours.find(e.name);
                    if (it != look->colours.end()) rgb = &it->second;
                }
                if (!rgb) {
                    std::fprintf(stderr, "%s:%d: look colour @%s is not defined%s\n", m.file.c_str(),
                                 m.line, e.name.c_str(),
                                 look ? (" for look " + std::to_string(look->index)).c_str() : "");
                    return false;
                }
                dst.set(x + c, y + r, *rgb);
            }
        }
    return true;
}

Canvas mapCanvas(const PixelMap& m, const Look* look) {
    Canvas c(m.w, m.h);
    if (!paintMap(c, 0, 0, m, look)) return Canvas();
    return c;
}
