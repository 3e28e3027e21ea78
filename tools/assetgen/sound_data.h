// The readable sound data: tunes (music and jingles) as note patterns, and the
// sound effects as lists of tones. Both are rendered by the synthesizer.
//
// A tune file (*.tune):
//
//   file BGM/Grass                  output, under Sound/, without ".wav"
//   tempo 150                       beats a minute
//   steps 4                         steps a beat
//   voice lead square duty=0.25 vol=0.2 attack=0.005 decay=0.1 sustain=0.5 release=0.03
//   voice bass triangle vol=0.4
//   voice beat drums vol=0.3        drums: k kick, s snare, h closed hat, o open hat
//   pattern A
//   lead | G4 - B4 - D5 - . . |     one token a step: a note, '-' holds, '.' rests
//   bass | G2 . . . D3 . . . |      ('|' is only for the eye; lines of one voice join)
//   order A B A@5 B                 the song; @n transposes the pitched voices
//
// Music (a file under BGM/) is played looping: its file is exactly the length of
// its steps, and whatever rings on past the last step (a drum's tail) is mixed in
// at the start, where it sounds when the loop comes round. A jingle (any other
// file) is played once and keeps its tail.
//
// An effects file: "effect NAME" starts an effect (Sound/SE/NAME.wav), each
// following "tone WAVE key=value ..." line adds a tone (keys: at len from to vol
// duty attack decay sustain release vibrato=DEPTH:RATE[:DELAY] arp=0,4,7
// arpstep slide=lin|exp).
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "synth.h"

struct TuneVoice {
    std::string name;
    bool drums = false;
    Tone base;
};

struct TunePattern {
    std::map<std::string, std::vector<std::string>> steps;  // voice -> tokens
    int length = 0;
};

struct Tune {
    std::string file;  // output under Sound/, without ".wav"
    double tempo = 120, stepsPerBeat = 4;
    std::vector<TuneVoice> voices;
    std::map<std::string, TunePattern> patterns;
    std::vector<std::pair<std::string, int>> order;  // pattern, transposition
};

// Reads a tune file; false (with a message naming the file and line) on a fault.
bool loadTune(const std::string& path, Tune& tune);
// The first sample of a step; stepSample(tune, tuneSteps(tune)) is the length of
// the whole grid.
long stepSample(const Tune& tune, long step);
long tuneSteps(const Tune& tune);
// Music plays looping; a jingle once.
bool tuneLoops(const Tune& tune);

// Each renders every sound of its source into outDir/Sound/...; false (with a
// message naming the file and line) on a fault in the data or on a write error.
bool renderTune(const std::string& path, const std::string& soundDir);
bool renderEffects(const std::string& path, const std::string& soundDir);
