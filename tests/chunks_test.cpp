// The rules every floor chunk keeps: frame, codes and their totals, each group's
// content, the per-chunk limits, and fair play: whole beams, room above springs,
// flyers that fly in the open, a safe way in from the gap below, no walking
// enemy shut in over it, and a way up from every standing place at the bottom
// to the chunk's own gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/stage_map.h"
#include "game/tiles.h"

namespace {

// Rows 1..5 and columns 1..10 of a chunk are its inside.
constexpr int kFirstRow = 1, kLastRow = 5, kFirstCol = 1, kLastCol = 10;

enum Form { GapRight, GapMiddle, GapLeft };

Form formOf(int k) {
    if (k == 78 || k == 88) return GapMiddle;
    const int i = k < 78 ? k : (k < 88 ? k - 79 : k - 89);
    return static_cast<Form>(i % 3);
}

const std::array<std::array<int, 12>, 3> kFloorLines = {{
    {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3},
    {15, 14, 14, 14, 12, 69, 69, 11, 14, 14, 14, 15},
    {4, 69, 69, 11, 14, 14, 14, 14, 14, 14, 14, 15},
}};


// The columns that the gap of the chunk below can open into.
bool isGapColumn(int c) { return c == 1 || c == 2 || c == 5 || c == 6 || c == 9 || c == 10; }

const std::map<int, int> kTotals = {
    {0, 3248},  {16, 34},   {49, 2},    {51, 2},   {53, 2},    {55, 2},    {57, 11},  {59, 11},
    {61, 6},    {62, 6},    {63, 6},    {64, 6},   {65, 836},  {73, 12},   {74, 20},  {81, 54},
    {103, 11},  {107, 18},  {109, 18},  {111, 105}, {113, 6},  {115, 6},   {117, 18}, {145, 392},
    {157, 82},  {158, 84},  {161, 5},   {162, 5},  {163, 6},   {164, 3},   {177, 10}, {178, 7},
    {181, 11},  {183, 12},  {187, 18},  {193, 7},  {194, 7},   {197, 36},  {201, 50}, {209, 25},
};

bool isWalker(int v) { return v >= SpawnWalker0 && v <= SpawnWalker3; }
bool isHopper(int v) { return v == SpawnHopper0 || v == SpawnHopper1; }
bool isDasher(int v) { return v == SpawnDasher0 || v == SpawnDasher1; }
bool isEnemy(int v) {
    return isWalker(v) || isHopper(v) || isDasher(v) || v == SpawnCharger || v == SpawnRunner ||
           v == SpawnTurtle || v == SpawnSentry || v == SpawnAmbusher || v == SpawnFlyer;
}
bool isConveyor(int v) { return v >= 49 && v <= 60; }
bool isFiller(int v) { return v == 0 || v == TilePlatformDrop || v == TileSweet || v == TileDecorA || v == TileDecorB; }

bool isSolid(int v) { return tileAttributes(v).solid != 0; }
bool isSupport(int v) { return isSolid(v) || tileAttributes(v).platformType != 0; }
// Hurts at a touch whatever the time: hazard cells and the Sentry, which cannot
// be stomped and never moves of its own.
bool isDeadly(int v) { return tileAttributes(v).hazard != 0 || v == SpawnSentry; }

// Enemies that walk, hop, run or dash along the floor of their own accord.
bool movesAlong(int v) {
    return isWalker(v) || isHopper(v) || isDasher(v) || v == SpawnCharger || v == SpawnRunner;
}

// The columns of the bottom row's enemies that are shut in over a gap of the
// floor line below: the solid cells that bound the enemy's walk leave it fewer
// than two cells beside the gap on either side, so it is never out of the way
// of a player coming up through it.
std::vector<int> shutInOverAGap(const Chunk& ch) {
    std::vector<int> cols;
    for (int c = kFirstCol; c <= kLastCol; ++c) {
        if (!movesAlong(ch[kLastRow][c])) continue;
        int first = c, last = c;
        while (first > kFirstCol && !isSolid(ch[kLastRow][first - 1])) --first;
        while (last < kLastCol && !isSolid(ch[kLastRow][last + 1])) ++last;
        for (int gap : {1, 5, 9}) {  // the left cells of the three gaps
            const bool over = first <= gap + 1 && last >= gap;
            if (over && gap - first < 2 && last - (gap + 1) < 2) {
                cols.push_back(c);
                break;
            }
        }
    }
    return cols;
}

// A chunk seen through its rows 0..5, with the floor line of the slot below as
// row 6 (solid or the gap's platform, always something to stand on).
struct View {
    const Chunk* chunk;
    std::set<std::pair<int, int>> broken;  // blocks broken by the player

