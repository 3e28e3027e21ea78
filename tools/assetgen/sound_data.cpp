/*
 * Turns text descriptions of tunes and sound effects into WAV files using the synth's Tone, Mixer
 * and WAV writer. loadTune parses a tune into voices, named patterns of per-voice step tokens, and
 * an order of patterns. renderTune flattens each voice over that order, turns notes, holds and
 * drum hits into tones at step-aligned sample positions, and then mixes and writes them.
 * renderEffects reads a file of effects, each made of tone lines, and writes each one as
 * SE/NAME.wav when the next effect starts or the file ends. finishAndWrite applies levels that
 * differ between looping music and one-shot sounds.
 */
#include "sound_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "synth.h"

namespace {

bool fail(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    return false;
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        // Unlike the art loader, any '#' word ends the line here; "|" bar markers are dropped, so
        // they never count as steps.
        if (w[0] == '#') break;
        if (w == "|") continue;
        out.push_back(w);
    }
    return out;
}

// Accepts any strtod number but rejects empty text and trailing text such as "0.5s".
bool toDouble(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0';
}

// Applies one key=value setting to a tone; false when the key or value is bad.
bool setToneKey(Tone& t, const std::string& kv, std::string& err) {
    size_t eq = kv.find('=');
    if (eq == std::string::npos) {
        err = "expected key=value, got '" + kv + "'";
        return false;
    }
    std::string k = kv.substr(0, eq), v = kv.substr(eq + 1);
    double d = 0;
    // "from" sets both ends so that a single pitch stays steady; order matters, so "to=C5 from=A4"
    // ends up as a steady A4.
    if (k == "from" || k == "to") {
        if (!noteToHz(v, d)) { err = "bad pitch '" + v + "'"; return false; }
        (k == "from" ? t.freqFrom : t.freqTo) = d;
        if (k == "from") t.freqTo = d;  // a later "to" makes it a slide
        return true;
    }
    if (k == "slide") {
        if (v != "lin" && v != "exp") { err = "slide is lin or exp"; return false; }
        t.expSlide = v == "exp";
        return true;
    }
    if (k == "vibrato") {
        double depth = 0, rate = 0, delay = 0;
        // At least depth and rate must parse; an omitted delay stays 0, so "vibrato=3:6" gives
        // depth 3, rate 6 and delay 0.
        if (std::sscanf(v.c_str(), "%lf:%lf:%lf", &depth, &rate, &delay) < 2) {
            err = "vibrato is DEPTH:RATE[:DELAY]";
            return false;
        }
        t.vibratoDepth = depth;
        t.vibratoRate = rate;
        t.vibratoDelay = delay;
        return true;
    }
    if (k == "arp") {
        // Replaces any earlier arpeggio; parts go through atoi, so "arp=0,4,7" gives {0,4,7} and a
        // non-number part gives 0.
        t.arpeggio.clear();
        std::istringstream in(v);
        std::string part;
        while (std::getline(in, part, ',')) t.arpeggio.push_back(std::atoi(part.c_str()));
        return true;
    }
    // The value is checked before the key, so "foo=x" reports a bad number rather than an unknown
    // key.
    if (!toDouble(v, d)) { err = "bad number '" + v + "'"; return false; }
    if (k == "at") t.start = d;
    else if (k == "len") t.length = d;
    else if (k == "vol") t.volume = d;
    else if (k == "duty") t.duty = d;
    else if (k == "attack") t.attack = d;
    else if (k == "decay") t.decay = d;
    else if (k == "sustain") t.sustain = d;
    else if (k == "release") t.release = d;
    else if (k == "arpstep") t.arpeggioStep = d;
    else { err = "unknown key '" + k + "'"; return false; }
    return true;
}

bool parseWave(const std::string& s, Wave& w) {
    if (s == "square") w = Wave::Square;
    else if (s == "triangle") w = Wave::Triangle;
    else if (s == "noise") w = Wave::Noise;
    else if (s == "metal") w = Wave::Metal;
    else return false;
    return true;
}

