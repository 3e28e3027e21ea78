// Sounds over SDL2_mixer, or simulated frame by frame when running headless.
//
// A sound loaded with n buffers owns n mixer channels of its own, reserved so that
// no other play can take them. Each play uses the next of them in turn and starts
// it from the top, cutting what that channel was playing: up to n plays of one
// sound overlap, and two plays on one frame both sound.
//
// Headless runs open no audio device at all. There each buffer remembers the frame
// on which it started; it plays while fewer frames (at 60 a second) have passed
// than the sound lasts, or for ever when looping, until stopped or restarted. That
// keeps whole-game runs deterministic, whatever the machine's sound stack does.
//
// Without a sound device the game runs silent on SDL's dummy driver, with one line
// on stderr that says so. ALSA, tried on the way, would print its own complaints
// (several lines about a missing card); they are held back while the device is
// opened.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#if KESTUNE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/internal.h"
#include "kit/kit_sound.h"

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kMaxBuffers = 64;  // per sound; the game asks for 3
constexpr int kMixRate = 22050;
constexpr int kMixChannels = 1;
constexpr int kMixChunk = 512;  // sample frames per mix: about 23 ms

enum class Output { Closed, Mixer, Simulated };
Output g_output = Output::Closed;

struct Buffer {  // a simulated buffer
    bool playing = false;
    bool looping = false;
    int startFrame = 0;
};

struct Sound {
    std::string path;          // as given, for the sound log
    Mix_Chunk* chunk = nullptr;  // mixer output
    int firstChannel = 0;        // mixer output: channels firstChannel .. + buffer count
    int64_t bytes = 0;           // simulated output: length in bytes of decoded audio,
    int64_t bytesPerSecond = 1;  // and how many bytes make a second
    std::vector<Buffer> buffers;
    int next = 0;
};

kitinternal::HandleTable<Sound> g_sounds;
int g_channelsUsed = 0;

#if KESTUNE_HAVE_ALSA
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Keeps ALSA's own error printing off while it lives.
class AlsaHush {
public:
    AlsaHush() {
#if KESTUNE_HAVE_ALSA
        snd_lib_error_set_handler(quietAlsa);
#endif
    }
    ~AlsaHush() {
#if KESTUNE_HAVE_ALSA
        snd_lib_error_set_handler(nullptr);  // ALSA's own printing again
#endif
    }
    AlsaHush(const AlsaHush&) = delete;
    AlsaHush& operator=(const AlsaHush&) = delete;
};

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // The mixer converts every sound once, at load, to its own format. That format
    // is the one the game's sounds are made in (22050 Hz, 16-bit, mono), so loading
    // them is a plain copy; SDL's resampling at load costs tens of milliseconds per
    // second of music. SDL converts the mix to whatever the device wants as it plays.
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, kMixChannels, kMixChunk, nullptr, 0) == 0) {
        return true;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

bool openMixer() {
    {
        const AlsaHush hush;
        if (openDevice()) return true;
    }
    const std::string reason = SDL_GetError();
    std::fprintf(stderr, "kestune: no sound device (%s); playing silently\n",
                 reason.empty() ? "none found" : reason.c_str());
    // SDL's dummy driver consumes the sound in real time and plays it nowhere, so
    // the game runs silent with the same behaviour.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return openDevice();
}

void startOutput() {
    if (g_output != Output::Closed) return;
    if (kitinternal::headless()) {
        g_output = Output::Simulated;
    } else {
        // Should even the dummy driver fail, the simulation keeps the semantics.
        g_output = openMixer() ? Output::Mixer : Output::Simulated;
    }
    g_channelsUsed = 0;
}

// The file opened for reading, or nullptr with the system's reason in `why`.
SDL_RWops* openFile(const char* path, std::string& why) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        why = std::strerror(errno);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) {
        std::fclose(file);
        why = SDL_GetError();
    }
    return rw;
}