    int at(int r, int c) const {
        if (c < 0 || c > 11) return TileLeftWall;
        if (r == 6) return TileFloorLine;
        if (r < 0 || r > 6) return TileEmpty;
        if (broken.count({r, c})) return TileEmpty;
        return (*chunk)[r][c];
    }
    bool solid(int r, int c) const { return isSolid(at(r, c)); }
    bool deadly(int r, int c) const { return r >= 0 && r <= 5 && isDeadly(at(r, c)); }
    bool support(int r, int c) const { return isSupport(at(r, c)); }
    bool platform(int r, int c) const { return !solid(r, c) && support(r, c); }
    // The player's box can be here: nothing solid or deadly in the cell, and
    // beside a deadly cell only with open space on the other side to keep to.
    bool room(int r, int c) const {
        if (r < 1 || r > 5 || c < kFirstCol || c > kLastCol) return false;
        if (solid(r, c) || deadly(r, c)) return false;
        const bool left = deadly(r, c - 1), right = deadly(r, c + 1);
        if (left && right) return false;
        if (left) return !solid(r, c + 1);
        if (right) return !solid(r, c - 1);
        return true;
    }
    bool stand(int r, int c) const { return room(r, c) && support(r + 1, c); }
};

// A standing place: the player's box in (row, col), on top of (row + 1, col).
using Place = std::pair<int, int>;
constexpr Place kOut{-1, -1};  // through the chunk's own gap

// Where the player comes to rest falling down column c from row r.
bool fall(const View& v, int r, int c, Place& landed) {
    for (; r <= 5; ++r) {
        if (!v.room(r, c)) return false;
        if (v.support(r + 1, c)) {
            landed = {r, c};
            return true;
        }
    }
    return false;
}

// Moves from a standing place, on the grid: walking (and falling off an edge),
// dropping through a platform, a jump onto something one row up (beside, or a
// platform in the row of the body), a jump onto a platform two rows up (straight
// up or a column aside) and, from row 1 under the gap, the way out. A full jump
// reaches into the third row up, which must then hold nothing deadly.
std::vector<Place> moves(const View& v, Place p) {
    std::vector<Place> out;
    const auto [o, c] = p;
    Place landed;
    for (int d : {-1, 1}) {
        if (!v.room(o, c + d)) continue;
        if (v.support(o + 1, c + d)) {
            out.push_back({o, c + d});
        } else if (fall(v, o + 1, c + d, landed)) {
            out.push_back(landed);
        }
    }
    // A hole one cell wide is walked over.
    for (int d : {-1, 1}) {
        if (v.room(o, c + d) && !v.support(o + 1, c + d) && v.stand(o, c + 2 * d)) out.push_back({o, c + 2 * d});
    }
    if (tileAttributes(v.at(o + 1, c)).platformType == 1 && o + 1 <= 5 && fall(v, o + 1, c, landed)) {
        out.push_back(landed);
    }
    if (!v.room(o - 1, c) && !(o == 1 && v.platform(0, c))) return out;  // no jump: blocked overhead
    const bool highClear = o - 3 < 1 || !v.deadly(o - 3, c);
    // One row up: onto the platform the body stands in, or onto a step beside.
    if (v.platform(o, c) && v.room(o - 1, c)) out.push_back({o - 1, c});
    for (int d : {-1, 1}) {
        if (v.room(o - 1, c) && v.room(o - 1, c + d) && v.support(o, c + d) &&
            (v.platform(o, c + d) || highClear)) {
            out.push_back({o - 1, c + d});
        }
    }
    // A spring in the body's cell throws the player straight up: through the
    // gap above, or against the floor line and down again, steering onto a
    // place beside its column on the way.
    if (v.at(o, c) == TileSpring) {
        int top = o - 1;
        bool safe = true;
        for (; top >= 1 && !v.solid(top, c); --top) safe = safe && !v.deadly(top, c);
        if (safe && top == 0 && v.at(0, c) == TilePlatformHold) out.push_back(kOut);
        for (int r = top + 1; safe && r < o; ++r) {
            for (int d : {-1, 0, 1}) {
                if (v.stand(r, c + d)) out.push_back({r, c + d});
            }
        }
    }
    // Two rows up, onto a platform.
    if (o == 1) {
        if (v.platform(0, c) && v.at(0, c) == TilePlatformHold) out.push_back(kOut);
        return out;
    }
    if (!v.room(o - 2, c) || !highClear) return out;
    for (int d : {-1, 0, 1}) {
        if (v.platform(o - 1, c + d) && v.room(o - 2, c + d)) {
            out.push_back({o - 2, c + d});
        }
    }
    return out;
}

std::set<Place> reach(const View& v, Place from) {
    std::set<Place> seen{from};
    std::vector<Place> todo{from};
    while (!todo.empty()) {
        const Place p = todo.back();
        todo.pop_back();
        if (p == kOut) continue;
        for (const Place& q : moves(v, p)) {
            if (seen.insert(q).second) todo.push_back(q);
        }
    }
    return seen;
}

// Blocks (81) the player can break: hit from below with a jump, from two rows
// under them with the cell between free.
std::set<Place> breakable(const View& v, const std::set<Place>& places) {
    std::set<Place> out;
    for (const auto& [o, c] : places) {
        if (o < 2 || o > 5 || c < 1) continue;
        if (v.at(o - 2, c) == TileBlock && !v.broken.count({o - 2, c}) && !v.solid(o - 1, c) &&
            !v.deadly(o - 1, c)) {
            out.insert({o - 2, c});
        }
    }
    return out;
}

// From a start, breaking blocks as it goes: can the player get out?
bool climbsFrom(const Chunk& chunk, Place start, std::set<Place>* stuck) {
    View v{&chunk, {}};
    for (;;) {
        const std::set<Place> places = reach(v, start);
        if (places.count(kOut)) {
            // Nowhere reachable may be a dead end.
            for (const Place& p : places) {
                if (p != kOut && !reach(v, p).count(kOut) && stuck) stuck->insert(p);
            }
            return true;
        }
        const std::set<Place> more = breakable(v, places);
        if (more.empty()) return false;
        v.broken.insert(more.begin(), more.end());
    }
}

int count(const Chunk& ch, const std::function<bool(int)>& pred) {
    int n = 0;
    for (int r = kFirstRow; r <= kLastRow; ++r)
        for (int c = kFirstCol; c <= kLastCol; ++c) n += pred(ch[r][c]) ? 1 : 0;
    return n;
}
int count(const Chunk& ch, int code) {
    return count(ch, [code](int v) { return v == code; });
}

bool fullRow(const Chunk& ch, int r, int code) {
    for (int c = kFirstCol; c <= kLastCol; ++c)
        if (ch[r][c] != code) return false;
    return true;
}
std::vector<int> fullPlatformRows(const Chunk& ch) {
    std::vector<int> rows;
    for (int r = kFirstRow; r <= kLastRow; ++r)
        if (fullRow(ch, r, TilePlatformDrop)) rows.push_back(r);
    return rows;
}

struct Beam {
    int row, first, last;  // horizontal: emitter columns; vertical: row is the column
};
// A beam cell, or a Flyer right of one: spawning the Flyer turns its cell into
// beam, so the beam runs on through it.
bool beamAt(const Chunk& ch, int r, int c) {
    return ch[r][c] == TileBeamH || (ch[r][c] == SpawnFlyer && c > kFirstCol && ch[r][c - 1] == TileBeamH);
}
// Horizontal beams, read along each row: 107, one or more 111, then 109.
bool horizontalBeams(const Chunk& ch, std::vector<Beam>& beams, std::string& why) {
    for (int r = kFirstRow; r <= kLastRow; ++r) {
        for (int c = kFirstCol; c <= kLastCol; ++c) {
            const int v = ch[r][c];
            if (v == TileBeamH || v == TileBeamRight) {
                why = "beam cell without a left emitter in row " + std::to_string(r);
                return false;
            }
            if (v != TileBeamLeft) continue;
            int e = c + 1;
            while (e <= kLastCol && beamAt(ch, r, e)) ++e;
            if (e == c + 1 || e > kLastCol || ch[r][e] != TileBeamRight) {
                why = "beam in row " + std::to_string(r) + " from column " + std::to_string(c) + " is not whole";
                return false;
            }
            beams.push_back({r, c, e});
            c = e;
        }
    }
    return true;
}
// Vertical beams, read down each column: 115, one or more 117, then 113.
bool verticalBeams(const Chunk& ch, std::vector<Beam>& beams, std::string& why) {
    for (int c = kFirstCol; c <= kLastCol; ++c) {
        for (int r = kFirstRow; r <= kLastRow; ++r) {
            const int v = ch[r][c];
            if (v == TileBeamV || v == TileBeamBottom) {
                why = "beam cell without a top emitter in column " + std::to_string(c);
                return false;
            }
            if (v != TileBeamTop) continue;
            int e = r + 1;
            while (e <= kLastRow && ch[e][c] == TileBeamV) ++e;
            if (e == r + 1 || e > kLastRow || ch[e][c] != TileBeamBottom) {
                why = "beam in column " + std::to_string(c) + " from row " + std::to_string(r) + " is not whole";
                return false;
            }
            beams.push_back({c, r, e});
            r = e;
        }
    }
    return true;
}

struct Failure {
    int chunk;
    std::string rule;
    std::string detail;
};

class ChunkRules {
public:
    explicit ChunkRules(int k) : k_(k), ch_(chunkTable[k]) {}

