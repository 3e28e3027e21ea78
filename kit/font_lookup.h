// Finding the font file for a face name (platform layer only).
#pragma once
#include <string>

namespace kitfont {

struct FontFile {
    std::string path;    // empty when nothing usable was found
    std::string family;  // the family of that file, as fontconfig names it
    int index = 0;       // face index inside a font collection
    int weight = 400;    // the file's own weight, 100..900
};

// The face every text falls back to: a fixed-pitch Japanese gothic.
extern const char* const kFallbackFamily;

// Resolves a face name (UTF-8) and a wanted weight (100..900) to a font file.
// The game's Windows face "ＭＳ ゴシック", and any face that is not installed, resolve
// to the fallback family. Answers are remembered, so asking again is cheap.
FontFile resolveFace(const char* face, int weight);

}  // namespace kitfont
