// Small files for the media tests, written into a scratch directory.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kit/internal.h"
#include "kit/kit_test.h"

namespace mediafixtures {

// A scratch directory that is the working directory while it lives.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/kestune-media-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
        old_ = std::filesystem::current_path();
        if (!path_.empty()) std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path old_;
};

inline void makeParent(const std::string& path) {
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
}

// Closes the real mixer that a test opened (on SDL's dummy audio driver here)
// when it goes out of scope.
struct MixerClosed {
    MixerClosed() = default;
    MixerClosed(const MixerClosed&) = delete;
    MixerClosed& operator=(const MixerClosed&) = delete;
    ~MixerClosed() { kitinternal::soundEnd(); }
};

// A plain RIFF WAV of silence: `samples` sample frames of PCM.
inline bool writeWav(const std::string& path, int rate, int channels, int bits, int samples) {
    makeParent(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t dataBytes = static_cast<uint32_t>(samples) * channels * (bits / 8);
    auto u32 = [f](uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [f](uint16_t v) {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * channels * (bits / 8));
    u16(static_cast<uint16_t>(channels * (bits / 8)));
    u16(static_cast<uint16_t>(bits));
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    const std::vector<unsigned char> silence(dataBytes, bits == 8 ? 0x80 : 0x00);
    std::fwrite(silence.data(), 1, silence.size(), f);
    return std::fclose(f) == 0;
}

// A PNG of one opaque colour.
inline bool writePng(const std::string& path, int width, int height,
                     uint32_t colour = 0xff3080c0u) {
    makeParent(path);
    const std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, colour);
    return kitinternal::writePng(path.c_str(), pixels.data(), width, height);
}

// The sound calls since the last take, as "play:NAME" / "stop:NAME" by file name.
inline std::vector<std::string> takeSoundCalls() {
    std::vector<std::string> calls;
    std::string_view log = kitTestTakeSoundLog();
    while (!log.empty()) {
        const size_t comma = log.find(',');
        const std::string_view entry = log.substr(0, comma);
        log = comma == std::string_view::npos ? std::string_view{} : log.substr(comma + 1);
        const size_t colon = entry.find(':');
        const size_t slash = entry.rfind('/');
        const size_t nameAt = slash == std::string_view::npos ? colon + 1 : slash + 1;
        calls.push_back(std::string(entry.substr(0, colon + 1)) + std::string(entry.substr(nameAt)));
    }
    return calls;
}

}  // namespace mediafixtures