    void checkAll() {
        frame();
        codes();
        limits();
        group();
        beams();
        springs();
        flyers();
        footing();
        wayIn();
        shutIn();
        climb();
    }
    const std::vector<Failure>& failures() const { return failures_; }

private:
    void fail(const std::string& rule, const std::string& detail) { failures_.push_back({k_, rule, detail}); }

    void frame() {
        const auto& line = kFloorLines[formOf(k_)];
        for (int c = 0; c < 12; ++c) {
            if (ch_[0][c] != line[c]) {
                fail("floor line", "column " + std::to_string(c) + " holds " + std::to_string(ch_[0][c]) +
                                       ", the " + "RML"[formOf(k_)] + " form wants " + std::to_string(line[c]));
                break;
            }
        }
        for (int r = kFirstRow; r <= kLastRow; ++r) {
            if (ch_[r][0] != TileLeftWall || ch_[r][11] != TileRightWall) {
                fail("side walls", "row " + std::to_string(r));
            }
        }
    }

    void codes() {
        for (int r = 0; r < kChunkRows; ++r) {
            for (int c = 0; c < kMapWidth; ++c) {
                const int v = ch_[r][c];
                if (isSlotMarker(v) || v == PlayerStart) {
                    fail("no marker or start", "code " + std::to_string(v) + " at row " + std::to_string(r));
                }
                if (r >= kFirstRow && c >= kFirstCol && c <= kLastCol && !kTotals.count(v)) {
                    fail("inside codes", "code " + std::to_string(v) + " at row " + std::to_string(r) +
                                             " column " + std::to_string(c));
                }
            }
        }
    }

