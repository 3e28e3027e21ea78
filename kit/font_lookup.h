// Finding the font files for a face name (platform layer only).
#pragma once
#include <string>
#include <vector>

namespace kitfont {

struct FontFile {
    std::string path;    // the real file, symlinks resolved
    std::string family;  // the family the file itself must report; empty takes any
    int index = 0;       // face index inside a font collection
    int weight = 400;    // the file's own weight, 100..900
};

// A face that may stand in for the game's gothic: its family name and the files
// Debian installs it as, tried when fontconfig's cache does not list them.
struct Candidate {
    std::string family;
    std::vector<std::string> knownFiles;
};

// The stand-ins for the game's Windows face "ＭＳ ゴシック", best first: fixed-pitch
// Japanese gothics (Konatu Tohaba, then IPAGothic).
const std::vector<Candidate>& defaultCandidates();

// The candidates in use: the defaults unless replaced (tests replace them with
// files of their own). An empty list brings the defaults back.
const std::vector<Candidate>& candidates();
void setCandidates(std::vector<Candidate> list);

// The files to try for a face name (UTF-8) and a wanted weight (100..900), best
// first, each real file once:
//  1. the face itself, when fontconfig lists it and it is not the game's Windows
//     gothic (which no Linux machine has);
//  2. the candidates in order, each by its own file(s), the weight nearest first;
//  3. any other Japanese face fontconfig lists, fixed-pitch ones first;
//  4. whatever font fontconfig answers for the face, of any family, since any font
//     that draws the text beats invisible text.
// Answers are remembered, so asking again is cheap.
std::vector<FontFile> faceFiles(const char* face, int weight);

// Family names compare as fontconfig compares them: ignoring case and blanks.
bool sameFamily(const std::string& a, const std::string& b);

}  // namespace kitfont
