/*
 * Builds the tile sheets. Each wall or floor cell is made by filling a 16x16 canvas with a texture
 * picked by the look's material string, then drawing over its edges according to the cell's role:
 * a floor surface with optional drips, a ceiling, a side wall, or a framed corner or block.
 * buildSheets lays three rows of these cells onto each look's 256x256 sheet. It then paints the
 * pixel maps over them in two passes, so maps meant for every look go down before the maps of that
 * look. All colours come from the look's named shades w0..w4 and s0..s2.
 */
#include "tiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The roles of the wall and floor cells 0..15.
enum class Role { Floor, Ceiling, RightWall, LeftWall, GapRight, GapLeft, Corner, Block, Plain };

// Cells 0 and 13 both take the Floor role; cells 4..9 and 12 fall to Plain and keep the bare
// texture.
Role roleOf(int cell) {
    switch (cell) {
    case 0: return Role::Floor;      // bottom floor
    case 1: return Role::Ceiling;
    case 2: return Role::RightWall;
    case 3: return Role::LeftWall;
    case 10: return Role::GapLeft;   // floor line end, the gap on its left
    case 11: return Role::GapRight;  // floor line end, the gap on its right
    case 13: return Role::Floor;     // floor line
    case 14: return Role::Corner;
    case 15: return Role::Block;
    default: return Role::Plain;
    }
}

// w holds the five wall shades w0..w4 and s the three surface shades s0..s2, looked up once for
// each cell drawn.
struct Colours {
    Rgb w[5], s[3];
};

Colours coloursOf(const Look& look) {
    Colours c;
    for (int i = 0; i < 5; ++i) c.w[i] = look.colours.at("w" + std::to_string(i));
    for (int i = 0; i < 3; ++i) c.s[i] = look.colours.at("s" + std::to_string(i));
    return c;
}

// For example, percent 12 passes only when hash3 % 100 is 0..11.
bool chance(int x, int y, int salt, int percent) { return int(hash3(x, y, salt) % 100) < percent; }

