// Every chunk of the table can be climbed in play, whatever lies below it and
// whatever the look does to the floors.
//
// The chunk stands in slot 1 of an open shaft, over one of the three floor lines
// that the chunk below can have, and the stage starts as in play: the enemies
// are spawned, the stage start brings walls and floors to the look's form
// (plain, ice or swamp) and fills the object tables. The player waits on a ledge
// under the gap below the chunk. Everything then runs through the play scene's
// own update, frame by frame: the floor counter with the play clock, the
// player, the enemies, the objects and the camera. Enemies walk, hop and fly,
// springs throw, blocks break, timed hazards and beams switch on and off, and
// any touch that costs a life ends the try; a stomp is a way past.
//
// The search: the chunk may have run for a while before the player sets off,
// so the start times cover one whole cycle of what moves in it. The stage may
// also start at any moment of the play clock: where enemies meet hazards or
// beams on the clock, the chunk is climbed from every such moment. From every place
// where the player comes to rest, a set of button sequences and waits leads on
// (a sequence lets go of the buttons once the player lands, as a player would
// to take the next jump); best-first, the highest place first and long waits
// last, until the player's centre is above the chunk's top row, in the slot
// above. A try ends on a miss, and on a fall back off the ledge below, from
// where there is no way back up. Most ways up are found by trying each place
// once, at the first moment it is reached; only where that fails does the
// search try the places again at every moment of the chunk's cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "game/assets.h"
#include "game/door.h"
#include "game/enemies.h"
#include "game/floor_camera.h"
#include "game/game_main.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/stage_map.h"
#include "game/stage_start.h"
#include "game/tiles.h"
#include "game/wipe.h"
#include "tests/map_fixtures.h"
#include "tests/player_fixtures.h"