    void limits() {
        const int sweets = count(ch_, TileSweet), springs = count(ch_, TileSpring);
        const int blocks = count(ch_, TileBlock), enemies = count(ch_, isEnemy);
        if (sweets > 8) fail("at most 8 sweets", std::to_string(sweets));
        if (springs > 2) fail("at most 2 springs", std::to_string(springs));
        if (blocks > 10) fail("at most 10 blocks", std::to_string(blocks));
        if (enemies > 8) fail("at most 8 enemies", std::to_string(enemies));
    }

    // The codes beyond empty cells, platforms, sweets and decorations.
    std::multiset<int> extras() const {
        std::multiset<int> out;
        for (int r = kFirstRow; r <= kLastRow; ++r)
            for (int c = kFirstCol; c <= kLastCol; ++c)
                if (!isFiller(ch_[r][c])) out.insert(ch_[r][c]);
        return out;
    }
    // Every extra code must be one of `allowed`.
    void only(const std::set<int>& allowed) {
        for (int v : extras()) {
            if (!allowed.count(v)) fail("group content", "code " + std::to_string(v) + " does not belong here");
        }
    }
    void want(bool ok, const std::string& what) {
        if (!ok) fail("group content", what);
    }
    void sweetsAtLeast(int n) { want(count(ch_, TileSweet) >= n, "wants sweets"); }
    int enemies(const std::function<bool(int)>& pred) const { return count(ch_, pred); }
    // Rows strictly between the two full platform rows hold all of `code`.
    void betweenTwoPlatformRows(int code, const std::string& what) {
        const std::vector<int> rows = fullPlatformRows(ch_);
        if (rows.size() != 2) {
            want(false, "wants two full platform rows around the " + what);
            return;
        }
        for (int r = kFirstRow; r <= kLastRow; ++r)
            for (int c = kFirstCol; c <= kLastCol; ++c)
                if (ch_[r][c] == code && (r <= rows[0] || r >= rows[1]))
                    want(false, what + " outside the two platform rows");
    }
    int beamCount() const {
        std::vector<Beam> b;
        std::string why;
        horizontalBeams(ch_, b, why);
        return static_cast<int>(b.size());
    }