// The drum kit: each hit is one or two tones at the step's start, in this order.
struct DrumTone {
    char hit;  // k kick, s snare, h closed hat, o open hat
    Wave wave;
    double freqFrom, freqTo, length, attack, decay, release;
    double volume;  // times the drum voice's volume
};

// One letter can match several entries: 's' adds a triangle body and then a noise burst, while the
// other letters add one tone each.
constexpr DrumTone kDrumKit[] = {
    {'k', Wave::Triangle, 160, 45, 0.14, 0.001, 0.06, 0.02, 1.6},
    {'s', Wave::Triangle, 220, 140, 0.08, 0.003, 0.03, 0.01, 0.8},  // the snare's body
    {'s', Wave::Noise, 9000, 9000, 0.13, 0.001, 0.04, 0.03, 0.7},
    {'h', Wave::Noise, 16000, 16000, 0.035, 0.001, 0.012, 0.01, 0.35},
    {'o', Wave::Metal, 14000, 14000, 0.16, 0.001, 0.06, 0.04, 0.25},
};

// Adds the tones of one hit; false for a letter that is no drum.
bool addDrum(Mixer& mix, char hit, long at, double vol) {
    bool known = false;
    // The whole kit is scanned, so every entry for the letter is added in table order; the length
    // in samples is the length in seconds times kSampleRate, rounded.
    for (const DrumTone& d : kDrumKit) {
        if (d.hit != hit) continue;
        Tone t;
        t.startSample = at;
        t.wave = d.wave;
        t.freqFrom = d.freqFrom;
        t.freqTo = d.freqTo;
        t.length = d.length;
        t.lengthSamples = std::lround(d.length * kSampleRate);
        t.attack = d.attack;
        t.decay = d.decay;
        t.sustain = 0.0;
        t.release = d.release;
        t.volume = vol * d.volume;
        mix.add(t);
        known = true;
    }
    return known;
}

// Levels. Every track plays at one loudness, under the effects; the music's
// peaks are held low enough that the loudest effect over the loudest passage of
// any track stays below full scale. The effects and jingles keep the balance of
// their data's volumes among themselves.
constexpr double kMusicPeak = 0.45;   // -6.9 dBFS
constexpr double kMusicRms = 0.10;    // -20 dBFS
constexpr double kEffectGain = 0.75;
constexpr double kEffectPeak = 0.5;   // -6 dBFS
// 0.45 + 0.5 = 0.95, so the current values meet the bound exactly.
static_assert(kMusicPeak + kEffectPeak <= 0.95, "an effect over the music would clip");

// Music (a loop) or an effect or jingle (played once).
bool finishAndWrite(Mixer& mix, bool music, const std::string& soundDir, const std::string& name,
                    const std::string& file, int line) {
    // Music gets gain 1 with both peak and RMS caps and is treated as looped; other sounds are
    // scaled by 0.75, capped at peak 0.5 and given 0.0 for the RMS cap.
    if (music)
        mix.finish({.gain = 1.0, .maxPeak = kMusicPeak, .maxRms = kMusicRms, .looped = true});
    else
        mix.finish({.gain = kEffectGain, .maxPeak = kEffectPeak, .maxRms = 0.0, .looped = false});
    // The name may carry a folder such as "SE/" or "BGM/"; ".wav" is appended.
    std::string out = soundDir + "/" + name + ".wav";
    if (!writeWav(out, mix.samples())) return fail(file, line, "cannot write " + out);
    return true;
}

}  // namespace

