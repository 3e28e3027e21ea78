// Face names to font files through fontconfig.
//
// The game's texts want a fixed-pitch Japanese gothic. The first choice is
// Konatu Tohaba (fonts-konatu), whose small monochrome glyphs stay clear at the
// 10-pixel status texts: round zeros, capitals that do not run together. IPAGothic
// (fonts-ipafont-gothic) comes next. Their proportional siblings (Konatu,
// IPAPGothic) would break the game's column layouts, so families are matched
// exactly, never through fontconfig's "nearest font" answers.
//
// A family is found through the files fontconfig lists for it, symlinks resolved,
// and the caller checks the family that the opened file reports itself: a link
// such as Debian's fonts-japanese-gothic.ttf can point at another face than the
// one fontconfig's cache remembers for it.
#include "kit/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/internal.h"

namespace kitfont {

namespace {

// Names under which the game (written on Windows) asks for its gothic face.
const char* const kWindowsGothicNames[] = {"ＭＳ ゴシック", "MS Gothic"};

struct Listed {
    FontFile file;
    bool fixedPitch = false;
};

std::vector<Candidate> g_override;
std::map<std::pair<std::string, int>, std::vector<FontFile>> g_answers;

// Lower case without blanks.
std::string familyKey(const std::string& name) {
    std::string key;
    for (char c : name) {
        if (c == ' ' || c == '\t') continue;
        key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

bool isWindowsGothic(const char* face) {
    for (const char* name : kWindowsGothicNames) {
        if (sameFamily(face, name)) return true;
    }
    return false;
}

bool fontconfigReady() {
    // fontconfig loses a few hundred bytes of its own while it reads its
    // configuration, in functions that carry no name a suppression could match.
    // Only that start-up is kept out of the leak check: what it hands us later
    // (patterns, font sets) stays checked.
    static const bool ready = [] {
        const kitinternal::LeakCheckPause pause;
        return FcInit() == FcTrue;
    }();
    return ready;
}

// The file behind a path, symlinks resolved; empty when there is none.
std::string realFile(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    if (ec || !std::filesystem::is_regular_file(real, ec)) return {};
    return real.string();
}

// Every upright font fontconfig lists for the pattern (which this takes over).
std::vector<Listed> listFonts(FcPattern* pattern) {
    std::vector<Listed> out;
    if (!pattern) return out;
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, FC_SLANT,
                                            FC_SPACING, static_cast<char*>(nullptr));
    FcFontSet* set = objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    if (objects) FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set) return out;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* text = nullptr;
        int value = 0;
        if (FcPatternGetInteger(font, FC_SLANT, 0, &value) == FcResultMatch &&
            value != FC_SLANT_ROMAN) {
            continue;
        }
        Listed listed;
        if (FcPatternGetString(font, FC_FILE, 0, &text) != FcResultMatch) continue;
        listed.file.path = reinterpret_cast<const char*>(text);
        if (FcPatternGetString(font, FC_FAMILY, 0, &text) == FcResultMatch) {
            listed.file.family = reinterpret_cast<const char*>(text);
        }
        if (FcPatternGetInteger(font, FC_INDEX, 0, &value) == FcResultMatch) {
            listed.file.index = value;
        }
        if (FcPatternGetInteger(font, FC_WEIGHT, 0, &value) == FcResultMatch) {
            listed.file.weight = FcWeightToOpenType(value);
        }
        listed.fixedPitch = FcPatternGetInteger(font, FC_SPACING, 0, &value) == FcResultMatch &&
                            value >= FC_DUAL;
        out.push_back(std::move(listed));
    }
    FcFontSetDestroy(set);
    return out;
}

std::vector<Listed> filesOfFamily(const std::string& family) {
    if (!fontconfigReady()) return {};
    FcPattern* pattern = FcPatternCreate();
    if (pattern) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    return listFonts(pattern);
}

std::vector<Listed> japaneseFiles() {
    if (!fontconfigReady()) return {};
    FcPattern* pattern = FcPatternCreate();
    if (pattern) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    return listFonts(pattern);
}

// fontconfig's own answer for a face: some font, of whatever family.
FontFile anyFont(const char* face) {
    FontFile file;
    if (!fontconfigReady()) return file;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return file;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return file;
    FcChar8* text = nullptr;
    int value = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) {
        file.path = reinterpret_cast<const char*>(text);
    }
    if (FcPatternGetInteger(match, FC_INDEX, 0, &value) == FcResultMatch) file.index = value;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &value) == FcResultMatch) {
        file.weight = FcWeightToOpenType(value);
    }
    FcPatternDestroy(match);
    return file;
}