    void group() {
        const int k = k_;
        const std::set<int> hopper = {177, 178}, dasher = {193, 194};
        auto with = [](std::set<int> a, const std::set<int>& b) {
            a.insert(b.begin(), b.end());
            return a;
        };
        const std::set<int> walkers = {161, 162, 163, 164};
        const std::set<int> ground = {161, 162, 163, 164, 177, 178, 181, 183, 187, 193, 194};
        const std::set<int> beam = {107, 109, 111};
        if (k <= 2) {
            only({});
            sweetsAtLeast(1);
            want(count(ch_, TileDecorA) >= 1 && count(ch_, TileDecorB) >= 1, "wants decorations 157 and 158");
        } else if (k <= 5) {
            only({73, 74});
            sweetsAtLeast(1);
            want(count(ch_, 73) >= 1 && count(ch_, 74) >= 1, "wants spikes on the floor and under the ceiling");
            spikesPlaced();
        } else if (k <= 8) {
            only({61, 62});
            sweetsAtLeast(1);
            want(count(ch_, 61) >= 1 && count(ch_, 62) >= 1, "wants both 61 and 62");
            onSomething({61, 62}, "timed hazard");
        } else if (k <= 11) {
            only({63, 64});
            sweetsAtLeast(1);
            want(count(ch_, 63) >= 1 && count(ch_, 64) >= 1, "wants both 63 and 64");
        } else if (k <= 14) {
            const int code = k == 12 ? 161 : (k == 13 ? 163 : 162);
            only({code});
            sweetsAtLeast(1);
            want(count(ch_, code) == 2, "wants two walkers " + std::to_string(code));
        } else if (k <= 17) {
            only(hopper);
            want(enemies(isHopper) == 2, "wants two hoppers");
        } else if (k <= 20) {
            only({187});
            want(count(ch_, 187) == 2, "wants two turtles");
        } else if (k <= 23) {
            only(dasher);
            want(enemies(isDasher) == 2, "wants two dashers");
        } else if (k <= 26) {
            only(with(ground, {103}));
            want(count(ch_, 103) == 1 && enemies(isEnemy) == 1, "wants a spring and one enemy");
        } else if (k <= 29) {
            only(with(dasher, {49, 51, 53, 55, 57, 59}));
            want(enemies(isDasher) >= 1 && enemies(isDasher) <= 2, "wants one or two dashers");
            want(count(ch_, TileSweet) == 8, "wants eight sweets");
            conveyorFloor();
        } else if (k <= 32) {
            only(ground);
            want(fullPlatformRows(ch_).size() == 2, "wants two full platform rows");
            std::set<int> kinds;
            for (int v : extras()) kinds.insert(v);
            want(enemies(isEnemy) == 3 && kinds.size() == 1, "wants three enemies of one kind");
        } else if (k <= 35) {
            only({181});
            want(count(ch_, 181) == 2, "wants two chargers");
        } else if (k <= 38) {
            only({103, 74});
            want(count(ch_, 103) == 2 && count(ch_, 74) >= 1, "wants two springs and spikes under the ceiling");
            spikesPlaced();
        } else if (k <= 41) {
            only({209});
            want(count(ch_, 209) >= 1 && count(ch_, 209) <= 2, "wants one or two flyers");
        } else if (k <= 44) {
            only(with(walkers, {81}));
            want(count(ch_, 81) == 8 && enemies(isWalker) == 1, "wants eight blocks and a walker");
        } else if (k <= 47) {
            only({197});
            want(count(ch_, 197) == 6, "wants six sentries");
            betweenTwoPlatformRows(197, "sentries");
        } else if (k <= 50) {
            only({183});
            want(count(ch_, 183) == 1, "wants a runner");
        } else if (k <= 53) {
            only(k == 52 ? with(walkers, {16}) : std::set<int>{16, 187});
            if (k == 52) {
                want(enemies(isWalker) == 2, "wants two walkers");
            } else {
                want(count(ch_, 187) == 1, "wants a turtle");
            }
            blockColumn();
        } else if (k <= 56) {
            only(beam);
            std::vector<Beam> b;
            std::string why;
            horizontalBeams(ch_, b, why);
            want(b.size() == 1 && count(ch_, 111) == 8, "wants one beam of eight");
            if (b.size() == 1) {
                const std::vector<int> rows = fullPlatformRows(ch_);
                want(rows.size() == 2 && rows[0] == b[0].row - 1 && rows[1] == b[0].row + 1,
                     "wants the beam between two full platform rows");
            }
        } else if (k <= 59) {
            only(with(beam, {16}));
            shortBeams();
        } else if (k <= 62) {
            only(with(beam, {209}));
            want(beamCount() == 1 && count(ch_, 209) == 1, "wants a beam and a flyer");
        } else if (k <= 65) {
            only({209});
            want(fullPlatformRows(ch_).size() == 2 && count(ch_, 209) == 2, "wants two platform rows and two flyers");
        } else if (k <= 68) {
            only(with(ground, {209}));
            want(enemies(isEnemy) == 2 && count(ch_, 209) == 1, "wants a ground enemy and a flyer");
        } else if (k <= 71) {
            only({197, 209});
            want(count(ch_, 197) == 6 && count(ch_, 209) == 1, "wants six sentries and a flyer");
        } else if (k <= 74) {
            only({183});
            want(count(ch_, 183) == 2 && count(ch_, TileSweet) == 6, "wants two runners and six sweets");
        } else if (k <= 77) {
            only(with(beam, hopper));
            want(beamCount() == 1 && enemies(isHopper) == 1, "wants a beam and a hopper");
        } else if (k == 78) {
            only(with(beam, {103}));
            want(beamCount() == 3 && count(ch_, 103) == 2, "wants three beams and two springs");
        } else if (k <= 81) {
            only(with(walkers, {81}));
            want(enemies(isWalker) >= 1 && enemies(isWalker) <= 2, "wants one or two walkers");
            blockRow();
        } else if (k <= 84) {
            only({183, 209});
            want(count(ch_, 183) == 1 && count(ch_, 209) == 1, "wants a runner and a flyer");
        } else if (k <= 87) {
            only({187, 209});
            want(count(ch_, 187) == 2 && count(ch_, 209) == 1, "wants two turtles and a flyer");
        } else if (k == 88) {
            only({187});
            want(count(ch_, 187) == 4, "wants four turtles");
        } else if (k <= 91) {
            only({201});
            want(count(ch_, 201) >= 4 && count(ch_, 201) <= 6, "wants four to six ambushers");
            betweenTwoPlatformRows(201, "ambushers");
        } else if (k <= 94) {
            only({201});
            ambusherRow();
        } else if (k <= 97) {
            only({201});
            sweetsAtLeast(1);
            want(count(ch_, 201) == 2, "wants two ambushers");
            onTheFloor({201});
        } else if (k <= 100) {
            only(with(hopper, {201}));
            sweetsAtLeast(1);
            want(count(ch_, 201) == 2 && enemies(isHopper) == 1, "wants two ambushers and a hopper");
            onTheFloor({201, 177, 178});
        } else {
            only(with(hopper, {113, 115, 117}));
            std::vector<Beam> b;
            std::string why;
            verticalBeams(ch_, b, why);
            want(b.size() == 2 && count(ch_, 117) == 6, "wants two vertical beams of three");
            want(enemies(isHopper) == 1, "wants a hopper");
        }
    }