bool loadTune(const std::string& path, Tune& tune) {
    std::ifstream in(path);
    if (!in) return fail(path, 0, "cannot open");
    // Resets the output so nothing from an earlier load survives.
    tune = Tune();
    std::string current;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        std::vector<std::string> w = words(text);
        if (w.empty()) continue;
        // The tempo and steps branches do their work inside the condition; a malformed "tempo"
        // line falls through to the last branch and fails there as an unknown line.
        if (w[0] == "file" && w.size() == 2) tune.file = w[1];
        else if (w[0] == "tempo" && w.size() == 2 && toDouble(w[1], tune.tempo) && tune.tempo > 0) {
        } else if (w[0] == "steps" && w.size() == 2 && toDouble(w[1], tune.stepsPerBeat) &&
                   tune.stepsPerBeat > 0) {
        } else if (w[0] == "voice" && w.size() >= 3) {
            TuneVoice v;
            v.name = w[1];
            // A drums voice plays hit letters; any other voice needs a wave, and its key=value
            // words set the voice's base tone.
            if (w[2] == "drums") v.drums = true;
            else if (!parseWave(w[2], v.base.wave)) return fail(path, lineNo, "unknown wave " + w[2]);
            for (size_t i = 3; i < w.size(); ++i) {
                std::string err;
                if (!setToneKey(v.base, w[i], err)) return fail(path, lineNo, err);
            }
            tune.voices.push_back(v);
        } else if (w[0] == "pattern" && w.size() == 2) {
            current = w[1];
            // Naming a pattern creates it, even empty, so that a later order line can find it and
            // following voice lines fill it.
            tune.patterns[current];
        } else if (w[0] == "order") {
            for (size_t i = 1; i < w.size(); ++i) {
                std::string name = w[i];
                int shift = 0;
                // "verse@-12" plays verse with -12 added to every note number; a suffix that is
                // not a number gives a shift of 0.
                size_t at = name.find('@');
                if (at != std::string::npos) {
                    shift = std::atoi(name.c_str() + at + 1);
                    name = name.substr(0, at);
                }
                // An order line can only name patterns declared above it.
                if (!tune.patterns.count(name)) return fail(path, lineNo, "no pattern " + name);
                tune.order.emplace_back(name, shift);
            }
        } else {
            // Any other line is a step row, so its voice must be declared earlier and a pattern
            // must already be started.
            bool known = false;
            for (const TuneVoice& v : tune.voices) known = known || v.name == w[0];
            if (!known || current.empty()) return fail(path, lineNo, "unknown line '" + w[0] + "'");
            auto& toks = tune.patterns[current].steps[w[0]];
            // Repeated lines for one voice in one pattern append, so a long row can be split over
            // several lines.
            toks.insert(toks.end(), w.begin() + 1, w.end());
        }
    }
    if (tune.file.empty() || tune.order.empty() || tune.voices.empty())
        return fail(path, lineNo, "a tune needs file, voices, patterns and an order");
    for (auto& [name, p] : tune.patterns) {
        // -1 marks "no voice seen yet"; every voice present in the pattern must have the same
        // number of steps, and voices absent from it are not counted.
        p.length = -1;
        for (auto& [voice, toks] : p.steps) {
            if (p.length >= 0 && int(toks.size()) != p.length)
                return fail(path, 0, "pattern " + name + ": voice " + voice + " has " +
                                         std::to_string(toks.size()) + " steps, others " +
                                         std::to_string(p.length));
            p.length = int(toks.size());
        }
        if (p.length <= 0) return fail(path, 0, "pattern " + name + " is empty");
    }
    return true;
}

long stepSample(const Tune& tune, long step) {
    // For example, tempo 120 with 4 steps per beat gives 0.125 s per step, so step 8 starts at 1 s
    // × kSampleRate; each position is rounded from zero, so rounding does not add up across steps.
    const double stepSec = 60.0 / tune.tempo / tune.stepsPerBeat;
    return std::lround(double(step) * stepSec * kSampleRate);
}

long tuneSteps(const Tune& tune) {
    long total = 0;
    // Patterns repeated in the order are counted every time they appear.
    for (const auto& o : tune.order) total += tune.patterns.at(o.first).length;
    return total;
}

// Only files whose name starts with "BGM/" loop; rfind at position 0 is a prefix test.
bool tuneLoops(const Tune& tune) { return tune.file.rfind("BGM/", 0) == 0; }

