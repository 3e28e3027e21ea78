// Fonts and text drawing over SDL_ttf, drawn into the software back buffer.
//
// Glyphs are rendered without anti-aliasing (one bit per pixel), so text stays as
// crisp as the rest of the pixel art when it is scaled up. An edged font gets a
// one-pixel black edge around every glyph, grown from the glyph mask itself.
// Rendered strings are kept in a small cache, so text drawn every frame costs a
// blit only.
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/font_lookup.h"
#include "kit/internal.h"
#include "kit/kit_text.h"
#include "kit/text_stats.h"

namespace {

constexpr int kMaxFonts = 40;
constexpr size_t kCacheLimit = 256;
constexpr int kDefaultSize = 16;
constexpr int kDefaultThickness = 4;  // weight 400, a regular face
constexpr int kBoldFromThickness = 6;
constexpr int kDebugFontSize = 16;
constexpr uint32_t kEdgeColour = 0xff000000u;

struct Font {
    TTF_Font* ttf = nullptr;
    bool edge = false;
};

bool g_ttfStarted = false;
kitinternal::HandleTable<Font> g_fonts;

// The debug print's own font; not one of the 40. Its cache key uses handle 0.
Font g_debugFont;
bool g_debugFontTried = false;
int g_debugLine = 0;

// Keyed by the font handle and the colour, then the text. The index looks at the
// keys held in the list's entries, which stay put as entries move.
struct CacheEntry {
    std::string key;
    kitinternal::Image image;
};
std::list<CacheEntry> g_cache;  // most recently used first
std::unordered_map<std::string_view, std::list<CacheEntry>::iterator> g_cacheIndex;
std::string g_lookupKey;  // reused, so a text found in the cache costs no allocation
int g_renderedStrings = 0;

bool startTtf() {
    if (!g_ttfStarted) g_ttfStarted = TTF_Init() == 0;
    return g_ttfStarted;
}

TTF_Font* openAtHeight(const kitfont::FontFile& file, int pixels) {
    // SDL_ttf opens fonts at 72 dpi, where a point is a pixel, so the point size is
    // the em square in pixels. The game's sizes are glyph heights: the height of a
    // line of text, ascent plus descent (TTF_FontHeight). For the Japanese gothics
    // the two are the same; for a face whose ascent and descent span more or less
    // than its em, the point size is scaled once so the line height comes out at
    // `pixels`.
    TTF_Font* ttf = TTF_OpenFontIndex(file.path.c_str(), pixels, file.index);
    if (!ttf) return nullptr;
    const int height = TTF_FontHeight(ttf);
    if (height > 0 && height != pixels) {
        const int points = std::max(1, static_cast<int>(std::lround(
                                           static_cast<double>(pixels) * pixels / height)));
        if (TTF_Font* scaled = TTF_OpenFontIndex(file.path.c_str(), points, file.index)) {
            TTF_CloseFont(ttf);
            ttf = scaled;
        }
    }
    return ttf;
}

// Why a file was passed over, or empty when it is a usable font of its family.
// The file must open, report the family it was chosen for, and draw a digit.
std::string checkFont(TTF_Font* ttf, const kitfont::FontFile& file) {
    const char* family = TTF_FontFaceFamilyName(ttf);
    if (!file.family.empty() && !(family && kitfont::sameFamily(family, file.family))) {
        return std::string("holds the face ") + (family ? family : "(unnamed)") + ", not " +
               file.family;
    }
    SDL_Surface* probe = TTF_RenderUTF8_Solid(ttf, "0", SDL_Color{255, 255, 255, 255});
    bool ink = false;
    if (probe && probe->format->BytesPerPixel == 1 && SDL_LockSurface(probe) == 0) {
        for (int y = 0; y < probe->h && !ink; ++y) {
            const auto* row = static_cast<const uint8_t*>(probe->pixels) + y * probe->pitch;
            for (int x = 0; x < probe->w && !ink; ++x) ink = row[x] != 0;
        }
        SDL_UnlockSurface(probe);
    }
    if (probe) SDL_FreeSurface(probe);
    return ink ? std::string() : std::string("draws no glyphs");
}

// One line on stderr for each font file passed over, the first time only.
void reportSkipped(const kitfont::FontFile& file, const std::string& why) {
    kitinternal::logOnce("font " + file.path + '\n' + file.family,
                         "font " + file.path + " " + why + "; trying the next face");
}

std::string openError(const kitfont::FontFile& file) {
    // SDL_ttf says only that it could not load the file; the system says why it
    // could not be read, when it could not.
    if (FILE* f = std::fopen(file.path.c_str(), "rb")) {
        std::fclose(f);
        return std::string("cannot be read as a font (") + TTF_GetError() + ")";
    }
    return std::string("cannot be opened (") + std::strerror(errno) + ")";
}

TTF_Font* openFont(const char* face, int size, int thickness, bool italic) {
    if (!startTtf()) {
        kitinternal::logOnce("no font library", std::string("no fonts: the font library did not "
                                                            "start (") + TTF_GetError() + ")");
        return nullptr;
    }
    if (size <= 0) size = kDefaultSize;
    if (thickness < 0) thickness = kDefaultThickness;
    const int weight = std::clamp(thickness * 100, 100, 900);
    for (const kitfont::FontFile& file : kitfont::faceFiles(face, weight)) {
        TTF_Font* ttf = openAtHeight(file, size);
        const std::string why = ttf ? checkFont(ttf, file) : openError(file);
        if (!why.empty()) {
            if (ttf) TTF_CloseFont(ttf);
            reportSkipped(file, why);
            continue;
        }
        int style = TTF_STYLE_NORMAL;
        // A face that has no bold weight of its own is emboldened by the renderer.
        if (thickness >= kBoldFromThickness && file.weight < 600) style |= TTF_STYLE_BOLD;
        if (italic) style |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(ttf, style);
        TTF_SetFontHinting(ttf, TTF_HINTING_MONO);
        return ttf;
    }
    kitinternal::logOnce("no font", std::string("no font for the face \"") + (face ? face : "") +
                                        "\": no usable font file; texts drawn with it stay invisible");
    return nullptr;
}

const Font* debugFont() {
    if (!g_debugFontTried) {
        g_debugFontTried = true;
        g_debugFont.ttf = openFont(nullptr, kDebugFontSize, kDefaultThickness, false);
    }
    return g_debugFont.ttf ? &g_debugFont : nullptr;
}

// Turns a string into a picture: fill pixels in the colour, edge pixels black, the
// rest fully transparent. An empty string gives an empty picture.
kitinternal::Image render(const Font& font, const std::string& text, uint32_t colour) {
    kitinternal::Image image;
    if (text.empty()) return image;
    SDL_Surface* surface =
        TTF_RenderUTF8_Solid(font.ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return image;
    ++g_renderedStrings;
    if (surface->format->BytesPerPixel != 1 || SDL_LockSurface(surface) != 0) {
        SDL_FreeSurface(surface);
        return image;
    }
    const int border = font.edge ? 1 : 0;
    const int w = surface->w + 2 * border;
    const int h = surface->h + 2 * border;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w) * h, 0u);
    const uint32_t fill = 0xff000000u | (colour & 0x00ffffffu);
    // Solid rendering: palette index 0 is the background, anything else is ink.
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            if (row[x] != 0) image.pixels[static_cast<size_t>(y + border) * w + x + border] = fill;
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);

    if (font.edge) {
        // Every transparent pixel that touches ink, sideways or diagonally, turns black.
        std::vector<uint32_t> out = image.pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (image.pixels[static_cast<size_t>(y) * w + x] != 0) continue;
                bool touches = false;
                for (int dy = -1; dy <= 1 && !touches; ++dy) {
                    for (int dx = -1; dx <= 1 && !touches; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        touches = nx >= 0 && ny >= 0 && nx < w && ny < h &&
                                  image.pixels[static_cast<size_t>(ny) * w + nx] == fill;
                    }
                }
                if (touches) out[static_cast<size_t>(y) * w + x] = kEdgeColour;
            }
        }
        image.pixels = std::move(out);
    }
    return image;
}

