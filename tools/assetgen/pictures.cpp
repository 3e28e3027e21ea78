#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>


namespace {

Rgb hex(unsigned v) { return Rgb{uint8_t(v >> 16), uint8_t((v >> 8) & 255), uint8_t(v & 255)}; }

// 4x4 ordered dither threshold, 0..15.
int bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return m[y & 3][x & 3];
}

// A vertical gradient through colour stops, dithered between neighbouring
// shades so that it reads as pixel art rather than a smooth blend.
void gradient(Canvas& c, int y0, int y1, const std::vector<Rgb>& stops, int levels = 8) {
    int span = std::max(1, y1 - y0);
    for (int y = y0; y < y1; ++y) {
        double t = double(y - y0) / span * double(stops.size() - 1);
        int seg = std::min(int(t), int(stops.size()) - 2);
        double local = (t - seg) * levels;
        int step = int(local);
        double frac = local - step;
        for (int x = 0; x < c.width(); ++x) {
            int s = step + (frac * 16 > bayer(x, y) ? 1 : 0);
            c.set(x, y, mix(stops[size_t(seg)], stops[size_t(seg) + 1], std::min(1.0, double(s) / levels)));
        }
    }
}

void disc(Canvas& c, double cx, double cy, double rx, double ry, Rgb col) {
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) c.set(x, y, col);
        }
}

void cloud(Canvas& c, int x, int y, int w, Rgb light, Rgb shadow) {
    disc(c, x + w * 0.5, y + 7, w * 0.5, 5, shadow);
    disc(c, x + w * 0.5, y + 6, w * 0.5, 4.5, light);
    disc(c, x + w * 0.35, y + 3, w * 0.22, 4, light);
    disc(c, x + w * 0.62, y + 2, w * 0.2, 4.5, light);
}

Canvas blueSky() {
    Canvas c(256, 192);
    gradient(c, 0, 192, {hex(0x5aa2e0), hex(0x8cc6f0), hex(0xc8e6f8)});
    Rgb light = hex(0xeef6fc), shadow = hex(0xc4dcf0);
    cloud(c, 14, 22, 44, light, shadow);
    cloud(c, 120, 48, 34, light, shadow);
    cloud(c, 40, 96, 38, light, shadow);
    cloud(c, 150, 118, 30, light, shadow);
    cloud(c, 96, 150, 26, light, shadow);
    // Far hills along the bottom.
    for (int x = 0; x < 256; ++x) {
        int h = int(10 + 6 * std::sin(x * 0.045) + 4 * std::sin(x * 0.11 + 1.0));
        for (int y = 192 - h; y < 192; ++y) c.set(x, y, y == 192 - h ? hex(0x9cd0a8) : hex(0x84bc94));
    }
    return c;
}

Canvas cakeWall() {
    Canvas c(256, 192);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) c.set(x, y, (x / 8) % 2 ? hex(0xe08aa8) : hex(0xd67c9c));
    // Polka dots of sugar.
    for (int y = 8; y < 192; y += 16)
        for (int x = 8 + ((y / 16) % 2) * 8; x < 256; x += 16) {
            c.set(x, y, hex(0xf0bccc));
            c.set(x - 1, y, hex(0xf0bccc));
            c.set(x, y - 1, hex(0xf0bccc));
            c.set(x - 1, y - 1, hex(0xf0bccc));
        }
    // A frill of cream along the bottom.
    for (int x = 0; x < 256; ++x) {
        int h = 8 + ((x % 12) < 6 ? (x % 12) / 2 : (12 - x % 12) / 2);
        for (int y = 192 - h; y < 192; ++y) c.set(x, y, y == 192 - h ? hex(0xffffff) : hex(0xfbe8ec));
    }
    return c;
}

Canvas tinWall() {
    Canvas c(256, 192);
    static const unsigned ridge[8] = {0x2e3a44, 0x36424e, 0x404e5a, 0x485662,
                                      0x404e5a, 0x36424e, 0x2e3a44, 0x28323c};
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            Rgb col = hex(ridge[x % 8]);
            // Sparse rust streaks running down from the seams.
            int seam = y % 64;
            if (hash3(x / 8, y / 64, 9) % 5 == 0 && seam < 20 + int(hash3(x, y / 64, 10) % 24) &&
                (x % 8 == 3 || x % 8 == 4))
                col = mix(col, hex(0x7a4a34), 0.5);
            c.set(x, y, col);
        }
    for (int y = 0; y < 192; y += 64)
        for (int x = 0; x < 256; ++x) {
            c.set(x, y, hex(0x1e262e));
            c.set(x, y + 1, hex(0x5a6670));
            if (x % 16 == 6) c.set(x, y + 3, hex(0x76828c));
        }
    return c;
}