namespace {

// Where the fixture puts things: the chunk under test in slot 1, the floor line
// it stands on in slot 0's top row, the ledge the player waits on two rows
// below that, open shaft above.
constexpr int kChunkTop = slotTopRow(1);  // 111
constexpr int kFloorLine = slotTopRow(0);  // 117
constexpr int kLedgeRow = kFloorLine + 2;
constexpr int kBottomRow = kMapHeight - 1;
constexpr double kWaitY = kLedgeRow * 32 - 16;  // standing on the ledge
constexpr double kUpY = kChunkTop * 32;         // above this, the chunk is passed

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

// The looks that change the floors: the stage start turns them to ice on look 5
// and to swamp on look 6; every other look keeps them plain.
struct Physics {
    const char* name;
    int look;
};
const Physics kPlain{"plain", 0}, kIce{"ice", 5}, kSwamp{"swamp", 6};

// ---- the world of one chunk ------------------------------------------------------------

// Records a chunk can put into each table; the chunks hold at most ten.
constexpr int kMaxRecords = 16;
// The map rows that play can change here: the chunk (broken blocks, its slot
// marker) and the floor line.
constexpr int kSavedRows = kFloorLine - kChunkTop + 1;

// How many records of each table the stage start has put in use (always the
// first ones, and nothing adds any later), and the cycle of the clock that the
// chunk's timed hazards and beams follow.
struct Stage {
    int enemies = 0, pickups = 0, springs = 0, blocks = 0;
    int clockCycle = 1;
};

// Everything the play update reads and writes, at one moment.
struct World {
    Player player{};
    int clock = 0;
    int camera = 0;
    int frames = 0;  // since the stage start
    std::array<int, kSavedRows * kMapWidth> cells{};
    std::array<Enemy, kMaxRecords> enemyRecords{};
    std::array<Pickup, kMaxRecords> pickupRecords{};
    std::array<Spring, kMaxRecords> springRecords{};
    std::array<Block, kMaxRecords> blockRecords{};
};

int* savedCells() { return stageMap.cells + kChunkTop * kMapWidth; }

void capture(const Stage& st, const Player& p, int frames, World& w) {
    w.player = p;
    w.clock = playClock;
    w.camera = cameraY;
    w.frames = frames;
    std::memcpy(w.cells.data(), savedCells(), sizeof w.cells);
    std::copy_n(enemies, st.enemies, w.enemyRecords.begin());
    std::copy_n(pickups, st.pickups, w.pickupRecords.begin());
    std::copy_n(springs, st.springs, w.springRecords.begin());
    std::copy_n(blocks, st.blocks, w.blockRecords.begin());
}

void restore(const Stage& st, const World& w) {
    playClock = w.clock;
    cameraY = w.camera;
    std::memcpy(savedCells(), w.cells.data(), sizeof w.cells);
    std::copy_n(w.enemyRecords.begin(), st.enemies, enemies);
    std::copy_n(w.pickupRecords.begin(), st.pickups, pickups);
    std::copy_n(w.springRecords.begin(), st.springs, springs);
    std::copy_n(w.blockRecords.begin(), st.blocks, blocks);
}

template <typename Record>
int recordsInUse(const Record* table, int size, bool (*inUse)(const Record&)) {
    int n = 0;
    while (n < size && inUse(table[n])) ++n;
    return n;
}

// Lays out the shaft with the chunk over the floor line and starts the stage as
// play does. The player stands on the ledge, straddling the cells under the gap.
// False when the chunk holds more records than a world keeps.
bool startChunkStage(const Chunk& chunk, const FloorForm& below, const Physics& physics, int clock,
                     Stage& st, Player& player) {
    buildEmptyShaft(kBottomRow);
    for (int i = 0; i < kChunkRows; ++i)
        for (int c = 0; c < kMapWidth; ++c) setCell(kChunkTop + i, c, chunk[i][c]);
    setCell(kChunkTop, 0, SlotFilled);
    for (int c = 0; c < kMapWidth; ++c) setCell(kFloorLine, c, below.cells[c]);
    fillRow(kLedgeRow, TilePlatformDrop, below.gapCol, below.gapCol + 1);

    // Nothing of an earlier chunk's records may show through: a spawn keeps a
    // record's dash speed, and the stage start leaves the fields of free records.
    std::memset(enemies, 0, sizeof enemies);
    std::memset(pickups, 0, sizeof pickups);
    std::memset(springs, 0, sizeof springs);
    std::memset(blocks, 0, sizeof blocks);
    themeIndex = physics.look;
    playClock = clock;
    player = standingPlayerAt(0.0, 0.0);
    spawnEnemies();
    startStage(player);
    player.x = below.gapCol * 32 + 32.0;
    player.y = kWaitY;

    st = Stage{};
    st.enemies = recordsInUse<Enemy>(enemies, kEnemyTableSize, [](const Enemy& e) { return e.state != EnemyFree; });
    st.pickups = recordsInUse<Pickup>(pickups, kObjectTableSize, [](const Pickup& r) { return r.active != 0; });
    st.springs = recordsInUse<Spring>(springs, kObjectTableSize, [](const Spring& r) { return r.active != 0; });
    st.blocks = recordsInUse<Block>(blocks, kObjectTableSize, [](const Block& r) { return r.active != 0; });
    for (int i = 0; i < kChunkRows; ++i) {
        for (int c = 0; c < kMapWidth; ++c) {
            const int code = chunk[i][c];
            if (code == TileHazardSlowA || code == TileHazardSlowB || (code >= TileBeamLeft && code <= TileBeamV)) {
                st.clockCycle = kBeamCycle;
            } else if ((code == TileHazardFastA || code == TileHazardFastB) && st.clockCycle == 1) {
                st.clockCycle = 120;
            }
        }
    }
    return st.enemies <= kMaxRecords && st.pickups <= kMaxRecords && st.springs <= kMaxRecords &&
           st.blocks <= kMaxRecords;
}

// ---- the chunk's own cycle ---------------------------------------------------------------

// FNV-1a over the bytes of the values added.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    template <typename T>
    void add(const T& v) {
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    }
};

// What moves in the chunk: the enemies (a timer only where it drives a hop or a
// dash, not a sprite) and the phase of the clock that the hazards follow.
std::uint64_t motionKey(const Stage& st) {
    Hash h;
    h.add(playClock % st.clockCycle);
    for (int i = 0; i < st.enemies; ++i) {
        const Enemy& e = enemies[i];
        h.add(e.state);
        h.add(e.kind);
        h.add(e.x);
        h.add(e.y);
        h.add(e.dir);
        h.add(e.subState);
        h.add(e.jumpState);
        h.add(e.vy);
        h.add(e.dashSpeed);
        const bool timed = e.kind == Hopper || e.kind == Hopper + 1 || e.kind == Dasher || e.kind == Dasher + 1;
        h.add(timed ? e.timer % 120 : 0);
    }
    return h.h;
}

