#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Softens the steps of a square wave (polynomial band-limited step), which keeps
// high notes from sounding harsh at 22 kHz.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

void putLe(FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
}

}  // namespace

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

int noteNumber(const std::string& s) {
    if (s.size() < 2) return -1;
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char l = s[0];
    if (l < 'A' || l > 'G') return -1;
    int n = base[l - 'A'];
    size_t i = 1;
    if (s[i] == '#') { ++n; ++i; }
    else if (s[i] == 'b') { --n; ++i; }
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '8') return -1;
    return n + 12 * (s[i] - '0' + 1);
}

bool noteToHz(const std::string& s, double& hz) {
    int n = noteNumber(s);
    if (n >= 0) {
        hz = midiToHz(n);
        return true;
    }
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0' || !(v > 0)) return false;
    hz = v;
    return true;
}

void Mixer::add(const Tone& t) {
    const double rate = kSampleRate;
    long start = t.startSample >= 0 ? t.startSample : std::lround(t.start * rate);
    long n = t.lengthSamples >= 0 ? t.lengthSamples : std::lround(t.length * rate);
    if (n <= 1) return;
    if (start + n > size()) resize(start + n);
    const double attack = std::max(1.0, t.attack * rate);
    const double release = std::max(1.0, t.release * rate);
    double phase = 0.0;
    double noiseOut = 1.0;
    double fall = 1.0;  // the decay's remaining share, shrinking by fallStep a sample
    const double fallStep = t.decay > 0 ? std::exp(-1.0 / (t.decay * rate)) : 0.0;
    const bool steady = t.freqFrom == t.freqTo && t.arpeggio.empty() && t.vibratoDepth <= 0;
    double f = t.freqFrom;
    for (long i = 0; i < n; ++i) {
        // Pitch moves (slides, vibrato, arpeggios) are worked out every eighth sample.
        if (!steady && i % 8 == 0) {
            double u = double(i) / double(n);
            double sec = double(i) / rate;
            double semis = 0.0;
            if (!t.arpeggio.empty()) {
                size_t k = size_t(sec / t.arpeggioStep) % t.arpeggio.size();
                semis += t.arpeggio[k];
            }
            if (t.vibratoDepth > 0 && sec > t.vibratoDelay)
                semis += t.vibratoDepth * std::sin(2 * kPi * t.vibratoRate * (sec - t.vibratoDelay));
            f = t.expSlide ? t.freqFrom * std::pow(t.freqTo / t.freqFrom, u)
                           : t.freqFrom + (t.freqTo - t.freqFrom) * u;
            if (semis != 0.0) f *= std::pow(2.0, semis / 12.0);
        }
        const double dt = std::min(0.5, f / rate);
        double v = 0.0;
        switch (t.wave) {
        case Wave::Square: {
            v = phase < t.duty ? 1.0 : -1.0;
            v += polyBlep(phase, dt);
            double shifted = phase - t.duty;
            if (shifted < 0) shifted += 1.0;
            v -= polyBlep(shifted, dt);
            // Centred on zero whatever the duty, as a pulse sounds through a
            // speaker: a narrow pulse would otherwise carry a large offset.
            v -= 2.0 * t.duty - 1.0;
            break;
        }
        case Wave::Triangle:
            v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
            break;
        case Wave::Noise:
        case Wave::Metal:
            v = noiseOut;
            break;
        }
        phase += f / rate;
        while (phase >= 1.0) {
            phase -= 1.0;
            if (t.wave == Wave::Noise || t.wave == Wave::Metal) {
                // 15-bit feedback shift register; the short tap gives a metallic ring.
                unsigned tap = t.wave == Wave::Metal ? 6 : 1;
                unsigned bit = (noiseState_ ^ (noiseState_ >> tap)) & 1u;
                noiseState_ = (noiseState_ >> 1) | (bit << 14);
                noiseOut = (noiseState_ & 1u) ? 1.0 : -1.0;
            }
        }
        double env;
        if (i < attack) env = i / attack;
        else if (t.decay > 0) {
            env = t.sustain + (1.0 - t.sustain) * fall;
            fall *= fallStep;
        } else env = t.sustain;
        double left = double(n - 1 - i);
        if (left < release) env *= left / release;
        buf_[size_t(start + i)] += float(v * env * t.volume);
    }
}

void Mixer::loopAt(long length) {
    if (length <= 0) return;
    const size_t n = size_t(length);
    for (size_t i = n; i < buf_.size(); ++i) buf_[i % n] += buf_[i];
    buf_.resize(n, 0.0f);
}

void Mixer::finish(const Finish& how) {
    // A high-pass at about 20 Hz takes away any offset from zero (a stretch of
    // noise that happens to lean one way, a slide that ends mid-wave); a one-pole
    // low-pass at about 7 kHz takes the edge off. A loop starts with the filters
    // in the state its own end leaves them in, so the wrap stays seamless.
    const double hp = std::exp(-2.0 * kPi * 20.0 / kSampleRate);
    const double lp = 1.0 - std::exp(-2.0 * kPi * 7000.0 / kSampleRate);
    double lastIn = 0.0, high = 0.0, low = 0.0;
    auto filter = [&](double x) {
        high = hp * high + x - lastIn;
        lastIn = x;
        low += lp * (high - low);
        return low;
    };
    if (how.looped)
        for (size_t i = buf_.size() - std::min<size_t>(kSampleRate, buf_.size()); i < buf_.size(); ++i)
            filter(double(buf_[i]));
    for (float& s : buf_) s = float(filter(double(s)));
    double peak = 0.0;
    for (float s : buf_) peak = std::max(peak, double(std::fabs(s)));
    double gain = how.gain;
    if (peak * gain > how.maxPeak) gain = how.maxPeak / peak;
    if (how.maxRms > 0 && !buf_.empty()) {
        double sum = 0.0;
        for (float s : buf_) sum += double(s) * double(s);
        double rms = std::sqrt(sum / double(buf_.size())) * gain;
        if (rms > how.maxRms) gain *= how.maxRms / rms;
    }
    if (gain != 1.0)
        for (float& s : buf_) s = float(s * gain);
    if (how.looped) return;
    const size_t fade = std::min<size_t>(64, buf_.size() / 2);
    for (size_t i = 0; i < fade; ++i) {
        float g = float(i) / float(fade);
        buf_[i] *= g;
        buf_[buf_.size() - 1 - i] *= g;
    }
}

bool writeWav(const std::string& path, const std::vector<float>& samples) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    putLe(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    putLe(f, 16, 4);                 // fmt chunk size
    putLe(f, 1, 2);                  // PCM
    putLe(f, 1, 2);                  // mono
    putLe(f, kSampleRate, 4);
    putLe(f, kSampleRate * 2, 4);    // bytes a second
    putLe(f, 2, 2);                  // bytes a frame
    putLe(f, 16, 2);                 // bits a sample
    std::fwrite("data", 1, 4, f);
    putLe(f, dataBytes, 4);
    for (float s : samples) {
        long v = std::lround(double(s) * 32767.0);
        v = std::clamp(v, -32767L, 32767L);
        putLe(f, uint32_t(int32_t(v)) & 0xFFFFu, 2);
    }
    return std::fclose(f) == 0;
}
