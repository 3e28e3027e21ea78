// Counters of the text drawing and the faces opened, for tests and benchmarks of the
// platform layer.
#pragma once
#include <string>

namespace kittext {

// Strings turned into pictures so far (drawing a cached string adds nothing).
int renderedStrings();

// Rendered strings currently held in the cache.
int cachedStrings();

// The family that the font file behind a font handle reports; empty for an
// invalid handle.
std::string fontFamily(int handle);

}  // namespace kittext