// The material of a look at a pixel of a cell; every texture repeats every 16
// pixels both ways, so that cells join seamlessly.
Rgb texture(const std::string& material, const Colours& c, int x, int y) {
    if (material == "brick") {
        int row = y / 4, off = (row % 2) * 4;
        // Bricks are 4 rows tall, and every other row is shifted by 4. Row y%4==3 is the mortar
        // under a row, and (x+off)%8==7 is the vertical joint. For example, y=5 gives row 1 and
        // off 4, so x=3 hits the joint since (3+4)%8 is 7.
        if (y % 4 == 3 || (x + off) % 8 == 7) return c.w[1];
        if (y % 4 == 0 && (x + off) % 8 != 6) return c.w[3];
        return chance(x, y, 1, 12) ? c.w[1] : c.w[2];
    }
    if (material == "cake") {
        // The pattern repeats every 8 rows: rows 5..7 form a w4, w1, w4 band, and rows 0..4 are w2
        // speckled with w3.
        int ly = y % 8;
        if (ly == 5) return c.w[4];
        if (ly == 6) return c.w[1];
        if (ly == 7) return c.w[4];
        return chance(x, y, 2, 18) ? c.w[3] : c.w[2];
    }
    if (material == "plate") {
        int px = x % 16, py = y % 16;
        // Studs at (3,3), (12,3), (3,12) and (12,12) are lit in w4, with a w0 shadow one pixel
        // down and right. The plate edges are light on the top and left and dark on the bottom and
        // right.
        if ((px == 3 || px == 12) && (py == 3 || py == 12)) return c.w[4];
        if ((px == 4 || px == 13) && (py == 4 || py == 13)) return c.w[0];
        if (py == 0 || px == 0) return c.w[3];
        if (py == 15 || px == 15) return c.w[1];
        return (py % 5 == 2 && chance(x, y, 3, 60)) ? c.w[3] : c.w[2];
    }
    if (material == "tatami") {
        int py = y % 16;
        // Rows 0 and 15 are the dark border, row 1 stitches every fourth column, and rows 3, 6, 9
        // and 12 are w1 lines.
        if (py == 0 || py == 15) return c.w[0];
        if (py == 1) return (x % 4 == 1) ? c.w[4] : c.w[0];
        if (py % 3 == 0) return c.w[1];
        return (x % 2 == 0) ? c.w[2] : c.w[3];
    }
    if (material == "rock") {
        // A few stones on a torus: the nearest seed names the stone.
        static const int seeds[6][2] = {{3, 3}, {11, 2}, {7, 8}, {14, 10}, {2, 12}, {10, 14}};
        auto nearest = [&](int px, int py) {
            int best = 0, bestD = 1 << 30;
            for (int i = 0; i < 6; ++i) {
                // This is the wrapped distance on the 16x16 torus. The & 15 maps -1 to 15 for the
                // x-1 and y-1 probes, and +24 keeps the % operand positive. For example, p=15 and
                // seed 3 give (15-3+24)%16-8 = -4, so the distance is 4, going through 0.
                int dx = std::abs(((px & 15) - seeds[i][0] + 24) % 16 - 8);
                int dy = std::abs(((py & 15) - seeds[i][1] + 24) % 16 - 8);
                int d = dx * dx + dy * dy;
                if (d < bestD) { bestD = d; best = i; }
            }
            return best;
        };
        int s = nearest(x, y);
        // A pixel whose right or lower neighbour lies in another stone is outlined in w0; one
        // whose left or upper neighbour does is lit in w3.
        if (s != nearest(x + 1, y) || s != nearest(x, y + 1)) return c.w[0];
        if (s != nearest(x - 1, y) || s != nearest(x, y - 1)) return c.w[3];
        return (s % 2) ? c.w[2] : (chance(x, y, 4, 20) ? c.w[2] : c.w[1]);
    }
    if (material == "ice") {
        int row = (y % 16) / 8, off = row * 8;
        int bx = (x + off) % 16, by = y % 8;
        if (by == 7 || bx == 15) return c.w[1];
        if (by == 0 || bx == 0) return c.w[4];
        int d = (bx + by) % 12;
        if (d == 5 || (d == 6 && by < 4)) return c.w[4];
        return by < 3 ? c.w[3] : c.w[2];
    }
    if (material == "mud") {
        // The sum mixes a coarse term over 2x2 pixels with a fine term. Below 25 it gives dark w1,
        // above 105 light w3.
        int v = int(hash3(x / 2, y / 2, 5) % 100) + int(hash3(x, y, 6) % 30);
        if ((x == 4 && y == 4) || (x == 11 && y == 10)) return c.w[4];
        if ((x == 5 && y == 5) || (x == 12 && y == 11)) return c.w[0];
        if (v < 25) return c.w[1];
        if (v > 105) return c.w[3];
        return c.w[2];
    }
    // adobe: big bricks, 8 by 8, staggered
    int row = (y % 16) / 8, off = row * 4;
    // This is the fallback for any material not named above: 8x8 bricks, with odd rows offset by
    // 4.
    int bx = (x + off) % 8, by = y % 8;
    if (by == 7 || bx == 7) return c.w[1];
    if (by == 0) return c.w[3];
    return chance(x, y, 7, 10) ? c.w[3] : c.w[2];
}

// Surfaces on top of floors: a few rows of the surface colours, with drips.
bool drips(const std::string& material) {
    // Only these four materials get drips; any other surface ends straight at row 3.
    return material == "brick" || material == "cake" || material == "ice" || material == "mud";
}

void drawSurface(Canvas& out, const std::string& material, const Colours& c) {
    // A drip overwrites rows from 3 down, with its tip in s0. For example, the length 3 at x=6
    // paints rows 3 and 4 in s1 and row 5 in s0. Length 0 leaves the s0 edge alone.
    static const int dripLen[16] = {1, 2, 1, 0, 0, 1, 3, 1, 0, 1, 2, 0, 0, 1, 0, 2};
    bool drip = drips(material);
    for (int x = 0; x < 16; ++x) {
        out.set(x, 0, c.s[2]);
        out.set(x, 1, c.s[1]);
        // Plate gets an s2 dot every fourth column, starting at x=1.
        out.set(x, 2, material == "plate" && x % 4 == 1 ? c.s[2] : c.s[1]);
        out.set(x, 3, c.s[0]);
        if (drip)
            for (int d = 0; d < dripLen[x]; ++d) out.set(x, 3 + d, d + 1 == dripLen[x] ? c.s[0] : c.s[1]);
        // This is set after the drips, so row 0 at columns 2, 7 and 12 stays s1.
        if (material == "brick" && (x % 5 == 2)) out.set(x, 0, c.s[1]);  // grass blades
    }
}

}  // namespace

