// Shared inside the platform layer only; the game never includes this.
#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kitinternal {

// Objects behind int handles (images, sounds, fonts). Handles count up from 1 and
// are never issued twice, not even after clear(): a stale handle finds nothing.
template <typename T>
class HandleTable {
public:
    // The new handle, or -1 once no more can be issued.
    int add(T item) {
        if (slots_.size() >= static_cast<size_t>(INT_MAX)) return -1;
        slots_.push_back(std::make_unique<T>(std::move(item)));
        ++live_;
        return static_cast<int>(slots_.size());
    }
    T* find(int handle) const {
        if (handle <= 0 || static_cast<size_t>(handle) > slots_.size()) return nullptr;
        return slots_[static_cast<size_t>(handle) - 1].get();
    }
    int live() const { return live_; }
    // Calls fn(item) on every live item, in handle order.
    template <typename Fn>
    void forEach(Fn&& fn) {
        for (auto& slot : slots_) {
            if (slot) fn(*slot);
        }
    }
    void clear() {
        for (auto& slot : slots_) slot.reset();
        live_ = 0;
    }

private:
    std::vector<std::unique_ptr<T>> slots_;  // indexed by handle - 1
    int live_ = 0;
};

// A picture in memory: 0xAARRGGBB pixels, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The 512 x 384 (or as set) back buffer everything is drawn into.
struct BackBuffer {
    int width = 512;
    int height = 384;
    std::vector<uint32_t> pixels;
};
BackBuffer& backBuffer();

// Image handles (image.cpp).
int registerImage(Image image);      // a new handle, never reused, never 0
const Image* findImage(int handle);  // nullptr for an invalid handle
int liveImageCount();
void releaseAllImages();

// Draws an image with its top-left corner at (left, top), scaled by sx, sy
// (nearest-neighbour), honouring the current blend mode.
void blitScaled(const Image& image, double left, double top, double sx, double sy,
                bool transparent, bool mirror);

// Reads a PNG file into an image (false when missing or unreadable; then `why`,
// when given, says why in a few words).
bool readPng(const char* path, Image& out, std::string* why = nullptr);
bool writePng(const char* path, const uint32_t* pixels, int width, int height);

// The layer's own log (load_log.cpp): one line on stderr for every picture or
// sound that fails to load, naming the file and the reason; and, at the first
// load of a run, one line if the Image/ or Sound/ folder is not there at all (the
// files under a missing folder are not named one by one).
void logLoadFailure(const char* path, const std::string& reason);
// One line on stderr, "kestune: " and the text, the first time `key` comes up in
// a run (the load failures and the fonts passed over share it).
void logOnce(const std::string& key, const std::string& text);
// Called by every load before it starts.
void checkAssetFolders();
// Forgets what was logged, so a new run logs afresh (kitEnd).
void resetLoadLog();

// State shared between the parts of the layer (system.cpp).
bool headless();
int frameCount();  // kitPresent calls so far

// Sound log (test_hooks.cpp): what is e.g. "play", path as given to kitLoadSound.
void logSoundCall(const char* what, const std::string& path);

// Per-part start-up and shut-down, called by kitInit / kitEnd.
bool soundInit();
void soundEnd();
bool textInit();
void textEnd();
int liveSoundCount();
int liveFontCount();
// Called by kitPresent after a frame is shown: the debug print starts again at
// the top. (Headless sound timing reads frameCount() itself.)
void textFrameTick();

// Leak checking (leak_check.cpp): in sanitizer builds, keeps every library that
// is loaded now loaded until the process ends, so that what the display and sound
// libraries still hold at exit stays theirs instead of turning into leaks when
// SDL unloads them. Called before SDL_Quit. Does nothing in other builds.
void keepLibrariesLoaded();

// In sanitizer builds, while one lives on a thread, what that thread allocates is
// never reported as leaked. Only for a system library's own start-up, which keeps
// (or loses) its memory for good; nothing of ours is allocated meanwhile.
class LeakCheckPause {
public:
    LeakCheckPause();
    ~LeakCheckPause();
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

}  // namespace kitinternal
