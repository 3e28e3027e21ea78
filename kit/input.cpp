// Placeholder input: nothing held.
#include "kit/kit_input.h"
int kitGetPad1(void) { return 0; }
