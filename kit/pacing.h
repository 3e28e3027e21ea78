// Frame pacing as pure functions of clock readings, so that it can be tested
// without sleeping.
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

// Called right after a present at clock time now (seconds). Returns how long to
// wait before the next frame may start (0 when none), and moves the deadline on.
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

}  // namespace kitpacing
