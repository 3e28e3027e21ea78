// Frame pacing on scripted clock readings: when to trust vsync, the timer's
// drift-free deadline, and how early its sleep asks to wake.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/pacing.h"
#include "kit/rng.h"

namespace {

using kitpacing::kFramePeriod;

std::vector<double> repeat(double interval, int count) {
    return std::vector<double>(static_cast<size_t>(count), interval);
}

TEST(KitPacing, VsyncOnlyOnSixtyHertzDisplaysThatWait) {
    std::vector<double> slowStart = repeat(1.0 / 60, 30);
    slowStart[0] = 0.4;  // the first frames load every asset
    slowStart[1] = 0.05;
    std::vector<double> mostlyFast = repeat(0.0004, 30);
    for (int i = 0; i < 30; i += 4) mostlyFast[static_cast<size_t>(i)] = 1.0 / 60;

    const struct {
        const char* what;
        double hz;
        std::vector<double> intervals;
        bool vsync;
    } cases[] = {
        {"60 Hz, presents wait", 60, repeat(1.0 / 60, 30), true},
        {"59.94 Hz, presents wait", 59.94, repeat(1.0 / 59.94, 30), true},
        {"60 Hz, slow first frames", 60, slowStart, true},
        {"144 Hz display", 144, repeat(1.0 / 144, 30), false},
        {"144 Hz display, 60 Hz-like presents", 144, repeat(1.0 / 60, 30), false},
        {"75 Hz display", 75, repeat(1.0 / 75, 30), false},
        {"60 Hz but presents return at once", 60, repeat(0.0003, 30), false},
        {"60 Hz, presents mostly return at once", 60, mostlyFast, false},
        {"60 Hz reported, 144 Hz presents", 60, repeat(1.0 / 144, 30), false},
        {"60 Hz reported, every other blank", 60, repeat(2.0 / 60, 30), false},
        {"60 Hz reported, 16 ms emulated blank", 60, repeat(0.016, 30), false},
        {"unknown refresh rate", 0, repeat(1.0 / 60, 30), false},
        {"too few readings", 60, repeat(1.0 / 60, 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kitpacing::useVsync(c.hz, c.intervals.data(), static_cast<int>(c.intervals.size())),
                  c.vsync)
            << c.what;
    }
    EXPECT_FALSE(kitpacing::useVsync(60, nullptr, 30));
}

// A simulated game under the timer: each frame works for a while, presents, then
// sleeps as told, with the sleep overshooting a little. Returns the clock times
// at which the frames' work began.
std::vector<double> simulate(double seconds, const std::vector<double>& stalls = {}) {
    kitrng::Rng rng;
    kitrng::seed(rng, 3);
    kitpacing::Pacer pacer;
    std::vector<double> starts;
    double now = 10.0;  // any clock origin
    const double end = now + seconds;
    while (now < end) {
        starts.push_back(now);
        const size_t frame = starts.size() - 1;
        now += 0.001 + kitrng::uniform(rng, 11000) * 1e-6;  // 1..12 ms of work
        if (frame < stalls.size()) now += stalls[frame];
        const double wait = kitpacing::waitAfterPresent(pacer, now);
        EXPECT_GE(wait, 0.0);
        EXPECT_LE(wait, kFramePeriod + 1e-12);
        if (wait > 0) now += wait + kitrng::uniform(rng, 300) * 1e-6;  // oversleep 0..0.3 ms
    }
    return starts;
}

TEST(KitPacing, TimerGivesSixtyFramesASecondWithoutDrift) {
    const std::vector<double> starts = simulate(600.0);
    // Ten minutes: 36000 frames, give or take the one at the edge.
    EXPECT_NEAR(static_cast<double>(starts.size()), 36000.0, 1.0);
    // Every frame starts on its own slot of the 60 Hz grid, not later and later.
    const double origin = starts[1] - kFramePeriod;
    for (size_t k = 1; k < starts.size(); ++k) {
        const double lag = starts[k] - (origin + static_cast<double>(k) * kFramePeriod);
        ASSERT_LT(std::fabs(lag), 0.001) << k;
    }
}

TEST(KitPacing, LateFrameCatchesUpOnTheGrid) {
    // Frame 100 takes 40 ms too long: the next frames start without waiting until
    // the game is back on its grid, and the total count is unchanged.
    std::vector<double> stalls(101, 0.0);
    stalls[100] = 0.040;
    const std::vector<double> starts = simulate(10.0, stalls);
    EXPECT_NEAR(static_cast<double>(starts.size()), 600.0, 1.0);
    const double origin = starts[1] - kFramePeriod;
    for (size_t k = 110; k < starts.size(); ++k) {
        const double lag = starts[k] - (origin + static_cast<double>(k) * kFramePeriod);
        ASSERT_LT(std::fabs(lag), 0.001) << k;
    }
}

TEST(KitPacing, LongStallResynchronisesInsteadOfSprinting) {
    kitpacing::Pacer pacer;
    double now = 0.0;
    for (int i = 0; i < 10; ++i) now += kitpacing::waitAfterPresent(pacer, now + 0.002) + 0.002;
    // The window is dragged for two seconds.
    now += 2.0;
    const double wait = kitpacing::waitAfterPresent(pacer, now);
    EXPECT_NEAR(wait, kFramePeriod, 1e-9);
    now += wait;
    // From here on every frame waits out its period again: no burst of catch-up.
    for (int i = 0; i < 30; ++i) {
        now += 0.002;
        EXPECT_NEAR(kitpacing::waitAfterPresent(pacer, now), kFramePeriod - 0.002, 1e-9);
        now += kFramePeriod - 0.002;
    }
}

TEST(KitPacing, VsyncWatchGivesUpWhenPresentsStopWaiting) {
    kitpacing::VsyncWatch watch;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(watch.stillWaits(60, 1.0 / 60)) << i;
    ASSERT_TRUE(watch.stillWaits(60, 3.0));  // one stall says nothing
    // A hidden window whose presents return at once.
    bool waits = true;
    int frames = 0;
    while (waits && frames < 100) {
        waits = watch.stillWaits(60, 0.0002);
        ++frames;
    }
    EXPECT_FALSE(waits);
    EXPECT_LE(frames, 16);
}

// Feeds a margin the lateness of `count` sleeps: late(i) for sleep i.
template <typename Late>
double marginAfter(int count, Late late, kitpacing::SleepMargin margin = {}) {
    for (int i = 0; i < count; ++i) margin.observe(late(i));
    return margin.margin;
}

TEST(KitPacing, SleepMarginCoversTypicalLatenessButNotStalls) {
    using M = kitpacing::SleepMargin;
    EXPECT_EQ(M{}.margin, M::kFirst);
    const struct {
        const char* what;
        double (*late)(int);
        double least, most;
    } cases[] = {
        {"steady 80 us", [](int) { return 80e-6; }, 80e-6, 120e-6},
        {"80 us, a 5 ms stall every 30th sleep", [](int i) { return i % 30 == 7 ? 5e-3 : 80e-6; },
         80e-6, 120e-6},
        {"one sleep in ten 1 ms late", [](int i) { return i % 10 == 3 ? 1e-3 : 80e-6; }, 1e-3, 1.1e-3},
        {"a slow timer, 1 ms every time", [](int) { return 1e-3; }, 1e-3, 1.1e-3},
        {"a very slow timer is spun for no longer than 2 ms", [](int) { return 10e-3; }, M::kMost,
         M::kMost},
        {"an exact timer still wakes a little early", [](int) { return 2e-6; }, M::kLeast, M::kLeast},
        {"early wake-ups count as on time", [](int) { return -1e-3; }, M::kLeast, M::kLeast},
    };
    for (const auto& c : cases) {
        const double margin = marginAfter(200, c.late);
        EXPECT_GE(margin, c.least) << c.what;
        EXPECT_LE(margin, c.most) << c.what;
    }
}

TEST(KitPacing, SleepMarginFollowsTheTimerBothWays) {
    kitpacing::SleepMargin margin;
    margin.observe(300e-6);
    EXPECT_NEAR(margin.margin, 320e-6, 1e-9) << "the first sleep already counts";
    // A busy spell makes the sleeps late; the margin grows within a few frames...
    for (int i = 0; i < 10; ++i) margin.observe(1.5e-3);
    EXPECT_GE(margin.margin, 1.5e-3);
    // ...and shrinks again once the timer has been back to normal for a window's
    // worth of sleeps (about a second).
    for (int i = 0; i < kitpacing::SleepMargin::kWindow; ++i) margin.observe(60e-6);
    EXPECT_LE(margin.margin, 100e-6);
}

TEST(KitPacing, SleepUntilNeverWakesBeforeTheDeadline) {
    kitpacing::SleepMargin margin;
    for (int i = 0; i < 5; ++i) {
        const double deadline = kitpacing::clockNow() + 0.01;
        kitpacing::sleepUntil(deadline, margin);
        EXPECT_GE(kitpacing::clockNow(), deadline) << i;
    }
    EXPECT_GT(margin.filled, 0) << "the sleeps teach the margin";
    // A deadline already past returns at once, with nothing learnt.
    const int learnt = margin.filled;
    kitpacing::sleepUntil(kitpacing::clockNow() - 1.0, margin);
    EXPECT_EQ(margin.filled, learnt);
}

}  // namespace
