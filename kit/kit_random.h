// Random numbers, seeded from the clock at start-up.
#pragma once

// A uniform integer from 0 to maxInclusive (0 when maxInclusive <= 0).
int kitRandom(int maxInclusive);