    void spikesPlaced() {
        for (int r = kFirstRow; r <= kLastRow; ++r) {
            for (int c = kFirstCol; c <= kLastCol; ++c) {
                if (ch_[r][c] == TileSpikeUp) want(r == 5 || isSupport(ch_[r + 1][c]), "spike 73 stands on nothing");
                if (ch_[r][c] == TileSpikeDown) want(isSolid(ch_[r - 1][c]), "spike 74 hangs under nothing");
            }
        }
    }
    void onSomething(const std::set<int>& codes, const std::string& what) {
        for (int r = kFirstRow; r <= kLastRow; ++r)
            for (int c = kFirstCol; c <= kLastCol; ++c)
                if (codes.count(ch_[r][c])) want(r == 5 || isSupport(ch_[r + 1][c]), what + " stands on nothing");
    }
    void onTheFloor(const std::set<int>& codes) {
        for (int r = kFirstRow; r < kLastRow; ++r)
            for (int c = kFirstCol; c <= kLastCol; ++c)
                if (codes.count(ch_[r][c])) want(false, "wants code " + std::to_string(ch_[r][c]) + " on the floor");
    }
    // One row of conveyor, made of whole belts: a left end, middle pieces and a
    // right end, all carrying the same way.
    void conveyorFloor() {
        int rows = 0;
        for (int r = kFirstRow; r <= kLastRow; ++r) {
            bool any = false;
            for (int c = kFirstCol; c <= kLastCol; ++c) {
                if (!isConveyor(ch_[r][c])) continue;
                any = true;
                const int way = (ch_[r][c] - 49) % 4;
                bool ok = ch_[r][c] <= 52;
                int e = c + 1;
                while (e <= kLastCol && ch_[r][e] >= 57 && ch_[r][e] <= 60 && (ch_[r][e] - 49) % 4 == way) ++e;
                ok = ok && e > c + 1 && e <= kLastCol && ch_[r][e] >= 53 && ch_[r][e] <= 56 &&
                     (ch_[r][e] - 49) % 4 == way;
                want(ok, "conveyor in row " + std::to_string(r) + " from column " + std::to_string(c) +
                             " is not a whole belt");
                c = e;
            }
            rows += any ? 1 : 0;
        }
        want(rows == 1, "wants one conveyor floor");
    }
    void blockColumn() {
        int col = -1, top = 9, bottom = -1, n = 0;
        for (int r = kFirstRow; r <= kLastRow; ++r)
            for (int c = kFirstCol; c <= kLastCol; ++c)
                if (ch_[r][c] == TileSolidBlock) {
                    if (col >= 0 && c != col) want(false, "solid blocks in more than one column");
                    col = c;
                    top = std::min(top, r);
                    bottom = std::max(bottom, r);
                    ++n;
                }
        want(n >= 2 && bottom - top + 1 == n, "wants one column of solid blocks");
    }
    void shortBeams() {
        std::vector<Beam> b;
        std::string why;
        horizontalBeams(ch_, b, why);
        if (b.size() != 2) {
            want(false, "wants two short beams");
            return;
        }
        for (const Beam& x : b) {
            want(x.last - x.first < 9, "a beam is not short");
            int platformsAbove = 0, platformsBelow = 0;
            for (int c = kFirstCol; c <= kLastCol; ++c) {
                platformsAbove += ch_[x.row - 1][c] == TilePlatformDrop;
                if (x.row < 5) platformsBelow += ch_[x.row + 1][c] == TilePlatformDrop;
            }
            want(platformsAbove >= 4 && platformsBelow >= 4, "a beam is not between platform rows");
        }
        // Solid blocks part the two beams.
        bool parted = false;
        if (b[0].row == b[1].row) {
            for (int c = b[0].last + 1; c < b[1].first; ++c) parted = parted || ch_[b[0].row][c] == TileSolidBlock;
        }
        want(parted, "wants solid blocks between the two beams");
    }
    void blockRow() {
        int row = -1;
        for (int r = kFirstRow; r <= kLastRow; ++r)
            if (fullRow(ch_, r, TileBlock)) row = r;
        want(row > 0 && row < 5 && fullRow(ch_, row + 1, TilePlatformDrop) && count(ch_, TileBlock) == 10,
             "wants a row of ten blocks over a full platform row");
    }
    void ambusherRow() {
        int row = -1;
        for (int r = kFirstRow; r <= kLastRow; ++r) {
            int n = 0;
            for (int c = kFirstCol; c <= kLastCol; ++c) n += ch_[r][c] == SpawnAmbusher;
            if (n == 8) row = r;
        }
        want(row > 0 && row < 5 && count(ch_, 201) == 8, "wants a row of eight ambushers");
        if (row > 0 && row < 5) {
            for (int c = kFirstCol; c <= kLastCol; ++c)
                if (ch_[row][c] == SpawnAmbusher) want(ch_[row + 1][c] == TilePlatformDrop, "an ambusher is not over the platform row");
        }
    }

    void beams() {
        std::vector<Beam> b;
        std::string why;
        if (!horizontalBeams(ch_, b, why)) fail("whole beams", why);
        if (!verticalBeams(ch_, b, why)) fail("whole beams", why);
    }

    // Room above every spring for its launch, which lifts the player two rows
    // before throwing it: the two cells over it hold nothing solid or deadly, and
    // its column nothing deadly up to the floor line (a beam fires only part of
    // the time).
    void springs() {
        for (int r = kFirstRow; r <= kLastRow; ++r) {
            for (int c = kFirstCol; c <= kLastCol; ++c) {
                if (ch_[r][c] != TileSpring) continue;
                const std::string at = "spring at row " + std::to_string(r) + " column " + std::to_string(c);
                if (r < 3) {
                    fail("room above springs", at + " is too high");
                    continue;
                }
                for (int a = r - 2; a < r; ++a) {
                    const int v = ch_[a][c];
                    if (isSolid(v) || isDeadly(v)) {
                        fail("room above springs", at + ": row " + std::to_string(a) + " is not free");
                    }
                }
                for (int a = r - 1; a >= 1; --a) {
                    if (isSolid(ch_[a][c])) break;
                    if (isDeadly(ch_[a][c])) fail("room above springs", at + " throws the player into a hazard");
                }
            }
        }
    }

