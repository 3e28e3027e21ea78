// Frame pacing decisions; kitPresent feeds them clock readings.
#include "kit/pacing.h"

#include <algorithm>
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

}  // namespace kitpacing