const kitinternal::Image& cachedPicture(int handle, const Font& font, const std::string& text,
                                        uint32_t colour) {
    std::string& key = g_lookupKey;
    key.assign(reinterpret_cast<const char*>(&handle), sizeof handle);
    key.append(reinterpret_cast<const char*>(&colour), sizeof colour);
    key += text;
    auto found = g_cacheIndex.find(key);
    if (found != g_cacheIndex.end()) {
        g_cache.splice(g_cache.begin(), g_cache, found->second);
        return found->second->image;
    }
    g_cache.push_front(CacheEntry{key, render(font, text, colour)});
    g_cacheIndex.emplace(g_cache.front().key, g_cache.begin());
    if (g_cache.size() > kCacheLimit) {
        g_cacheIndex.erase(g_cache.back().key);
        g_cache.pop_back();
    }
    return g_cache.front().image;
}

std::string format(const char* fmt, va_list args) {
    char small[256];
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string text;
    if (n < 0) {
        va_end(again);
        return text;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        text.assign(small, static_cast<size_t>(n));
    } else {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, again);
        text.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return text;
}

void draw(int handle, const Font& font, double x, double y, double scaleX, double scaleY,
          uint32_t colour, const std::string& text) {
    if (text.empty()) return;
    // An empty picture, a bad scale or no back buffer draws nothing (blitScaled).
    kitinternal::blitScaled(cachedPicture(handle, font, text, colour), x, y, scaleX, scaleY,
                            true, false);
}