    // A Flyer goes up and down 64 pixels from its start and across the whole
    // width: it starts in row 3 and shares the chunk with nothing solid.
    void flyers() {
        if (count(ch_, SpawnFlyer) == 0) return;
        for (int r = kFirstRow; r <= kLastRow; ++r)
            for (int c = kFirstCol; c <= kLastCol; ++c)
                if (ch_[r][c] == SpawnFlyer && r != 3)
                    fail("flyer flight", "flyer in row " + std::to_string(r) + " leaves rows 1 to 5");
        if (count(ch_, isSolid) > 0) fail("flyer flight", "solid cells in the flyer's way");
    }

    // Every enemy but the Flyer starts standing on something.
    void footing() {
        for (int r = kFirstRow; r <= kLastRow; ++r)
            for (int c = kFirstCol; c <= kLastCol; ++c) {
                const int v = ch_[r][c];
                if (isEnemy(v) && v != SpawnFlyer && r < 5 && !isSupport(ch_[r + 1][c])) {
                    fail("enemy footing", "code " + std::to_string(v) + " at row " + std::to_string(r) +
                                              " column " + std::to_string(c) + " stands on nothing");
                }
            }
    }

    // The player climbs in through the gap of the chunk below, in any of its
    // three places: those cells of the bottom row hold nothing solid or deadly,
    // and the row above nothing deadly.
    void wayIn() {
        for (int c = kFirstCol; c <= kLastCol; ++c) {
            if (!isGapColumn(c)) continue;
            if (isSolid(ch_[5][c]) || isDeadly(ch_[5][c]))
                fail("way in", "row 5 column " + std::to_string(c) + " over a gap below holds " + std::to_string(ch_[5][c]));
            if (isDeadly(ch_[4][c]))
                fail("way in", "row 4 column " + std::to_string(c) + " over a gap below holds " + std::to_string(ch_[4][c]));
        }
    }

    void shutIn() {
        for (int c : shutInOverAGap(ch_))
            fail("enemy shut in", "code " + std::to_string(ch_[kLastRow][c]) + " at row 5 column " +
                                      std::to_string(c) + " is shut in over a gap below");
    }

    void climb() {
        const View v{&ch_, {}};
        std::set<Place> stuck;
        for (int c = kFirstCol; c <= kLastCol; ++c) {
            // Where the gap below lets the player in, and every place it can walk to
            // on the bottom row.
            const bool entry = isGapColumn(c) && !isSolid(ch_[5][c]) && !isDeadly(ch_[5][c]);
            if (!entry && !v.stand(5, c)) continue;
            if (!climbsFrom(ch_, {5, c}, &stuck)) {
                fail("climb", "no way up from row 5 column " + std::to_string(c));
            }
        }
        for (const Place& p : stuck) {
            fail("climb", "dead end at row " + std::to_string(p.first) + " column " + std::to_string(p.second));
        }
    }

    int k_;
    const Chunk& ch_;
    std::vector<Failure> failures_;
};

std::string describe(const std::vector<Failure>& fs) {
    std::string s;
    for (const Failure& f : fs) s += "chunk " + std::to_string(f.chunk) + ": " + f.rule + ": " + f.detail + "\n";
    return s;
}

TEST(Chunks, StartChunkAndTheThreeGivenChunks) {
    const int start[6][12] = {
        {997, 14, 14, 14, 12, 69, 69, 11, 14, 14, 14, 15}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 65, 65, 0, 0, 0, 0, 3},          {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 65, 65, 0, 0, 0, 0, 3},          {4, 0, 241, 0, 0, 0, 0, 0, 0, 0, 0, 3},
    };
    const int c0[6][12] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 65, 65, 3},          {4, 0, 0, 0, 0, 145, 145, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 145, 145, 0, 0, 65, 65, 3},      {4, 0, 0, 157, 0, 0, 0, 0, 158, 0, 0, 3},
    };
    const int c27[6][12] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 145, 145, 0, 145, 145, 0, 0, 65, 65, 3},  {4, 0, 145, 145, 0, 145, 145, 0, 0, 0, 0, 3},
        {4, 194, 0, 0, 0, 0, 0, 0, 0, 65, 65, 3},        {4, 49, 57, 57, 57, 57, 57, 57, 57, 57, 53, 3},
    };
    const int c54[6][12] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3},      {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 65, 65, 65, 65, 65, 65, 65, 65, 65, 65, 3},       {4, 107, 111, 111, 111, 111, 111, 111, 111, 111, 109, 3},
        {4, 65, 65, 65, 65, 65, 65, 65, 65, 65, 65, 3},       {4, 0, 0, 157, 0, 145, 145, 0, 158, 0, 0, 3},
    };
    struct Given {
        const Chunk& chunk;
        const int (*rows)[12];
        const char* name;
    };
    for (const Given& g : {Given{startChunk, start, "start"}, Given{chunkTable[0], c0, "0"},
                           Given{chunkTable[27], c27, "27"}, Given{chunkTable[54], c54, "54"}}) {
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 12; ++c)
                EXPECT_EQ(g.chunk[r][c], g.rows[r][c]) << "chunk " << g.name << " row " << r << " column " << c;
    }
}