// Start times are tried every kStep frames; the search tells moments apart by
// the same step.
constexpr int kStep = 8;
// The longest run-in looked for a repeat; beyond it start times stop and the
// phase counts on modulo this.
constexpr int kMaxRunIn = 1200;

struct Cycle {
    int pre = 0;     // frames before the motion repeats
    int period = 1;  // frames of one repeat
    std::vector<World> starts;  // the world at each start time, in order

    int phase(int frames) const { return frames < pre ? frames : pre + (frames - pre) % period; }
};

// Lets the chunk run with the player standing on the ledge until what moves in
// it comes back to a state it had before; keeps the world every kStep frames.
Cycle runIn(const Stage& st, Player player) {
    Cycle cycle;
    std::unordered_map<std::uint64_t, int> seen;
    const PadHold pad{};
    for (int f = 0;; ++f) {
        const auto [at, fresh] = seen.emplace(motionKey(st), f);
        if (!fresh) {
            cycle.pre = at->second;
            cycle.period = f - at->second;
            return cycle;
        }
        if (f == kMaxRunIn || player.lifeState != LifeNormal) {
            cycle.pre = 0;
            cycle.period = std::max(f, 1);
            return cycle;
        }
        if (f % kStep == 0) {
            cycle.starts.emplace_back();
            capture(st, player, f, cycle.starts.back());
        }
        updatePlayScene(player, pad);
    }
}

// ---- button sequences ------------------------------------------------------------------

// A button sequence from a standing place: a wait, then a run-up, then a jump
// with the button held for some frames and a direction held for some frames of
// the flight; or a walk; or a drop through the platform underfoot.
struct Action {
    int wait = 0;  // frames without input first
    int dir = 0;   // -1 left, 1 right, during the run-up
    int runFrames = 0;
    bool dash = false;  // held through run-up and flight
    int jumpHold = 0;   // 0: no jump
    int airDir = 0;
    int airFrames = 0;
    bool drop = false;
};