// Collects the answer: real files only, each (file, face index, family) once.
class FileList {
public:
    void add(FontFile file) {
        file.path = realFile(file.path);
        if (file.path.empty()) return;
        if (!seen_.insert({file.path, file.index, familyKey(file.family)}).second) return;
        files_.push_back(std::move(file));
    }
    std::vector<FontFile> take() { return std::move(files_); }

private:
    std::set<std::tuple<std::string, int, std::string>> seen_;
    std::vector<FontFile> files_;
};

// A family's files, the weight nearest the wanted one first.
void addFamily(FileList& list, const std::string& family, int weight,
               const std::vector<std::string>& knownFiles) {
    std::vector<Listed> listed = filesOfFamily(family);
    std::stable_sort(listed.begin(), listed.end(), [weight](const Listed& a, const Listed& b) {
        const int da = std::abs(a.file.weight - weight), db = std::abs(b.file.weight - weight);
        return da != db ? da < db : a.file.path < b.file.path;
    });
    // Each must report the family fontconfig lists first for it, its own spelling of
    // the name asked for (or the English name of a face asked for in Japanese).
    for (Listed& l : listed) {
        if (l.file.family.empty()) l.file.family = family;
        list.add(std::move(l.file));
    }
    for (const std::string& path : knownFiles) {
        FontFile file;
        file.path = path;
        file.family = family;
        list.add(std::move(file));
    }
}

std::vector<FontFile> lookUp(const char* face, int weight) {
    FileList list;
    const bool asksForGothic = !face || !*face || isWindowsGothic(face);
    if (!asksForGothic) addFamily(list, face, weight, {});
    for (const Candidate& c : candidates()) addFamily(list, c.family, weight, c.knownFiles);

    std::vector<Listed> japanese = japaneseFiles();
    std::stable_sort(japanese.begin(), japanese.end(), [weight](const Listed& a, const Listed& b) {
        if (a.fixedPitch != b.fixedPitch) return a.fixedPitch;
        if (a.file.family != b.file.family) return a.file.family < b.file.family;
        const int da = std::abs(a.file.weight - weight), db = std::abs(b.file.weight - weight);
        return da != db ? da < db : a.file.path < b.file.path;
    });
    for (Listed& l : japanese) list.add(std::move(l.file));

    list.add(anyFont(asksForGothic ? "monospace" : face));
    return list.take();
}

}  // namespace

bool sameFamily(const std::string& a, const std::string& b) { return familyKey(a) == familyKey(b); }

const std::vector<Candidate>& defaultCandidates() {
    static const std::vector<Candidate> list = {
        {"Konatu Tohaba", {"/usr/share/fonts/truetype/konatu/KonatuTohaba.ttf"}},
        {"IPAGothic", {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"}},
    };
    return list;
}

const std::vector<Candidate>& candidates() {
    return g_override.empty() ? defaultCandidates() : g_override;
}

void setCandidates(std::vector<Candidate> list) {
    g_override = std::move(list);
    g_answers.clear();
}

std::vector<FontFile> faceFiles(const char* face, int weight) {
    auto key = std::make_pair(std::string(face ? face : ""), weight);
    auto found = g_answers.find(key);
    if (found != g_answers.end()) return found->second;
    std::vector<FontFile> files = lookUp(face, weight);
    g_answers.emplace(std::move(key), files);
    return files;
}

}  // namespace kitfont
