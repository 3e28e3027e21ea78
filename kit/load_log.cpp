// The platform layer's own log of load failures, on stderr. The game itself
// reports nothing: a file that fails to load leaves an invalid handle that draws
// or plays nothing, so without this line a missing picture is only an empty spot.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "kit/internal.h"

namespace {

bool g_foldersChecked = false;
bool g_imageMissing = false;
bool g_soundMissing = false;
std::set<std::string> g_logged;  // each key once a run, however often it comes up

bool isDirectory(const char* path) {
    struct stat st{};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool startsWith(const char* path, const char* prefix) {
    return std::string(path).rfind(prefix, 0) == 0;
}

std::string workingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : ".";
}

}  // namespace

namespace kitinternal {

void checkAssetFolders() {
    if (g_foldersChecked) return;
    g_foldersChecked = true;
    g_imageMissing = !isDirectory("Image");
    g_soundMissing = !isDirectory("Sound");
    if (!g_imageMissing && !g_soundMissing) return;
    const char* what = g_imageMissing && g_soundMissing ? "no Image/ and no Sound/ folder"
                       : g_imageMissing                  ? "no Image/ folder"
                                                         : "no Sound/ folder";
    std::fprintf(stderr,
                 "kestune: %s in %s; the game runs without them (start it in the folder "
                 "that holds them)\n",
                 what, workingDirectory().c_str());
}

void logLoadFailure(const char* path, const std::string& reason) {
    const std::string name = path ? path : "";
    if ((g_imageMissing && startsWith(name.c_str(), "Image/")) ||
        (g_soundMissing && startsWith(name.c_str(), "Sound/"))) {
        return;  // the folder's own line said it
    }
    logOnce(name, "cannot load " + name + ": " + reason);
}

void logOnce(const std::string& key, const std::string& text) {
    if (!g_logged.insert(key).second) return;
    std::fprintf(stderr, "kestune: %s\n", text.c_str());
}

void resetLoadLog() {
    g_foldersChecked = false;
    g_imageMissing = false;
    g_soundMissing = false;
    g_logged.clear();
}

}  // namespace kitinternal