std::vector<Action> makeActions() {
    std::vector<Action> actions;
    constexpr int kFull = 60;
    // Standing jumps, full and short, steered or not, and full ones steered
    // with the dash button.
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
    for (int airDir : {-1, 1}) {
        Action a;
        a.jumpHold = kFull;
        a.airDir = airDir;
        a.airFrames = kFull;
        a.dash = true;
        actions.push_back(a);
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
    // Waiting: for the right moment, or to let a conveyor carry the player.
    for (int w : {kStep, 40}) {
        Action a;
        a.wait = w;
        actions.push_back(a);
    }
    return actions;
}

Buttons buttonsAt(const Action& a, int f) {
    Buttons b;
    f -= a.wait;
    if (f < 0) return b;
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
    return b;
}

// A spring's launch or a block's break is still under way.
bool objectsBusy(const Stage& st) {
    for (int i = 0; i < st.springs; ++i)
        if (springs[i].triggered != 0) return true;
    for (int i = 0; i < st.blocks; ++i)
        if (blocks[i].active == 1 && blocks[i].hit != 0) return true;
    return false;
}

enum class End { Rest, Up, Lost };

// Plays one action from a world and then, without input, lets the player come
// to rest. Rest: `rest` holds the world then.
End play(const Stage& st, const World& from, const Action& a, int deadline, World& rest, std::string& fault) {
    constexpr int kMaxFrames = 400;
    restore(st, from);
    Player p = from.player;
    PadHold pad{};
    const int scripted =
        a.wait + (a.drop ? 1 : a.runFrames + (a.jumpHold > 0 ? std::max(a.jumpHold, a.airFrames) : 0));
    // The buttons are let go once the player is back on the ground after a jump
    // or a fall, whatever the script still holds: the next move is the next action's.
    bool airborne = false, landed = false;
    for (int f = 0; f < kMaxFrames; ++f) {
        advance(pad, landed ? Buttons{} : buttonsAt(a, f));
        const double lastY = p.y;
        updatePlayScene(p, pad);
        if (p.lifeState != LifeNormal || from.frames + f + 1 > deadline) return End::Lost;
        if (fault.empty() && (p.x < 48.0 || p.x > 336.0 || p.y < 48.0)) {
            fault = "position out of bounds after an update";
        }
        if (p.y < kUpY) return End::Up;
        if (p.y > kWaitY) return End::Lost;  // off the ledge: no way back up
        const bool busy = objectsBusy(st);  // a spring holding the player is no landing
        if (p.jumpState != Grounded) {
            airborne = true;
        } else if (airborne && !busy) {
            landed = true;
        }
        // Standing still; a conveyor may go on carrying it, which later actions see.
        if ((f >= scripted || landed) && p.jumpState == Grounded && p.vx == 0.0 && p.y == lastY && !busy) {
            capture(st, p, from.frames + f + 1, rest);
            return End::Rest;
        }
    }
    return End::Lost;
}

// ---- the search ------------------------------------------------------------------------

struct Options {
    int deadline = 1 << 30;  // frames from the stage start within which the player must be up
    int clock = 0;           // the play clock at the stage start
};

struct SearchResult {
    bool climbed = false;
    bool exhausted = false;  // gave up at the place limit
    int places = 0;
    int startTimes = 0;
    int cycle = 0;  // frames of run-in and one period
    int clock = 0;  // the play clock at the stage start
    // The chunk has enemies and hazards or beams on the clock: how they meet
    // depends on the clock at the stage start, which the player does not choose.
    int clockCycle = 1;
    std::string fault;
};

// Blocks whose break has ended, and enemies gone or turned to shells.
std::uint64_t objectsKey(const Stage& st, const World& w) {
    std::uint64_t key = 0;
    for (int i = 0; i < st.blocks; ++i)
        if (w.blockRecords[i].active == 0) key |= 1ull << i;
    for (int i = 0; i < st.enemies; ++i) {
        const Enemy& e = w.enemyRecords[i];
        const std::uint64_t code = e.state != EnemyActive ? 0 : (e.kind == Shell ? 2 : 1);
        key |= code << (kMaxRecords + 2 * i);
    }
    return key;
}

// Each wait frame weighs as much as this many pixels of height: higher places
// come first, and among them those reached without waiting.
constexpr double kWaitWeight = 0.5;
constexpr int kMaxPlaces = 3000;

// One best-first search from the start times. With timing, a place reached
// at another moment of the chunk's cycle counts as a new place; without, each
// place is tried once, at the first moment it is reached.
void search(const Stage& st, const Cycle& cycle, const std::vector<Action>& actions, bool timing,
            const Options& opt, SearchResult& result) {
    using Key = std::tuple<int, int, std::uint64_t, int>;  // x in half cells, y, objects, phase
    std::set<Key> seen;
    struct Entry {
        double priority;
        int order;
        int waited;
        World w;
        bool operator<(const Entry& o) const {
            return priority != o.priority ? priority > o.priority : order > o.order;
        }
    };
    std::priority_queue<Entry> open;
    int order = 0;
    auto add = [&](const World& w, int waited) {
        const Key key{static_cast<int>(w.player.x) / 16, static_cast<int>(w.player.y), objectsKey(st, w),
                      timing ? cycle.phase(w.frames) / kStep : 0};
        if (!seen.insert(key).second) return;
        open.push({w.player.y + kWaitWeight * waited, order++, waited, w});
    };

    result.startTimes = 0;
    for (const World& w : cycle.starts) {
        if (w.frames >= result.cycle || w.frames > opt.deadline) break;
        ++result.startTimes;
        add(w, w.frames);
    }

    World rest;
    while (!open.empty()) {
        if (result.places == kMaxPlaces) {
            result.exhausted = true;
            return;
        }
        const Entry from = open.top();
        open.pop();
        ++result.places;
        for (const Action& a : actions) {
            const End end = play(st, from.w, a, opt.deadline, rest, result.fault);
            if (end == End::Up) {
                result.climbed = true;
                return;
            }
            if (end == End::Rest) add(rest, from.waited + a.wait);
        }
    }
}

// First without timing, which finds most ways up at once; then, only if that
// fails, with it.
SearchResult climb(const Chunk& chunk, const FloorForm& below, const Physics& physics, const Options& opt = {}) {
    SearchResult result;
    result.clock = opt.clock;
    Stage st;
    Player start;
    if (!startChunkStage(chunk, below, physics, opt.clock, st, start)) {
        result.fault = "more records than the check keeps";
        return result;
    }
    if (st.enemies > 0) result.clockCycle = st.clockCycle;
    const Cycle cycle = runIn(st, start);
    result.cycle = cycle.pre + cycle.period;
    const std::vector<Action> actions = makeActions();
    search(st, cycle, actions, false, opt, result);
    if (!result.climbed) search(st, cycle, actions, true, opt, result);
    return result;
}

// The stage may start at any moment of the clock. Where the chunk's enemies meet
// hazards or beams on the clock, there must be a way up from every such moment
// (in steps of kStep frames); the first one without a way is the result.
SearchResult climbAtEveryClock(const Chunk& chunk, const FloorForm& below, const Physics& physics) {
    SearchResult r = climb(chunk, below, physics);
    for (Options opt; r.climbed && r.fault.empty() && opt.clock + kStep < r.clockCycle;) {
        opt.clock += kStep;
        r = climb(chunk, below, physics, opt);
    }
    return r;
}

// Names the chunk, the floor line under it and the look's floors.
std::string describe(int chunk, char entry, const Physics& physics, const SearchResult& r) {
    const std::string s = "chunk " + std::to_string(chunk) + " over the " + entry + " floor line, " +
                          physics.name + ": ";
    if (!r.fault.empty()) return s + r.fault;
    return s + (r.exhausted ? "no way up found before the search stopped (" : "no way up (") +
           std::to_string(r.places) + " places tried, " + std::to_string(r.startTimes) +
           " start times over a cycle of " + std::to_string(r.cycle) + " frames, the clock at " +
           std::to_string(r.clock) + " at the stage start)";
}

// ---- fixtures -----------------------------------------------------------------------------

// Keeps every global the play update touches and gives it back afterwards; the
// search plays no sounds.
class ClimbWorld : public ::testing::Test {
protected:
    void SetUp() override {
        savedCamera_ = cameraY;
        savedClock_ = playClock;
        savedLook_ = themeIndex;
        savedDoor_ = {doorActive, doorTimer};
        savedWipe_ = {wipeActive, wipeCounter};
        std::memcpy(savedEnemies_.data(), enemies, sizeof enemies);
        std::memcpy(savedPickups_.data(), pickups, sizeof pickups);
        std::memcpy(savedSprings_.data(), springs, sizeof springs);
        std::memcpy(savedBlocks_.data(), blocks, sizeof blocks);
        for (size_t i = 0; i < kSounds.size(); ++i) {
            savedSounds_[i] = *kSounds[i];
            *kSounds[i] = 0;
        }
    }
    void TearDown() override {
        cameraY = savedCamera_;
        playClock = savedClock_;
        themeIndex = savedLook_;
        doorActive = savedDoor_[0];
        doorTimer = savedDoor_[1];
        wipeActive = savedWipe_[0];
        wipeCounter = savedWipe_[1];
        std::memcpy(enemies, savedEnemies_.data(), sizeof enemies);
        std::memcpy(pickups, savedPickups_.data(), sizeof pickups);
        std::memcpy(springs, savedSprings_.data(), sizeof springs);
        std::memcpy(blocks, savedBlocks_.data(), sizeof blocks);
        for (size_t i = 0; i < kSounds.size(); ++i) *kSounds[i] = savedSounds_[i];
    }

    // Every sound the play update can start or stop.
    inline static const std::array<int*, 13> kSounds = {
        &seFloor, &seBeamWarn, &seBeamZap, &seEnemyKo, &seAmbushReveal, &seSweet,       &seSpring,
        &seBlock, &seJump,     &seMiss,    &seDoor,    &jingleMiss,     &stageMap.bgm};

    SavedCells savedCells_;
    int savedCamera_ = 0;
    int savedClock_ = 0;
    int savedLook_ = 0;
    std::array<int, 2> savedDoor_{};
    std::array<int, 2> savedWipe_{};
    std::array<Enemy, kEnemyTableSize> savedEnemies_{};
    std::array<Pickup, kObjectTableSize> savedPickups_{};
    std::array<Spring, kObjectTableSize> savedSprings_{};
    std::array<Block, kObjectTableSize> savedBlocks_{};
    std::array<int, kSounds.size()> savedSounds_{};
};

// ---- the whole table ---------------------------------------------------------------------

// One test per look and block of chunks, so that they run side by side.
struct TablePart {
    const Physics* physics;
    int first, last;
};

void PrintTo(const TablePart& part, std::ostream* os) {
    *os << part.physics->name << " chunks " << part.first << "-" << part.last;
}

class ClimbCheckTable : public ClimbWorld, public ::testing::WithParamInterface<TablePart> {};

TEST_P(ClimbCheckTable, EveryChunkCanBeClimbedOverEveryFloorLine) {
    const TablePart& part = GetParam();
    std::vector<std::string> failures;
    for (int k = part.first; k <= part.last; ++k) {
        for (const FloorForm& form : kForms) {
            const SearchResult r = climbAtEveryClock(chunkTable[k], form, *part.physics);
            if (!r.climbed || !r.fault.empty()) failures.push_back(describe(k, form.name, *part.physics, r));
        }
    }
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << all;
}

std::vector<TablePart> tableParts() {
    std::vector<TablePart> parts;
    for (const Physics* physics : {&kPlain, &kIce, &kSwamp})
        for (int first = 0; first < kChunkCount; first += 26) parts.push_back({physics, first, first + 25});
    return parts;
}

std::string partName(const ::testing::TestParamInfo<TablePart>& part) {
    return std::string(part.param.physics->name) + "_" + std::to_string(part.param.first) + "_" +
           std::to_string(part.param.last);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ClimbCheckTable, ::testing::ValuesIn(tableParts()), partName);

// ---- the search itself -------------------------------------------------------------------

using ClimbCheck = ClimbWorld;

// Copies chunk rows given as tables.
void copyChunk(Chunk& out, const int (&rows)[kChunkRows][kMapWidth]) { std::memcpy(out, rows, sizeof out); }

const int kPlainRows[kChunkRows][kMapWidth] = {
    {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3},
    {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
    {4, 0, 0, 0, 0, 0, 0, 0, 0, 65, 65, 3},
    {4, 0, 0, 0, 0, 145, 145, 0, 0, 0, 0, 3},
    {4, 0, 0, 0, 0, 145, 145, 0, 0, 65, 65, 3},
    {4, 0, 0, 157, 0, 0, 0, 0, 158, 0, 0, 3},
};

// It finds the way up through a plain chunk, and none where the gap is walled
// off or the only way leads through a hazard.
TEST_F(ClimbCheck, SearchTellsClimbableFromBlocked) {
    Chunk chunk;
    copyChunk(chunk, kPlainRows);
    for (const FloorForm& form : kForms)
        for (const Physics* physics : {&kPlain, &kIce, &kSwamp})
            EXPECT_TRUE(climb(chunk, form, *physics).climbed) << form.name << " " << physics->name;

    // Nothing to stand on below the gap: the jump from the floor falls short.
    Chunk bare;
    copyChunk(bare, kPlainRows);
    bare[2][9] = bare[2][10] = bare[4][9] = bare[4][10] = 0;
    EXPECT_FALSE(climb(bare, kForms[1], kPlain).climbed);

    // The platforms lead up, but a solid block closes the gap.
    Chunk walled;
    copyChunk(walled, kPlainRows);
    walled[1][9] = walled[1][10] = TileSolidBlock;
    EXPECT_FALSE(climb(walled, kForms[0], kPlain).climbed);

    // Spikes under the gap's only way up.
    Chunk spiked;
    copyChunk(spiked, kPlainRows);
    spiked[1][9] = spiked[1][10] = TileSpikeDown;
    EXPECT_FALSE(climb(spiked, kForms[0], kPlain).climbed);

    // Timed hazards and beams in the way are passed while they are off.
    Chunk timed;
    copyChunk(timed, kPlainRows);
    timed[1][9] = timed[1][10] = TileHazardSlowA;
    timed[3][9] = timed[3][10] = TileBeamH;
    EXPECT_TRUE(climb(timed, kForms[0], kPlain).climbed);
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
    EXPECT_TRUE(climb(chunk, kForms[2], kPlain).climbed);
}

// Where springs or blocks are the only way, the search finds it with them and
// not without them.
TEST_F(ClimbCheck, SpringsAndBlocksOpenTheWay) {
    const int beams[kChunkRows][kMapWidth] = {
        {15, 14, 14, 14, 12, 69, 69, 11, 14, 14, 14, 15},
        {4, 107, 111, 111, 111, 111, 111, 111, 111, 111, 109, 3},
        {4, 107, 111, 111, 111, 111, 111, 111, 111, 111, 109, 3},
        {4, 107, 111, 111, 111, 111, 111, 111, 111, 111, 109, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 103, 103, 0, 0, 0, 0, 3},
    };
    Chunk withSprings;
    copyChunk(withSprings, beams);
    for (const FloorForm& form : kForms) EXPECT_TRUE(climb(withSprings, form, kPlain).climbed) << form.name;
    Chunk noSprings;
    copyChunk(noSprings, beams);
    noSprings[5][5] = noSprings[5][6] = 0;
    EXPECT_FALSE(climb(noSprings, kForms[0], kPlain).climbed);

    const int blockRow[kChunkRows][kMapWidth] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 65, 65, 3},
        {4, 81, 81, 81, 81, 81, 81, 81, 81, 81, 81, 3},
        {4, 65, 65, 65, 65, 65, 65, 65, 65, 65, 65, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
    };
    Chunk breakable;
    copyChunk(breakable, blockRow);
    for (const FloorForm& form : kForms) EXPECT_TRUE(climb(breakable, form, kPlain).climbed) << form.name;
    Chunk solid;
    copyChunk(solid, blockRow);
    for (int c = 1; c <= 10; ++c) solid[3][c] = TileSolidBlock;
    EXPECT_FALSE(climb(solid, kForms[2], kPlain).climbed);
}

// A walker shut into a two-cell pocket right over the gap below: whenever the
// player comes up through the gap, the walker is there, at every start time.
// With the pocket opened to the wall, the player can wait for it to walk away.
TEST_F(ClimbCheck, AnEnemyShutInOverTheGapIsCaught) {
    const int pocket[kChunkRows][kMapWidth] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3},
        {4, 81, 81, 0, 0, 145, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 0, 81, 81, 65, 65, 65, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 65, 65, 0, 3},
        {4, 158, 0, 81, 81, 0, 161, 81, 81, 0, 0, 3},
    };
    Chunk shut;
    copyChunk(shut, pocket);
    const SearchResult r = climb(shut, kForms[1], kPlain);
    EXPECT_FALSE(r.climbed);
    EXPECT_FALSE(r.exhausted) << "every start time and place tried";
    EXPECT_GT(r.startTimes, 1);

    Chunk open;
    copyChunk(open, pocket);
    open[5][3] = open[5][4] = 0;
    EXPECT_TRUE(climb(open, kForms[1], kPlain).climbed);
}

