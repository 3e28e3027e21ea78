// Small files written safely.
#pragma once
#include <cstddef>

// Replaces the file at path with exactly these bytes, or leaves it exactly as it
// was: the bytes go to a new file beside it, which is flushed to disk and then
// renamed over the old one. Returns 0 on success, -1 on any failure.
int kitWriteFileReplacing(const char* path, const unsigned char* bytes, size_t count);