void closeFont(Font& font) {
    if (font.ttf) TTF_CloseFont(font.ttf);
    font.ttf = nullptr;
}

}  // namespace

int CreateFontToHandle(const char* face, int size, int thickness, int fontType, int /*charSet*/,
                       int /*edgeSize*/, int italic, int handle) {
    // Only new handles are made; the edge is always one pixel wide and the
    // character set is always Unicode (texts are UTF-8).
    if (handle != -1) return -1;
    if (g_fonts.live() >= kMaxFonts) return -1;
    TTF_Font* ttf = openFont(face, size, thickness, italic != 0);
    if (!ttf) return -1;
    return g_fonts.add(Font{ttf, fontType == KIT_FONT_EDGE});
}

int kitDrawFormatTextScaled(int x, int y, double scaleX, double scaleY, unsigned int colour,
                            int fontHandle, const char* fmt, ...) {
    const Font* font = g_fonts.find(fontHandle);
    if (!font || !fmt) return -1;
    va_list args;
    va_start(args, fmt);
    const std::string text = format(fmt, args);
    va_end(args);
    draw(fontHandle, *font, x, y, scaleX, scaleY, colour, text);
    return 0;
}

int kitDebugPrintf(const char* fmt, ...) {
    const Font* font = debugFont();
    if (!font || !fmt) return -1;
    va_list args;
    va_start(args, fmt);
    const std::string text = format(fmt, args);
    va_end(args);
    const int line = g_debugLine++;
    draw(0, *font, 0, static_cast<double>(line) * TTF_FontLineSkip(font->ttf), 1.0, 1.0,
         0xffffffffu, text);
    return 0;
}

namespace kitinternal {

bool textInit() {
    // A failure here only leaves every font invalid: the game runs on without text.
    startTtf();
    g_debugLine = 0;
    return true;
}

void textEnd() {
    g_fonts.forEach(closeFont);
    g_fonts.clear();
    closeFont(g_debugFont);
    g_debugFontTried = false;
    g_cache.clear();
    g_cacheIndex.clear();
    g_debugLine = 0;
    if (g_ttfStarted) TTF_Quit();
    g_ttfStarted = false;
}

int liveFontCount() { return g_fonts.live(); }

void textFrameTick() { g_debugLine = 0; }

}  // namespace kitinternal

namespace kittext {
int renderedStrings() { return g_renderedStrings; }
int cachedStrings() { return static_cast<int>(g_cache.size()); }
std::string fontFamily(int handle) {
    const Font* font = g_fonts.find(handle);
    const char* family = font ? TTF_FontFaceFamilyName(font->ttf) : nullptr;
    return family ? family : "";
}
}  // namespace kittext