bool renderTune(const std::string& path, const std::string& soundDir) {
    Tune tune;
    if (!loadTune(path, tune)) return false;
    auto sampleAt = [&](long step) { return stepSample(tune, step); };
    // grid is the sample position just after the last step; it sets the mixer length and, for
    // loops, the loop point.
    const long grid = sampleAt(tuneSteps(tune));
    Mixer mix(grid);

    for (const TuneVoice& v : tune.voices) {
        // Flatten the voice over the whole song, then turn runs into notes.
        std::vector<std::string> seq;
        std::vector<int> shifts;
        for (auto& [name, shift] : tune.order) {
            const TunePattern& p = tune.patterns.at(name);
            auto it = p.steps.find(v.name);
            for (int i = 0; i < p.length; ++i) {
                // A voice missing from a pattern gets "." rests for that pattern's length, so its
                // steps stay aligned with the other voices.
                seq.push_back(it == p.steps.end() ? "." : it->second[size_t(i)]);
                shifts.push_back(shift);
            }
        }
        for (size_t i = 0; i < seq.size(); ++i) {
            const std::string& tok = seq[i];
            // Rests and holds make no sound of their own; a "-" only lengthens the note before it,
            // so a leading "-" plays nothing.
            if (tok == "." || tok == "-") continue;
            if (v.drums) {
                // Each character of a drum token is a separate hit on the same step, so "ks" adds
                // a kick and a snare.
                for (char hit : tok)
                    if (!addDrum(mix, hit, sampleAt(long(i)), v.base.volume))
                        return fail(path, 0, v.name + ": unknown drum '" + tok + "'");
                continue;
            }
            int note = noteNumber(tok);
            if (note < 0) return fail(path, 0, v.name + ": bad note '" + tok + "'");
            // A note lasts until the first step that is not "-", even across a pattern boundary,
            // so "C4 - - ." spans three steps; the shift comes from the pattern where the note
            // starts.
            size_t end = i + 1;
            while (end < seq.size() && seq[end] == "-") ++end;
            // The copy keeps the voice-level settings such as wave, envelope and volume, while
            // pitch and timing are overwritten below.
            Tone t = v.base;
            t.freqFrom = t.freqTo = midiToHz(note + shifts[i]);
            t.startSample = sampleAt(long(i));
            t.lengthSamples = sampleAt(long(end)) - t.startSample;
            mix.add(t);
        }
    }
    const bool loops = tuneLoops(tune);
    if (loops) mix.loopAt(grid);
    // Only looping tunes get music levels; other tunes are levelled like effects.
    return finishAndWrite(mix, loops, soundDir, tune.file, path, 0);
}

bool renderEffects(const std::string& path, const std::string& soundDir) {
    std::ifstream in(path);
    if (!in) return fail(path, 0, "cannot open");
    std::string name;
    Mixer mix;
    int startLine = 0;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        std::vector<std::string> w = words(text);
        if (w.empty()) continue;
        if (w[0] == "effect" && w.size() == 2) {
            // A new effect first writes the previous one, and write errors point at that effect's
            // header line; then a fresh mixer starts.
            if (!name.empty() && !finishAndWrite(mix, false, soundDir, "SE/" + name, path, startLine))
                return false;
            name = w[1];
            startLine = lineNo;
            mix = Mixer();
        } else if (w[0] == "tone" && w.size() >= 2 && !name.empty()) {
            Tone t;
            if (!parseWave(w[1], t.wave)) return fail(path, lineNo, "unknown wave " + w[1]);
            for (size_t i = 2; i < w.size(); ++i) {
                std::string err;
                if (!setToneKey(t, w[i], err)) return fail(path, lineNo, err);
            }
            mix.add(t);
        } else {
            return fail(path, lineNo, "expected 'effect NAME' or 'tone WAVE key=value...'");
        }
    }
    // The last effect is written after the loop; a file with no effect lines writes nothing and
    // still succeeds.
    if (!name.empty() && !finishAndWrite(mix, false, soundDir, "SE/" + name, path, startLine)) return false;
    return true;
}