Canvas shojiWall() {
    Canvas c(256, 192);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            c.set(x, y, hash3(x, y, 11) % 19 == 0 ? hex(0xe4dcc4) : hex(0xeee6d0));
    // Pale unpainted wood, well apart from the dark brown of the floors and
    // platforms; the horizontal members are kept thin so that none of them reads
    // as something to stand on.
    Rgb wood = hex(0xc4ae88), shadow = hex(0xac9672), lattice = hex(0xd0c0a0);
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            int stile = x % 64, rail = y % 96;
            if (stile < 4) c.set(x, y, stile == 3 ? shadow : wood);
            else if (rail < 2) c.set(x, y, rail == 1 ? shadow : wood);
            else if (x % 16 == 0 || y % 24 == 0) c.set(x, y, lattice);
        }
    return c;
}

Canvas nightSky() {
    Canvas c(256, 192);
    gradient(c, 0, 192, {hex(0x080c26), hex(0x14204c), hex(0x22366a)});
    for (int i = 0; i < 90; ++i) {
        int x = int(hash3(i, 1, 12) % 256), y = int(hash3(i, 2, 12) % 150);
        bool bright = i % 7 == 0;
        c.set(x, y, bright ? hex(0xfff8e0) : hex(0x8c9cc8));
        if (bright) {
            c.set(x - 1, y, hex(0x8c9cc8));
            c.set(x + 1, y, hex(0x8c9cc8));
            c.set(x, y - 1, hex(0x8c9cc8));
            c.set(x, y + 1, hex(0x8c9cc8));
        }
    }
    disc(c, 140, 36, 13, 13, hex(0xf4f0d8));
    disc(c, 146, 31, 11, 11, hex(0x0c1230));  // a crescent
    for (int x = 0; x < 256; ++x) {
        int h = int(26 + 14 * std::fabs(std::sin(x * 0.03 + 0.5)) + 6 * std::sin(x * 0.09));
        for (int y = 192 - h; y < 192; ++y)
            c.set(x, y, y < 192 - h + 3 ? hex(0x6c86b8) : hex(0x2c4270));
    }
    return c;
}

Canvas swampWall() {
    Canvas c(256, 192);
    gradient(c, 0, 192, {hex(0x16221a), hex(0x1e2e1e), hex(0x2a3a22)});
    // Hanging roots and vines.
    for (int v = 0; v < 14; ++v) {
        int x0 = 8 + v * 18 + int(hash3(v, 0, 13) % 8);
        int len = 40 + int(hash3(v, 1, 13) % 90);
        for (int y = 0; y < len; ++y) {
            int x = x0 + int(std::lround(2 * std::sin(y * 0.12 + v)));
            c.set(x, y, hex(0x2e4a26));
            if (y % 9 == 4) c.set(x + 1, y, hex(0x3c5e2e));
        }
    }
    // Fireflies.
    for (int i = 0; i < 18; ++i)
        c.set(int(hash3(i, 3, 14) % 256), 20 + int(hash3(i, 4, 14) % 150), hex(0xb8e060));
    // Murky water at the bottom.
    for (int y = 176; y < 192; ++y)
        for (int x = 0; x < 256; ++x)
            c.set(x, y, ((x + y * 3) % 23 == 0) ? hex(0x4a6a3a) : hex(0x26382a));
    return c;
}

Canvas sunsetSky() {
    Canvas c(256, 192);
    gradient(c, 0, 192, {hex(0x2e2452), hex(0x7a3a6e), hex(0xd05a5a), hex(0xf49a4c), hex(0xf8cc6a)});
    // The sun, cut by thin bands near the horizon.
    for (int y = 118; y < 170; ++y)
        for (int x = 50; x < 150; ++x) {
            double dx = x + 0.5 - 100, dy = y + 0.5 - 150;
            if (dx * dx + dy * dy > 24 * 24) continue;
            if (y > 140 && (y % 5) < (y - 140) / 8) continue;
            c.set(x, y, y < 134 ? hex(0xfff0b0) : hex(0xffe08a));
        }
    // Distant roofs.
    for (int x = 0; x < 256; ++x) {
        int block = x / 14;
        int h = 12 + int(hash3(block, 0, 15) % 18);
        for (int y = 192 - h; y < 192; ++y) c.set(x, y, hex(0x4a2038));
    }
    return c;
}

