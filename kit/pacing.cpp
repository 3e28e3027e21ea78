// Frame pacing decisions; kitPresent feeds them clock readings.
#include "kit/pacing.h"

#include <cerrno>
#include <ctime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kitpacing {

namespace {
// A vertical blank is trusted when the typical present-to-present time is that of
// a 58.5 .. 61.5 Hz refresh (16.26 .. 17.09 ms). Narrow on purpose: software
// renderers emulate a "vertical blank" with a 16 ms timer (62.5 Hz), which would
// run the game 4% fast.
constexpr double kShortest = 1.0 / 61.5;
constexpr double kLongest = 1.0 / 58.5;
// Fewer readings than this say nothing.
constexpr int kMinReadings = 8;
// Further behind the deadline than this, the pacer starts afresh.
constexpr double kMaxLag = 0.25;
}  // namespace

bool useVsync(double displayHz, const double* intervals, int count) {
    if (!(displayHz >= 59.0 && displayHz <= 61.0)) return false;
    if (intervals == nullptr || count < kMinReadings) return false;
    // The median, not the mean: the first frames load every asset, and a single
    // slow frame must not hide presents that never waited.
    // Kept between calls: a trusted vsync is rechecked after every present.
    static thread_local std::vector<double> sorted;
    sorted.assign(intervals, intervals + count);
    std::nth_element(sorted.begin(), sorted.begin() + count / 2, sorted.end());
    const double typical = sorted[static_cast<size_t>(count / 2)];
    return typical >= kShortest && typical <= kLongest;
}

double waitAfterPresent(Pacer& pacer, double now, double period) {
    if (!pacer.started) {
        pacer.started = true;
        pacer.deadline = now + period;
        return period;
    }
    pacer.deadline += period;
    if (now - pacer.deadline > kMaxLag) {
        // A long stall: start afresh rather than rushing through the missed frames.
        pacer.deadline = now + period;
    }
    return std::max(0.0, pacer.deadline - now);
}

bool VsyncWatch::stillWaits(double displayHz, double interval) {
    intervals[next] = interval;
    next = (next + 1) % kWindow;
    if (filled < kWindow) ++filled;
    if (filled < kWindow) return true;
    return useVsync(displayHz, intervals, kWindow);
}

void SleepMargin::observe(double late) {
    lateness[next] = std::max(0.0, late);
    next = (next + 1) % kWindow;
    if (filled < kWindow) ++filled;
    // The 95th percentile of what has been seen: the rare sleep that wakes far too
    // late (the machine was busy) is spun for by nobody; a slow timer raises it.
    double sorted[kWindow];
    std::copy(lateness, lateness + filled, sorted);
    const int k = filled - 1 - filled / 20;
    std::nth_element(sorted, sorted + k, sorted + filled);
    constexpr double kHeadroom = 0.00002;
    margin = std::clamp(sorted[k] + kHeadroom, kLeast, kMost);
}

double clockNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleepUntil(double deadline, SleepMargin& margin) {
    const double wake = deadline - margin.margin;
    if (clockNow() < wake) {
        timespec ts{};
        const double whole = std::floor(wake);
        ts.tv_sec = static_cast<time_t>(whole);
        ts.tv_nsec = std::min(999999999L, static_cast<long>((wake - whole) * 1e9));
        // An absolute wake-up: a signal that cuts the sleep short just sleeps again.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
        margin.observe(clockNow() - wake);
    }
    while (clockNow() < deadline) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

}  // namespace kitpacing