TEST(Chunks, FloorLineFormsComeInTheirNumbers) {
    int forms[3] = {0, 0, 0};
    for (int k = 0; k < kChunkCount; ++k) ++forms[formOf(k)];
    EXPECT_EQ(forms[GapRight], 34);
    EXPECT_EQ(forms[GapMiddle], 36);
    EXPECT_EQ(forms[GapLeft], 34);
}

TEST(Chunks, CodeTotalsOverTheWholeTable) {
    std::map<int, int> have;
    for (int k = 0; k < kChunkCount; ++k)
        for (int r = kFirstRow; r <= kLastRow; ++r)
            for (int c = kFirstCol; c <= kLastCol; ++c) ++have[chunkTable[k][r][c]];
    for (const auto& [code, n] : kTotals) EXPECT_EQ(have[code], n) << "count of code " << code;
    for (const auto& [code, n] : have) EXPECT_TRUE(kTotals.count(code)) << "code " << code << " used " << n << " times";
}

TEST(Chunks, EveryChunkKeepsEveryRule) {
    std::vector<Failure> all;
    for (int k = 0; k < kChunkCount; ++k) {
        ChunkRules rules(k);
        rules.checkAll();
        all.insert(all.end(), rules.failures().begin(), rules.failures().end());
    }
    EXPECT_TRUE(all.empty()) << describe(all);
}

// The rules themselves catch what they are for.
TEST(Chunks, ClimbCheckTellsClimbableFromBlocked) {
    Chunk c;
    auto load = [&c](const int (*rows)[12]) {
        for (int r = 0; r < 6; ++r)
            for (int j = 0; j < 12; ++j) c[r][j] = rows[r][j];
    };
    const int plain[6][12] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 65, 65, 3},          {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 65, 65, 3},          {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
    };
    load(plain);
    EXPECT_TRUE(climbsFrom(c, {5, 1}, nullptr));
    // Three rows up at once is too far.
    c[4][9] = c[4][10] = 0;
    EXPECT_FALSE(climbsFrom(c, {5, 1}, nullptr));
    // A solid block closes the way above the last platform.
    load(plain);
    c[1][9] = c[1][10] = TileSolidBlock;
    EXPECT_FALSE(climbsFrom(c, {5, 1}, nullptr));
    // Spikes in the way; a timed hazard there may be crossed.
    load(plain);
    c[3][9] = c[3][10] = TileSpikeDown;
    EXPECT_FALSE(climbsFrom(c, {5, 1}, nullptr));
    c[3][9] = c[3][10] = TileHazardSlowA;
    EXPECT_TRUE(climbsFrom(c, {5, 1}, nullptr));
    // A row of blocks is broken from below.
    load(plain);
    for (int j = 1; j <= 10; ++j) c[3][j] = TileBlock;
    EXPECT_TRUE(climbsFrom(c, {5, 1}, nullptr));
    // A ledge that can be reached but not left upward is a dead end.
    load(plain);
    c[4][2] = TilePlatformHold;  // cannot be dropped through
    c[3][1] = c[3][3] = TileSolidBlock;
    c[2][2] = TileSolidBlock;
    std::set<Place> stuck;
    EXPECT_TRUE(climbsFrom(c, {5, 1}, &stuck));
    EXPECT_EQ(stuck.count(Place{3, 2}), 1u);
}

// A walker in a pocket over a gap is caught; one with room to walk away from
// the gap is not.
TEST(Chunks, ShutInRuleCatchesAnEnemyPocketedOverAGap) {
    struct Case {
        std::array<int, 12> bottom;
        std::vector<int> shut;
    };
    const Case cases[] = {
        {{4, 158, 0, 81, 81, 0, 161, 81, 81, 0, 0, 3}, {6}},  // two cells over the middle gap
        {{4, 0, 0, 81, 0, 163, 145, 0, 81, 0, 0, 3}, {5}},    // four cells, one beside the gap each way
        {{4, 0, 162, 81, 0, 0, 0, 0, 0, 0, 0, 3}, {2}},       // against the wall over the left gap
        {{4, 158, 0, 0, 0, 0, 161, 81, 81, 0, 0, 3}, {}},     // room to the left of the middle gap
        {{4, 0, 0, 0, 0, 183, 0, 0, 0, 0, 0, 3}, {}},         // the whole floor
        {{4, 0, 0, 81, 0, 187, 0, 81, 0, 0, 0, 3}, {}},       // a turtle does not walk
    };
    for (const Case& k : cases) {
        Chunk c{};
        for (int r = 0; r < 5; ++r)
            for (int j = 0; j < 12; ++j) c[r][j] = j == 0 ? 4 : (j == 11 ? 3 : 0);
        for (int j = 0; j < 12; ++j) c[5][j] = k.bottom[j];
        EXPECT_EQ(shutInOverAGap(c), k.shut) << "enemy in column " << (k.shut.empty() ? -1 : k.shut[0]);
    }
}

}  // namespace