Canvas statusPanel() {
    Canvas c(64, 192);
    c.fill(hex(0x1c1c34));
    Rgb light = hex(0x6a6a9a), dark = hex(0x0c0c1a), plain = hex(0x24244a);
    for (int y = 0; y < 192; ++y) {
        c.set(0, y, dark);
        c.set(1, y, light);
        c.set(62, y, dark);
        c.set(63, y, dark);
    }
    for (int x = 0; x < 64; ++x) {
        c.set(x, 0, light);
        c.set(x, 191, dark);
    }
    // Plain fields for the texts and for the three block icons, one pixel wider on
    // the left than the texts need so that their edges never touch the frame.
    auto field = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) c.set(x, y, plain);
        for (int x = x0 - 1; x <= x1 + 1; ++x) {
            c.set(x, y0 - 1, dark);
            c.set(x, y1 + 1, light);
        }
        for (int y = y0 - 1; y <= y1 + 1; ++y) {
            c.set(x0 - 1, y, dark);
            c.set(x1 + 1, y, light);
        }
    };
    field(3, 11, 60, 160);
    field(3, 164, 60, 180);
    // Studs in the margins.
    for (int y : {4, 186})
        for (int x : {5, 58}) {
            c.set(x, y, hex(0xa8a8d0));
            c.set(x + 1, y + 1, dark);
        }
    return c;
}

// One 16x16 cell of a tile sheet.
Canvas cellOf(const Canvas& sheet, int cell) {
    return sheet.crop((cell % 16) * 16, (cell / 16) * 16, 16, 16);
}

// The start text is drawn at twice its size with its top-left corner on the
// picture's (36, 120); at 16 pixels a line it is at most 9.5 full-width cells
// wide and one line high, edges included about 154 by 18 pixels here. The
// signboard's plain panel frames that box with room to spare on every side (a
// face of the same size but other proportions still fits), centred on the
// text's middle, and stands on two posts, so that it is a sign in the meadow
// whether the text shows or not.
constexpr int kSignMidX = 112;        // middle of the text's box
constexpr int kPanelLeft = 26, kPanelRight = 198, kPanelTop = 114, kPanelBottom = 143;

void signboard(Canvas& c) {
    const Rgb panel = hex(0x24386e), panelShade = hex(0x1a2a56);
    const Rgb woodLight = hex(0xd8a868), wood = hex(0xa8743c), woodDark = hex(0x5a3418);
    const Rgb outline = hex(0x2a1810);
    const int frame = 3;
    const int l = kPanelLeft - frame, r = kPanelRight + frame;
    const int t = kPanelTop - frame, b = kPanelBottom + frame;
    // Posts from the ground up behind the board, a little in from its ends.
    for (int post : {l + 10, r - 13})
        for (int y = b; y < 178; ++y)
            for (int x = post - 1; x <= post + 4; ++x) {
                bool edge = x == post - 1 || x == post + 4;
                c.set(x, y, edge ? outline : x == post ? woodLight : x == post + 3 ? woodDark : wood);
            }
    // The board: an outlined wooden frame, lit from the top left, round the panel.
    for (int y = t - 1; y <= b + 1; ++y)
        for (int x = l - 1; x <= r + 1; ++x) {
            bool corner = (x == l - 1 || x == r + 1) && (y == t - 1 || y == b + 1);
            if (corner) continue;
            Rgb col;
            if (x == l - 1 || x == r + 1 || y == t - 1 || y == b + 1) col = outline;
            else if (x >= kPanelLeft && x <= kPanelRight && y >= kPanelTop && y <= kPanelBottom)
                col = (x == kPanelLeft || y == kPanelTop) ? panelShade : panel;
            else if (x == kPanelLeft - 1 && y >= kPanelTop - 1 && y <= kPanelBottom + 1) col = woodDark;
            else if (y == kPanelTop - 1 && x >= kPanelLeft - 1 && x <= kPanelRight + 1) col = woodDark;
            else if (y == t || x == l) col = woodLight;
            else if (y == b || x == r) col = woodDark;
            else col = wood;
            c.set(x, y, col);
        }
    // Nail heads in the corners of the frame.
    for (int x : {l + 1, r - 1})
        for (int y : {t + 1, b - 1}) c.set(x, y, hex(0xf0e0c0));
}

