// The readable art data: text pixel maps with a palette legend, and the colour
// tables of the eight stage looks.
//
// A map file holds palette lines and maps:
//
//   palette                  starts a legend (it adds to and overrides the last one)
//   K #1c1424                a symbol and its colour
//   a @wallLight             a symbol that takes the named colour of the look
//   . clear                  a transparent symbol
//   cell 241 standing        a 16x16 map for sheet cell 241 (all looks), 16 rows follow
//   cell 156 look 3 lantern  the same, only for look 3 (it wins over the all-looks map)
//   glyph K 12 14            a map of any size (lettering), 14 rows of 12 follow
//
// '#' starts a comment outside the rows.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "canvas.h"

struct PaletteEntry {
    enum Kind { Clear, Fixed, LookColour } kind = Clear;
    Rgb rgb;
    std::string name;  // for LookColour
};

struct PixelMap {
    std::string file;  // where it came from, for messages
    int line = 0;
    int cell = -1;     // sheet cell, or -1 for a glyph
    int look = -1;     // -1: every look
    std::string name;  // glyph name or the cell's note
    int w = 0, h = 0;
    std::vector<std::string> rows;
    std::map<char, PaletteEntry> palette;
};

struct Look {
    int index = 0;
    std::string sheet;      // tile sheet file name, e.g. "Pattern.png"
    std::string material;   // wall material drawn by code
    std::map<std::string, Rgb> colours;
};

// Both loaders print the file and line of the first fault and return false.
bool loadPixelMaps(const std::string& path, std::vector<PixelMap>& out);
bool loadLooks(const std::string& path, std::vector<Look>& out);

// Paints a map at (x, y). Look colours come from look (may be null for maps that
// use none). Returns false (with a message) on an unknown symbol or colour name.
bool paintMap(Canvas& dst, int x, int y, const PixelMap& map, const Look* look);
// A glyph map as its own canvas, or an empty canvas on error.
Canvas mapCanvas(const PixelMap& map, const Look* look);
