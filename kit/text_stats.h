// Counters of the text drawing, for tests and benchmarks of the platform layer.
#pragma once

namespace kittext {

// Strings turned into pictures so far (drawing a cached string adds nothing).
int renderedStrings();

// Rendered strings currently held in the cache.
int cachedStrings();

}  // namespace kittext
