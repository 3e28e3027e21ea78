// Writes a canvas as an 8-bit RGBA PNG with fixed settings, so that the same
// picture always gives the same bytes.
#pragma once
#include <string>

#include "canvas.h"

bool writePng(const std::string& path, const Canvas& canvas);