// The texture fills all 256 pixels before the role's overlay, so Plain cells return bare texture.
Canvas wallCell(const Look& look, int cell) {
    const Colours c = coloursOf(look);
    const std::string& m = look.material;
    Canvas out(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) out.set(x, y, texture(m, c, x, y));

    const Role role = roleOf(cell);
    switch (role) {
    case Role::Floor:
    case Role::GapLeft:
    case Role::GapRight:
        drawSurface(out, m, c);
        for (int x = 0; x < 16; ++x) out.set(x, 15, c.w[0]);
        if (role != Role::Floor) {
            // The column beside the gap is darkened for its full height, then its top and bottom
            // pixels are cleared.
            const int end = role == Role::GapRight ? 15 : 0;  // the column beside the gap
            for (int y = 0; y < 16; ++y) out.set(end, y, c.w[0]);
            out.clear(end, 0);
            out.clear(end, 15);
        }
        break;
    // The bottom two rows become w1 over w0.
    case Role::Ceiling:
        for (int x = 0; x < 16; ++x) {
            out.set(x, 14, c.w[1]);
            out.set(x, 15, c.w[0]);
        }
        break;
    case Role::RightWall:
        // The RightWall role outlines columns 0 and 1, and LeftWall outlines columns 15 and 14.
        for (int y = 0; y < 16; ++y) {
            out.set(0, y, c.w[0]);
            out.set(1, y, c.w[3]);
        }
        break;
    case Role::LeftWall:
        for (int y = 0; y < 16; ++y) {
            out.set(15, y, c.w[0]);
            out.set(14, y, c.w[1]);
        }
        break;
    case Role::Corner:
    case Role::Block:
        // The frame's outer ring is w0. The inner ring is w4 on the top and left and w1 on the
        // bottom and right. At (14,1) and (1,14) the later w1 writes win.
        for (int i = 0; i < 16; ++i) {
            out.set(i, 0, c.w[0]);
            out.set(i, 15, c.w[0]);
            out.set(0, i, c.w[0]);
            out.set(15, i, c.w[0]);
        }
        for (int i = 1; i < 15; ++i) {
            out.set(i, 1, c.w[4]);
            out.set(1, i, c.w[4]);
            out.set(i, 14, c.w[1]);
            out.set(14, i, c.w[1]);
        }
        if (role == Role::Corner) {
            // A capstone with a stud, the same from either side.
            for (int y = 6; y < 10; ++y)
                for (int x = 6; x < 10; ++x) out.set(x, y, (x + y) < 15 ? c.w[4] : c.w[1]);
        } else {
            for (int i = 2; i < 14; ++i) out.set(i, 2, c.w[3]);
        }
        break;
    case Role::Plain:
        break;
    }
    return out;
}

bool buildSheets(const std::vector<Look>& looks, const std::vector<PixelMap>& maps,
                 std::vector<Canvas>& sheets) {
    // Every sheet starts as a fresh 256x256 canvas. The loop reads looks[5] and looks[6] for every
    // sheet, so looks must hold at least seven entries.
    sheets.assign(looks.size(), Canvas(256, 256));
    for (size_t l = 0; l < looks.size(); ++l) {
        Canvas& sheet = sheets[l];
        for (int cell = 0; cell < 16; ++cell) {
            // The plain forms in the look's own material; the ice and swamp forms
            // always in the ice and swamp looks' materials.
            sheet.blit(wallCell(looks[l], cell), cell * 16, 0, true);
            sheet.blit(wallCell(looks[5], cell), cell * 16, 16, true);
            sheet.blit(wallCell(looks[6], cell), cell * 16, 32, true);
        }
        // Maps for every look first, then those of this look on top.
        for (int pass = 0; pass < 2; ++pass)
            for (const PixelMap& m : maps) {
                // Maps with a negative cell are never placed on a sheet.
                if (m.cell < 0) continue;
                // Pass 0 takes the shared maps (look -1) and pass 1 the maps of look l, so a
                // look's own art overwrites shared art in the same cell. Maps for other looks are
                // skipped.
                if (pass == 0 ? m.look != -1 : m.look != int(l)) continue;
                // For example, cell 37 lands at x=80, y=32, over the third row of wall cells. The
                // first failure returns at once and leaves the later sheets unpainted.
                if (!paintMap(sheet, (m.cell % 16) * 16, (m.cell / 16) * 16, m, &looks[l])) return false;
            }
    }
    return true;
}
