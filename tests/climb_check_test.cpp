// Every chunk of the table can be climbed with the real player movement.
//
// For each chunk, over each of the three floor lines that the chunk below can
// have, the player starts where it arrives through the gap below and a search
// over its standing places, driven by button sequences through updatePlayer,
// looks for a way up through the chunk's own gap that touches no hazard cell.
// Enemies are left out; timed hazards and beams are off for half their cycle or
// more and may be crossed. Objects are left out too (blocks are walls, springs
// empty space), except in the few chunks whose very content makes an object the
// way up: there the object update runs after the player's, as in play, and the
// springs throw and the blocks break.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/assets.h"
#include "game/floor_camera.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/player_move.h"
#include "game/stage_map.h"
#include "game/tiles.h"
#include "tests/player_fixtures.h"
#include "tests/map_fixtures.h"

namespace {

// Where the fixture puts things: the chunk under test in slot 1, the floor line
// it stands on in slot 0's top row, open shaft above.
constexpr int kChunkTop = slotTopRow(1);   // 111
constexpr int kFloorLine = slotTopRow(0);  // 117
constexpr int kBottomRow = kMapHeight - 1;

struct FloorForm {
    char name;
    std::array<int, kMapWidth> cells;  // column 0 is the slot marker's place
    int gapCol;                        // left column of the two-cell gap
};

const FloorForm kForms[3] = {
    {'R', {SlotMarker, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3}, 9},
    {'M', {SlotMarker, 14, 14, 14, 12, 69, 69, 11, 14, 14, 14, 15}, 5},
    {'L', {SlotMarker, 69, 69, 11, 14, 14, 14, 14, 14, 14, 14, 15}, 1},
};

bool isTimedOrBeam(int code) {
    return (code >= TileHazardSlowA && code <= TileHazardFastB) || code == TileBeamH || code == TileBeamV;
}

// Lays out an open shaft with the chunk over the given floor line. Timed hazards
// and beams become empty cells: they neither hold nor block, and may be crossed.
void buildFixture(const Chunk& chunk, const FloorForm& below) {
    buildEmptyShaft(kBottomRow);
    for (int i = 0; i < kChunkRows; ++i) {
        for (int c = 0; c < kMapWidth; ++c) {
            int code = chunk[i][c];
            if (isTimedOrBeam(code)) code = 0;
            setCell(kChunkTop + i, c, code);
        }
    }
    setCell(kChunkTop, 0, SlotFilled);
    for (int c = 0; c < kMapWidth; ++c) setCell(kFloorLine, c, below.cells[c]);
}

// Any cell under the player's box has the hazard attribute.
bool touchesHazard(const Player& p) {
    const int X = static_cast<int>(p.x);
    const int Y = static_cast<int>(p.y);
    for (int r = (Y - 16) / 32; r <= (Y + 15) / 32; ++r)
        for (int c = (X - 16) / 32; c <= (X + 15) / 32; ++c)
            if (tileAttributes(cellAt(r, c)).hazard != 0) return true;
    return false;
}

// A button sequence from a standing place: a run-up, then a jump with the
// button held for some frames and a direction held for some frames of the
// flight; or just a walk; or a drop through the platform underfoot.
struct Action {
    int dir = 0;         // -1 left, 1 right, during the run-up
    int runFrames = 0;
    bool dash = false;   // held through run-up and flight
    int jumpHold = 0;    // 0: no jump
    int airDir = 0;
    int airFrames = 0;
    bool drop = false;
    int wait = 0;        // frames without input before coming to rest
};

std::vector<Action> makeActions() {
    std::vector<Action> actions;
    constexpr int kFull = 60;
    for (int dir : {-1, 1}) {
        for (int n : {3, 8, 16, 32, 64}) {
            Action a;
            a.dir = dir;
            a.runFrames = n;
            actions.push_back(a);
        }
    }
    Action drop;
    drop.drop = true;
    actions.push_back(drop);
    Action ride;  // let a conveyor carry the player
    ride.wait = 40;
    actions.push_back(ride);
    // Standing jumps, full and short, steered or not.
    for (int hold : {kFull, 4}) {
        for (int airDir : {0, -1, 1}) {
            for (int airFrames : {kFull, 10, 20}) {
                if (airDir == 0 && airFrames != kFull) continue;
                Action a;
                a.jumpHold = hold;
                a.airDir = airDir;
                a.airFrames = airFrames;
                actions.push_back(a);
            }
        }
    }
    // Running jumps.
    for (int dir : {-1, 1}) {
        for (int run : {8, 20}) {
            for (int airFrames : {kFull, 10, 0}) {
                Action a;
                a.dir = dir;
                a.runFrames = run;
                a.jumpHold = kFull;
                a.airDir = airFrames > 0 ? dir : 0;
                a.airFrames = airFrames;
                actions.push_back(a);
            }
        }
        Action dash;
        dash.dir = dir;
        dash.runFrames = 30;
        dash.dash = true;
        dash.jumpHold = kFull;
        dash.airDir = dir;
        dash.airFrames = kFull;
        actions.push_back(dash);
    }
    return actions;
}

// Where the objects of the chunk under test lie, for the chunks that need them.
struct ObjectPlaces {
    struct Place {
        int row, col;
    };
    std::vector<Place> springs;
    std::vector<Place> blocks;  // at most 32: a broken set is a bit mask
};

ObjectPlaces findObjects(const Chunk& chunk) {
    ObjectPlaces o;
    for (int i = 0; i < kChunkRows; ++i) {
        for (int c = 0; c < kMapWidth; ++c) {
            const int row = kChunkTop + i;
            if (chunk[i][c] == TileSpring) o.springs.push_back({row, c});
            if (chunk[i][c] == TileBlock && o.blocks.size() < 32) o.blocks.push_back({row, c});
        }
    }
    return o;
}

// The map as a search place left it: broken blocks are empty cells.
void applyBroken(const ObjectPlaces& objects, unsigned broken) {
    for (size_t i = 0; i < objects.blocks.size(); ++i) {
        setCell(objects.blocks[i].row, objects.blocks[i].col, (broken >> i) & 1u ? 0 : TileBlock);
    }
}

// Empty object tables: no sweets (they neither hold nor block), no springs,
// no blocks.
void clearObjectTables() {
    for (Pickup& p : pickups) p = Pickup{};
    for (Spring& s : springs) s = Spring{};
    for (Block& b : blocks) b = Block{};
}

// The chunk's records at the head of cleared tables, as the stage start fills
// them, with the broken blocks left out: springs idle, whole blocks.
void fillObjectTables(const ObjectPlaces& objects, unsigned broken) {
    for (size_t i = 0; i < objects.springs.size(); ++i) {
        const ObjectPlaces::Place& at = objects.springs[i];
        springs[i] = Spring{1, 0, at.col * 32 + 16, at.row * 32 + 16, 0, 0};
    }
    for (size_t i = 0; i < objects.blocks.size(); ++i) {
        const ObjectPlaces::Place& at = objects.blocks[i];
        const int whole = (broken >> i) & 1u ? 0 : 1;
        blocks[i] = Block{whole, 0, at.col * 32 + 16, at.row * 32 + 16, 0, 0};
    }
}

// Blocks whose break has ended, as a bit mask.
unsigned brokenBlocks(const ObjectPlaces& objects) {
    unsigned broken = 0;
    for (size_t i = 0; i < objects.blocks.size(); ++i)
        if (blocks[i].active == 0) broken |= 1u << i;
    return broken;
}

// A spring's launch or a block's break is still under way.
bool objectsBusy(const ObjectPlaces& objects) {
    for (size_t i = 0; i < objects.springs.size(); ++i)
        if (springs[i].triggered != 0) return true;
    for (size_t i = 0; i < objects.blocks.size(); ++i)
        if (blocks[i].active == 1 && blocks[i].hit != 0) return true;
    return false;
}

struct Outcome {
    bool safe = false;  // no hazard touched and the player came to rest
    Player rest{};
    unsigned broken = 0;
};

// Plays one action and then waits, without input, until the player stands still.
// With objects, the map must show the broken blocks of `broken` on entry.
Outcome play(const Player& from, unsigned broken, const Action& a, const ObjectPlaces* objects,
             std::string* fault) {
    constexpr int kMaxFrames = 400;
    Player p = from;
    PadHold pad{};
    if (objects) fillObjectTables(*objects, broken);
    const int scripted =
        a.drop ? 1 : a.wait + a.runFrames + (a.jumpHold > 0 ? std::max(a.jumpHold, a.airFrames) : 0);
    for (int f = 0; f < kMaxFrames; ++f) {
        Buttons b;
        if (a.drop) {
            b.down = f == 0;
        } else if (f < a.runFrames) {
            b.right = a.dir > 0;
            b.left = a.dir < 0;
            b.dash = a.dash;
        } else if (a.jumpHold > 0) {
            const int t = f - a.runFrames;
            b.jump = t < a.jumpHold;
            if (t < a.airFrames) {
                b.right = a.airDir > 0;
                b.left = a.airDir < 0;
                b.dash = a.dash;
            }
        }
        advance(pad, b);
        const double lastY = p.y;
        updatePlayer(p, pad);
        bool busy = false;
        if (objects) {  // the object update follows the player's, as in play
            updateObjects(p);
            busy = objectsBusy(*objects);
            broken = brokenBlocks(*objects);
        }
        if (p.lifeState != LifeNormal || touchesHazard(p)) return {};
        if (fault && fault->empty() && (p.x < 48.0 || p.x > 336.0 || p.y < 48.0)) {
            *fault = "position out of bounds after an update";
        }
        // Standing still; a conveyor may go on carrying it, which later actions see.
        if (f >= scripted && !busy && p.jumpState == Grounded && p.vx == 0.0 && p.y == lastY) {
            return {true, p, broken};
        }
    }
    return {};
}

Player standingAt(double x, int row) { return standingPlayerAt(x, row * 32 + 16); }

struct SearchResult {
    bool climbed = false;
    int places = 0;
    std::string fault;
};

// Best-first search over standing places, highest first. With useObjects, the
// chunk's springs and blocks act as in play.
SearchResult climb(const Chunk& chunk, const FloorForm& below, const std::vector<Action>& actions,
                   bool useObjects = false) {
    constexpr int kMaxPlaces = 500;
    buildFixture(chunk, below);
    const ObjectPlaces objects = findObjects(chunk);
    const ObjectPlaces* live = useObjects ? &objects : nullptr;
    if (live) clearObjectTables();
    SearchResult result;

    using Key = std::tuple<int, int, unsigned>;  // x in 4-pixel steps, y, broken blocks
    std::set<Key> seen;
    struct Entry {
        int y;
        int order;
        Player p;
        unsigned broken;
        bool operator<(const Entry& o) const { return y != o.y ? y > o.y : order > o.order; }
    };
    std::priority_queue<Entry> open;
    int order = 0;
    auto add = [&](const Player& p, unsigned broken) {
        const Key key{static_cast<int>(p.x) / 4, static_cast<int>(p.y), broken};
        if (!seen.insert(key).second) return;
        open.push({static_cast<int>(p.y), order++, p, broken});
    };

    // Arrival: standing on the gap below, straddling it or in either of its cells.
    const int standRow = kFloorLine - 1;
    for (double x : {below.gapCol * 32 + 32.0, below.gapCol * 32 + 16.0, below.gapCol * 32 + 48.0}) {
        Player p = standingAt(x, standRow);
        const int X = static_cast<int>(x);
        const bool blocked = tileAttributes(cellAt(standRow, (X - 16) / 32)).solid != 0 ||
                             tileAttributes(cellAt(standRow, (X + 15) / 32)).solid != 0;
        if (!blocked && !touchesHazard(p)) add(p, 0);
    }

    while (!open.empty() && result.places < kMaxPlaces) {
        const Entry from = open.top();
        open.pop();
        ++result.places;
        if (from.p.y < kChunkTop * 32) {
            result.climbed = true;
            break;
        }
        for (const Action& a : actions) {
            if (live) applyBroken(objects, from.broken);
            const Outcome o = play(from.p, from.broken, a, live, &result.fault);
            if (!o.safe) continue;
            if (o.rest.y > kFloorLine * 32) continue;  // fell back below: not this chunk's way
            add(o.rest, o.broken);
        }
    }
    return result;
}

class ClimbCheck : public ::testing::Test {
protected:
    void SetUp() override {
        savedCamera_ = cameraY;
        savedClock_ = playClock;
        cameraY = 0;
        std::memcpy(savedPickups_, pickups, sizeof pickups);
        std::memcpy(savedSprings_, springs, sizeof springs);
        std::memcpy(savedBlocks_, blocks, sizeof blocks);
        // The search plays no sounds.
        savedSounds_ = {seSweet, seSpring, seBlock};
        seSweet = seSpring = seBlock = 0;
    }
    void TearDown() override {
        cameraY = savedCamera_;
        playClock = savedClock_;
        std::memcpy(pickups, savedPickups_, sizeof pickups);
        std::memcpy(springs, savedSprings_, sizeof springs);
        std::memcpy(blocks, savedBlocks_, sizeof blocks);
        seSweet = savedSounds_[0];
        seSpring = savedSounds_[1];
        seBlock = savedSounds_[2];
    }

