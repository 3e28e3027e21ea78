// A small chiptune synthesizer: square (with duty), triangle and two kinds of
// noise, each note shaped by a simple envelope. Sounds are mixed into a float
// buffer and written as 16-bit mono PCM WAV files.
#pragma once
#include <string>
#include <vector>

constexpr int kSampleRate = 22050;

enum class Wave { Square, Triangle, Noise, Metal };

struct Tone {
    Wave wave = Wave::Square;
    double duty = 0.5;        // square only: share of the period spent high
    double start = 0.0;       // seconds
    double length = 0.1;      // seconds; the note is silent again at its end
    double freqFrom = 440.0;  // Hz (noise: clock rate of the noise generator)
    double freqTo = 440.0;    // slides from freqFrom to freqTo over the note
    bool expSlide = true;     // slide evenly in pitch (true) or in Hz (false)
    double volume = 0.3;
    double attack = 0.003;    // seconds, linear rise
    double decay = 0.0;       // seconds, time constant toward sustain (0: none)
    double sustain = 1.0;     // level held after the decay
    double release = 0.01;    // seconds, linear fall that ends with the note
    double vibratoDepth = 0;  // semitones
    double vibratoRate = 0;   // Hz
    double vibratoDelay = 0;  // seconds before the vibrato starts
    std::vector<int> arpeggio;  // semitone offsets cycled through, if any
    double arpeggioStep = 0.04;
    // Start sample and length in samples, when the caller has placed the note on
    // an exact sample grid (music); -1 to derive them from start and length.
    long startSample = -1, lengthSamples = -1;
};

// How a mixed sound is made ready to write: a gentle high-pass and low-pass,
// then its level: scaled by gain, then brought down where needed so that its
// peak is at most maxPeak of full scale and (when given) its loudness at most
// maxRms. A sound played once gets short fades at both ends, so that the file
// starts and ends at zero; a loop gets none, and is filtered as if it were
// already going round.
struct Finish {
    double gain = 1.0;
    double maxPeak = 0.85;
    double maxRms = 0.0;
    bool looped = false;
};

class Mixer {
public:
    explicit Mixer(long samples = 0) : buf_(size_t(samples), 0.0f) {}
    void add(const Tone& tone);  // grows the buffer when the tone runs past its end
    void resize(long samples) { buf_.resize(size_t(samples), 0.0f); }
    long size() const { return long(buf_.size()); }
    // Makes the buffer a loop of the given length: whatever rings on past its end
    // is mixed back in at the start, as it sounds when the loop comes round.
    void loopAt(long length);
    // Filters the buffer and sets its level (see Finish).
    void finish(const Finish& how);
    const std::vector<float>& samples() const { return buf_; }

private:
    std::vector<float> buf_;
    unsigned noiseState_ = 1;
};

bool writeWav(const std::string& path, const std::vector<float>& samples);

// "C4", "F#3", "Bb5" to Hz (A4 = 440); a plain number is taken as Hz.
// Returns false for anything else.
bool noteToHz(const std::string& text, double& hz);
// The MIDI number of a note name, or -1.
int noteNumber(const std::string& text);
double midiToHz(double note);