Canvas titlePicture(const std::vector<Canvas>& sheets, const Lettering& letters) {
    Canvas c(256, 192);
    gradient(c, 0, 192, {hex(0x3a6ac8), hex(0x78b0e8), hex(0xc8e4f4)});
    Rgb light = hex(0xf2f8fc), shadow = hex(0xc8ddf0);
    cloud(c, 10, 70, 40, light, shadow);
    cloud(c, 140, 86, 30, light, shadow);
    cloud(c, 30, 150, 30, light, shadow);

    // The tower on the right: one storey in each look's walls, bottom to top.
    const int tx = 208;
    for (int storey = 0; storey < 8; ++storey) {
        int y = 176 - 16 * (storey + 1);
        const Canvas& sheet = sheets[size_t(storey)];
        for (int col = 0; col < 3; ++col) {
            int cell = col == 0 ? 3 : col == 2 ? 2 : 13;
            c.blit(cellOf(sheet, cell), tx + col * 16, y);
        }
    }
    // The door at the top with a flag; it, the ground and the figures in the first look.
    const Canvas& look0 = sheets[0];
    int doorY = 176 - 16 * 8 - 32;
    c.blit(cellOf(look0, 79), tx + 16, doorY);
    c.blit(cellOf(look0, 76), tx + 16, doorY + 16);
    const int roof = 176 - 16 * 8, flagY = doorY - 8;
    for (int y = flagY; y < roof; ++y) c.set(tx + 5, y, hex(0x3a2a1a));  // a pole on the roof
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10 - y / 2 - (y > 3 ? (y - 3) : 0); ++x) c.set(tx + 6 + x, flagY + y, hex(0xe83a3a));

    // Ground.
    for (int x = 0; x < 256; x += 16) c.blit(cellOf(look0, 0), x, 176);

    signboard(c);

    // The hero, a couple of sweets and a walker on the way.
    c.blit(cellOf(look0, 241), 52, 160);
    c.blit(cellOf(look0, 144), 84, 156);
    c.blit(cellOf(look0, 146), 112, 152);
    c.blit(cellOf(look0, 160).mirrored(), 150, 160);
    c.blit(cellOf(look0, 208), 62, 86);

    // The logo: big letters with a warm fill, a dark outline and a drop shadow.
    Canvas mask = letters.logo("Kestune", hex(0xffffff));
    Canvas big(mask.width() * 2, mask.height() * 2);
    big.blitScaled(mask, 0, 0, mask.width(), mask.height(), 0, 0, 2);
    Canvas fill(big.width(), big.height());
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (big.opaque(x, y)) {
                Rgb col = y < big.height() * 0.45 ? hex(0xfff2a0) : hex(0xffb43c);
                if (y % 2 == 0 && std::abs(y - int(big.height() * 0.45)) < 2) col = hex(0xffd86a);
                if (!big.opaque(x, y - 1) || !big.opaque(x - 1, y)) col = hex(0xffffff);
                fill.set(x, y, col);
            }
    Canvas outlined = withOutline(fill, 2, hex(0x2a1430));
    int lx = kSignMidX - outlined.width() / 2, ly = 18;
    Canvas shadowMask = withOutline(big, 2, hex(0x101838));
    for (int y = 0; y < shadowMask.height(); ++y)
        for (int x = 0; x < shadowMask.width(); ++x)
            if (shadowMask.opaque(x, y)) c.set(lx + x + 3, ly + y + 3, hex(0x1a2c5a));
    c.blit(outlined, lx, ly);
    return c;
}

Canvas wipeFrames() {
    Canvas c(256, 16);
    Rgb ink = hex(0x0a0a14);
    for (int f = 0; f < 16; ++f) {
        double r;  // the covered diamond's size; 16 and more covers the whole cell
        if (f <= 8) r = 1.2 + f * 1.65;
        else if (f <= 11) r = 99;
        else r = 13.5 - (f - 12) * 4.0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                double d = std::fabs(x + 0.5 - 8) + std::fabs(y + 0.5 - 8);
                if (d <= r) c.set(f * 16 + x, y, ink);
            }
    }
    return c;
}