// The walker patrols the platform row; from there a jump falls short of the
// platform under the gap, and only the bounce off the walker's head reaches it.
TEST_F(ClimbCheck, AStompIsAWayPast) {
    const int ledge[kChunkRows][kMapWidth] = {
        {15, 14, 14, 14, 14, 14, 14, 14, 12, 69, 69, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 65, 65, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
        {4, 0, 0, 0, 162, 0, 0, 0, 0, 0, 0, 3},
        {4, 65, 65, 65, 65, 65, 65, 65, 65, 65, 65, 3},
        {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3},
    };
    Chunk withWalker;
    copyChunk(withWalker, ledge);
    EXPECT_TRUE(climb(withWalker, kForms[0], kPlain).climbed);
    Chunk without;
    copyChunk(without, ledge);
    without[3][4] = 0;
    EXPECT_FALSE(climb(without, kForms[0], kPlain).climbed);
}

// A timed hazard right over the gap below, where every way in passes: it is
// deadly for the first 120 frames of the stage's clock. Within them the way up
// costs a life; given time, the player goes in while it is off.
TEST_F(ClimbCheck, ATimedHazardMustBeTimed) {
    Options hurried;
    hurried.deadline = 119;
    Chunk chunk;
    copyChunk(chunk, kPlainRows);
    ASSERT_TRUE(climb(chunk, kForms[0], kPlain, hurried).climbed) << "time enough without the hazard";
    chunk[5][9] = chunk[5][10] = TileHazardSlowA;
    EXPECT_FALSE(climb(chunk, kForms[0], kPlain, hurried).climbed);
    EXPECT_TRUE(climb(chunk, kForms[0], kPlain).climbed);
}

}  // namespace
