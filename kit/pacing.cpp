// Placeholder pacing.
#include "kit/pacing.h"
namespace kitpacing {
bool useVsync(double, const double*, int) { return false; }
double waitAfterPresent(Pacer&, double, double) { return 0.0; }
}  // namespace kitpacing