Canvas gameOver(const Lettering& letters) {
    Canvas c(128, 64);
    for (int half = 0; half < 2; ++half) {
        int oy = half * 32;
        Rgb border = half ? hex(0xffffff) : hex(0xf0c030);
        Rgb body = half ? hex(0x7a0c1c) : hex(0x4a0814);
        Rgb ink = half ? hex(0xffe060) : hex(0xffffff);
        for (int y = 3; y < 29; ++y)
            for (int x = 2; x < 126; ++x) {
                bool corner = (x < 4 || x > 123) && (y < 5 || y > 26);
                if (corner) continue;
                bool edge = x < 4 || x > 123 || y < 5 || y > 26;
                c.set(x, oy + y, edge ? border : body);
            }
        Canvas text = withOutline(letters.text("GAME OVER", 2, ink), 1, hex(0x000000));
        c.blit(text, (128 - text.width()) / 2, oy + (32 - text.height()) / 2);
    }
    return c;
}

}  // namespace

Lettering::Lettering(const std::vector<PixelMap>& maps) {
    for (const PixelMap& m : maps)
        if (m.cell < 0) maps_.push_back(&m);
}

const PixelMap* Lettering::find(const std::string& name) const {
    for (const PixelMap* m : maps_)
        if (m->name == name) return m;
    return nullptr;
}

bool Lettering::complete(const std::string& needed) const {
    for (char ch : needed)
        if (ch != ' ' && !find(std::string(1, ch))) {
            std::fprintf(stderr, "lettering: no glyph for '%c'\n", ch);
            return false;
        }
    return true;
}

static void inkMap(Canvas& dst, const PixelMap& m, int x0, int y0, int scale, Rgb ink) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m.palette.at(m.rows[size_t(y)][size_t(x)]).kind != PaletteEntry::Clear)
                dst.fillRect(x0 + x * scale, y0 + y * scale, scale, scale, ink);
}

Canvas Lettering::text(const std::string& s, int scale, Rgb ink) const {
    int w = 0, h = 7;
    for (char ch : s) {
        const PixelMap* m = find(std::string(1, ch));
        w += (m ? m->w : 3) + 1;
        if (m) h = std::max(h, m->h);
    }
    Canvas out(std::max(1, (w - 1) * scale), h * scale);
    int x = 0;
    for (char ch : s) {
        const PixelMap* m = find(std::string(1, ch));
        if (m) inkMap(out, *m, x * scale, 0, scale, ink);
        x += (m ? m->w : 3) + 1;
    }
    return out;
}

Canvas Lettering::logo(const std::string& letters, Rgb ink) const {
    std::vector<const PixelMap*> glyphs;
    int w = 0, h = 0;
    for (char ch : letters) {
        const PixelMap* m = find(std::string("logo-") + ch);
        if (!m) continue;
        glyphs.push_back(m);
        w += m->w + 2;
        h = std::max(h, m->h);
    }
    Canvas out(std::max(1, w - 2), std::max(1, h));
    int x = 0;
    for (const PixelMap* m : glyphs) {
        inkMap(out, *m, x, h - m->h, 1, ink);
        x += m->w + 2;
    }
    return out;
}

Canvas withOutline(const Canvas& mask, int t, Rgb c) {
    Canvas out(mask.width() + 2 * t, mask.height() + 2 * t);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.opaque(x, y))
                for (int dy = -t; dy <= t; ++dy)
                    for (int dx = -t; dx <= t; ++dx)
                        if (std::abs(dx) + std::abs(dy) <= t + (t > 1 ? 1 : 0))
                            out.set(x + t + dx, y + t + dy, c);
    out.blit(mask, t, t);
    return out;
}

bool buildPictures(const std::vector<Canvas>& sheets, const Lettering& letters,
                   std::vector<NamedPicture>& out) {
    if (!letters.complete("GAME OVER")) return false;
    out.emplace_back("BlueSky.png", blueSky());
    out.emplace_back("CakeKabe.png", cakeWall());
    out.emplace_back("TotanKabe.png", tinWall());
    out.emplace_back("Syouzi.png", shojiWall());
    out.emplace_back("NightSky.png", nightSky());
    out.emplace_back("NumaKabe.png", swampWall());
    out.emplace_back("SunsetSky.png", sunsetSky());
    out.emplace_back("Status.png", statusPanel());
    out.emplace_back("Title.png", titlePicture(sheets, letters));
    out.emplace_back("Wipe1.png", wipeFrames());
    out.emplace_back("GAMEOVER.png", gameOver(letters));
    Canvas black(256, 192);
    black.fill(Rgb{0, 0, 0});
    out.emplace_back("Black.png", black);
    return true;
}