bool loadForMixer(const char* path, int buffers, Sound& sound, std::string& why) {
    SDL_RWops* rw = openFile(path, why);
    if (!rw) return false;
    sound.chunk = Mix_LoadWAV_RW(rw, 1);
    if (!sound.chunk) {
        why = Mix_GetError();
        return false;
    }
    const int needed = g_channelsUsed + buffers;
    if (Mix_AllocateChannels(-1) < needed) Mix_AllocateChannels(needed);
    if (Mix_AllocateChannels(-1) < needed) {
        Mix_FreeChunk(sound.chunk);
        sound.chunk = nullptr;
        why = "no mixer channels left for its " + std::to_string(buffers) + " buffers";
        return false;
    }
    Mix_ReserveChannels(needed);
    sound.firstChannel = g_channelsUsed;
    g_channelsUsed = needed;
    return true;
}

bool loadForSimulation(const char* path, Sound& sound, std::string& why) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = openFile(path, why);
    if (!rw) return false;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) {
        why = SDL_GetError();
        return false;
    }
    SDL_FreeWAV(data);
    const int64_t frameBytes =
        static_cast<int64_t>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) {
        why = "no usable sample format";
        return false;
    }
    sound.bytes = length;
    sound.bytesPerSecond = frameBytes * spec.freq;
    return true;
}

bool simulatedPlaying(const Sound& sound, const Buffer& buffer) {
    if (!buffer.playing) return false;
    if (buffer.looping) return true;
    // elapsed / 60 s < bytes / bytesPerSecond, in whole numbers.
    const int64_t elapsed = kitinternal::frameCount() - buffer.startFrame;
    return elapsed * sound.bytesPerSecond < sound.bytes * kFramesPerSecond;
}

}  // namespace

int kitLoadSound(const char* path, int bufferCount) {
    if (!path) return -1;
    kitinternal::checkAssetFolders();
    startOutput();
    const int buffers = std::clamp(bufferCount, 1, kMaxBuffers);
    Sound sound;
    sound.path = path;
    std::string why;
    const bool loaded = g_output == Output::Mixer ? loadForMixer(path, buffers, sound, why)
                                                  : loadForSimulation(path, sound, why);
    if (!loaded) {
        kitinternal::logLoadFailure(path, why.empty() ? "unreadable" : why);
        return -1;
    }
    sound.buffers.resize(static_cast<size_t>(buffers));
    return g_sounds.add(std::move(sound));
}

int kitPlaySound(int handle, int playType) {
    Sound* sound = g_sounds.find(handle);
    if (!sound) return -1;
    const bool loop = playType == KIT_PLAY_LOOP;
    const int buffer = sound->next;
    if (sound->chunk) {
        if (Mix_PlayChannel(sound->firstChannel + buffer, sound->chunk, loop ? -1 : 0) < 0) {
            return -1;
        }
    } else {
        sound->buffers[static_cast<size_t>(buffer)] =
            Buffer{true, loop, kitinternal::frameCount()};
    }
    sound->next = (buffer + 1) % static_cast<int>(sound->buffers.size());
    kitinternal::logSoundCall("play", sound->path);
    return 0;
}

int kitStopSound(int handle) {
    Sound* sound = g_sounds.find(handle);
    if (!sound) return -1;
    for (size_t i = 0; i < sound->buffers.size(); ++i) {
        if (sound->chunk) Mix_HaltChannel(sound->firstChannel + static_cast<int>(i));
        sound->buffers[i].playing = false;
    }
    kitinternal::logSoundCall("stop", sound->path);
    return 0;
}

int kitIsSoundPlaying(int handle) {
    const Sound* sound = g_sounds.find(handle);
    if (!sound) return -1;
    for (size_t i = 0; i < sound->buffers.size(); ++i) {
        const bool playing = sound->chunk
                                 ? Mix_Playing(sound->firstChannel + static_cast<int>(i)) != 0
                                 : simulatedPlaying(*sound, sound->buffers[i]);
        if (playing) return 1;
    }
    return 0;
}

namespace kitinternal {

bool soundInit() {
    // Never fails: without any audio output the sounds are simulated.
    startOutput();
    return true;
}

void soundEnd() {
    if (g_output == Output::Mixer) Mix_HaltChannel(-1);
    g_sounds.forEach([](Sound& sound) {
        if (sound.chunk) Mix_FreeChunk(sound.chunk);
    });
    g_sounds.clear();
    if (g_output == Output::Mixer) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_output = Output::Closed;
    g_channelsUsed = 0;
}

int liveSoundCount() { return g_sounds.live(); }

}  // namespace kitinternal
