// Frame pacing as pure functions of clock readings, so that it can be tested
// without sleeping, and the one sleep the timer path uses.
#pragma once

namespace kitpacing {

constexpr double kFramePeriod = 1.0 / 60.0;

// Whether to trust the display's vertical blank: only when the display runs at
// about 60 Hz and presents were seen to wait for it. intervals are the measured
// times (seconds) between successive presents with vsync on.
bool useVsync(double displayHz, const double* intervals, int count);

struct Pacer {
    double deadline = 0.0;  // clock time the next frame is due
    bool started = false;
};

// Called once a frame at clock time now (seconds), before its present. Returns how
// long to wait before the frame may be shown (0 when none), and moves the deadline
// (pacer.deadline, the time to show it) on by one period.
// A late frame catches up without waiting; after a long stall (a dragged window,
// a suspended machine) the pacer resynchronises instead of sprinting.
double waitAfterPresent(Pacer& pacer, double now, double period = kFramePeriod);

// Keeps watching the presents once vsync is trusted: a window moved to a faster
// display, or a compositor that stops waiting for a hidden window, turns it false
// (judged over the last kWindow intervals).
struct VsyncWatch {
    static constexpr int kWindow = 30;
    double intervals[kWindow] = {};
    int filled = 0;
    int next = 0;
    bool stillWaits(double displayHz, double interval);
};

// How long before a deadline the timer's sleep asks to wake, so that the sleep's
// own lateness rarely carries it past the deadline; the rest is spun. Learnt from
// the latest sleeps: a little above the 95th percentile of how late they woke,
// kept between kLeast and kMost.
struct SleepMargin {
    static constexpr int kWindow = 64;
    static constexpr double kLeast = 0.00005;  // 50 us
    static constexpr double kMost = 0.002;     // 2 ms: a sleep later than that is a stall
    static constexpr double kFirst = 0.0005;   // before anything has been seen
    double lateness[kWindow] = {};
    int filled = 0;
    int next = 0;
    double margin = kFirst;
    // A sleep asked to wake at t woke at t + late (seconds).
    void observe(double late);
};

// The clock the pacing reads and sleeps on (CLOCK_MONOTONIC), in seconds.
double clockNow();

// Sleeps until the clock reads deadline: an absolute sleep to deadline - margin,
// then a spin for what is left. Feeds the sleep's lateness to the margin.
void sleepUntil(double deadline, SleepMargin& margin);

}  // namespace kitpacing