    SavedCells savedCells_;
    int savedCamera_ = 0;
    int savedClock_ = 0;
    Pickup savedPickups_[kObjectTableSize]{};
    Spring savedSprings_[kObjectTableSize]{};
    Block savedBlocks_[kObjectTableSize]{};
    std::array<int, 3> savedSounds_{};
    const std::vector<Action> actions_ = makeActions();
};

// Copies chunk rows given as text-free tables.
void copyChunk(Chunk& out, const int (&rows)[kChunkRows][kMapWidth]) { std::memcpy(out, rows, sizeof out); }

// The chunks whose content makes an object the way up: three stacked beams
// over two springs (78), and a row of ten blocks across the whole width (79-81).
bool objectsAreTheWay(int chunk) { return chunk >= 78 && chunk <= 81; }

TEST_F(ClimbCheck, EveryChunkCanBeClimbedOverEveryFloorLine) {
    std::vector<std::string> failures;
    for (int k = 0; k < kChunkCount; ++k) {
        for (const FloorForm& form : kForms) {
            const SearchResult r = climb(chunkTable[k], form, actions_, objectsAreTheWay(k));
            if (!r.climbed) {
                failures.push_back("chunk " + std::to_string(k) + " over the " + form.name +
                                   " floor line: no way up (" + std::to_string(r.places) +
                                   " standing places searched)");
            }
            if (!r.fault.empty()) failures.push_back("chunk " + std::to_string(k) + ": " + r.fault);
        }
    }
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << all;
}

// The search itself: it finds the way up through a plain chunk, and it finds
// none where the gap is walled off or the only way leads through a hazard.
TEST_F(ClimbCheck, SearchTellsClimbableFromBlocked) {
    const int plain[kChunkRows][kMapWidth] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 65, 65, 3},
        {4, 0, 0, 0, 0, 145, 145, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 145, 145, 0, 0, 65, 65, 3},
        {4, 0, 0, 157, 0, 0, 0, 0, 158, 0, 0, 3},
    };
    Chunk chunk;
    copyChunk(chunk, plain);
    for (const FloorForm& form : kForms) EXPECT_TRUE(climb(chunk, form, actions_).climbed) << form.name;

    // Nothing to stand on below the gap: the jump from the floor falls short.
    Chunk bare;
    copyChunk(bare, plain);
    bare[2][9] = bare[2][10] = bare[4][9] = bare[4][10] = 0;
    EXPECT_FALSE(climb(bare, kForms[1], actions_).climbed);

    // The platforms lead up, but a solid block closes the gap.
    Chunk walled;
    copyChunk(walled, plain);
    walled[1][9] = walled[1][10] = TileSolidBlock;
    EXPECT_FALSE(climb(walled, kForms[0], actions_).climbed);

    // Spikes under the gap's only way up.
    Chunk spiked;
    copyChunk(spiked, plain);
    spiked[1][9] = spiked[1][10] = TileSpikeDown;
    EXPECT_FALSE(climb(spiked, kForms[0], actions_).climbed);

    // Timed hazards and beams in the way may be crossed.
    Chunk timed;
    copyChunk(timed, plain);
    timed[1][9] = timed[1][10] = TileHazardSlowA;
    timed[3][9] = timed[3][10] = TileBeamH;
    EXPECT_TRUE(climb(timed, kForms[0], actions_).climbed);
}

