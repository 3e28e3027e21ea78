// Face names to font files through fontconfig.
//
// fontconfig always answers with some font, whatever is asked, so every answer is
// checked against the family that was asked for. The game's texts want a fixed-pitch
// Japanese gothic; on Debian that is IPAGothic (fonts-ipafont-gothic). Its sibling
// IPAPGothic is proportional and would break the game's column layouts.
#include "kit/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kitfont {

const char* const kFallbackFamily = "IPAGothic";

namespace {

// Where Debian puts IPAGothic, for a fontconfig whose cache does not know it.
const char* const kFallbackFiles[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};

// Names under which the game (written on Windows) asks for its gothic face.
const char* const kWindowsGothicNames[] = {"ＭＳ ゴシック", "MS Gothic"};

struct Match {
    FontFile file;
    std::vector<std::string> families;
};

// Family names compare as fontconfig compares them: ignoring case and blanks.
std::string familyKey(const char* name) {
    std::string key;
    for (const char* c = name; *c; ++c) {
        if (*c == ' ' || *c == '\t') continue;
        key += (*c >= 'A' && *c <= 'Z') ? static_cast<char>(*c - 'A' + 'a') : *c;
    }
    return key;
}

bool sameFamily(const std::string& a, const char* b) {
    return familyKey(a.c_str()) == familyKey(b);
}

bool fontconfigMatch(const char* family, int weight, Match& out) {
    static const bool ready = FcInit() == FcTrue;
    if (!ready) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;

    FcChar8* text = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) {
        out.file.path = reinterpret_cast<const char*>(text);
    }
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &text) == FcResultMatch; ++i) {
        out.families.emplace_back(reinterpret_cast<const char*>(text));
    }
    if (!out.families.empty()) out.file.family = out.families.front();
    int value = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &value) == FcResultMatch) out.file.index = value;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &value) == FcResultMatch) {
        out.file.weight = FcWeightToOpenType(value);
    }
    FcPatternDestroy(match);
    return !out.file.path.empty();
}

// True when the match is of the family asked for; its name is then taken as
// fontconfig spells it.
bool answersFamily(Match& match, const char* family) {
    for (const auto& name : match.families) {
        if (sameFamily(name, family)) {
            match.file.family = name;
            return true;
        }
    }
    return false;
}

bool isWindowsGothic(const char* face) {
    for (const char* name : kWindowsGothicNames) {
        if (sameFamily(face, name)) return true;
    }
    return false;
}

bool fileExists(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

FontFile resolveUncached(const char* face, int weight) {
    const char* family = face;
    if (!family || !*family || isWindowsGothic(family)) family = kFallbackFamily;

    Match asked;
    if (fontconfigMatch(family, weight, asked) && answersFamily(asked, family)) {
        return asked.file;
    }
    Match fallback;
    if (fontconfigMatch(kFallbackFamily, weight, fallback) &&
        answersFamily(fallback, kFallbackFamily)) {
        return fallback.file;
    }
    for (const char* path : kFallbackFiles) {
        if (fileExists(path)) {
            FontFile file;
            file.path = path;
            file.family = kFallbackFamily;
            return file;
        }
    }
    // No gothic anywhere: any font that draws the text beats invisible text.
    if (!asked.file.path.empty()) return asked.file;
    return fallback.file;
}

}  // namespace

FontFile resolveFace(const char* face, int weight) {
    static std::map<std::pair<std::string, int>, FontFile> answers;
    auto key = std::make_pair(std::string(face ? face : ""), weight);
    auto found = answers.find(key);
    if (found != answers.end()) return found->second;
    FontFile file = resolveUncached(face, weight);
    answers.emplace(std::move(key), file);
    return file;
}

}  // namespace kitfont
