// The full pictures: backgrounds, status panel, title, wipe frames, game-over
// banner and the pause dimmer; and the lettering they and the contact sheet use.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "pixel_data.h"

// The glyph maps of the lettering file, looked up by name.
class Lettering {
public:
    explicit Lettering(const std::vector<PixelMap>& maps);
    // Text in the small capitals font ("glyph A 5 7" and so on) as an ink mask in
    // colour ink, scaled; unknown characters leave a blank.
    Canvas text(const std::string& s, int scale, Rgb ink) const;
    // The title logo's own big letters, "glyph logo-K ...", one after another.
    Canvas logo(const std::string& letters, Rgb ink) const;
    bool complete(const std::string& needed) const;  // every character has a glyph

private:
    const PixelMap* find(const std::string& name) const;
    std::vector<const PixelMap*> maps_;
};

// Ink pixels of mask get a border of the given thickness around them in colour c.
Canvas withOutline(const Canvas& mask, int thickness, Rgb c);

using NamedPicture = std::pair<std::string, Canvas>;  // file name under Image/

// All pictures but the tile sheets. sheets are the finished tile sheets (the title
// scene is built from their cells).
bool buildPictures(const std::vector<Canvas>& sheets, const Lettering& letters,
                   std::vector<NamedPicture>& out);