// A column of solid blocks parts the lower rows: the way leads over it.
TEST_F(ClimbCheck, SearchFindsAWayPastABlockColumn) {
    const int blockColumn[kChunkRows][kMapWidth] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 65, 65, 0, 0, 0, 0, 0, 0, 65, 65, 3},
        {4, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 3},
        {4, 65, 65, 0, 16, 0, 0, 0, 65, 65, 65, 3},
        {4, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 3},
    };
    Chunk chunk;
    copyChunk(chunk, blockColumn);
    // From the left gap the player must get past the block column.
    EXPECT_TRUE(climb(chunk, kForms[2], actions_).climbed);
}

// Where springs or blocks are the only way, the search finds it with them and
// not without them.
TEST_F(ClimbCheck, SpringsAndBlocksOpenTheWayOnlyWhenTheyAct) {
    const int beams[kChunkRows][kMapWidth] = {
        {15, 14, 14, 14, 12, 69, 69, 11, 14, 14, 14, 15},
        {4, 107, 111, 111, 111, 111, 111, 111, 111, 111, 109, 3},
        {4, 107, 111, 111, 111, 111, 111, 111, 111, 111, 109, 3},
        {4, 107, 111, 111, 111, 111, 111, 111, 111, 111, 109, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 103, 103, 0, 0, 0, 0, 3},
    };
    Chunk springs;
    copyChunk(springs, beams);
    EXPECT_FALSE(climb(springs, kForms[0], actions_).climbed);
    for (const FloorForm& form : kForms) EXPECT_TRUE(climb(springs, form, actions_, true).climbed) << form.name;

    const int blockRow[kChunkRows][kMapWidth] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 65, 65, 3},
        {4, 81, 81, 81, 81, 81, 81, 81, 81, 81, 81, 3},
        {4, 65, 65, 65, 65, 65, 65, 65, 65, 65, 65, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
    };
    Chunk blocks;
    copyChunk(blocks, blockRow);
    EXPECT_FALSE(climb(blocks, kForms[2], actions_).climbed);
    for (const FloorForm& form : kForms) EXPECT_TRUE(climb(blocks, form, actions_, true).climbed) << form.name;
}

}  // namespace
