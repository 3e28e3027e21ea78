// What LeakSanitizer is told in sanitizer builds, so that the game closed
// normally exits cleanly without any options: the memory that system libraries
// (display, sound, font and message-bus stacks) keep until the process ends is
// theirs, not a leak of ours.
#include "kit/internal.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

// Allocations whose stack passes through these libraries; the same list as
// scripts/lsan.supp, which covers programs that do not link the kit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2\n"
           "leak:libfontconfig\n"
           "leak:libfreetype\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libXext\n"
           "leak:libXi\n"
           "leak:libXcursor\n"
           "leak:libXrandr\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libEGL\n"
           "leak:libLLVM\n"
           "leak:_dri.so\n"
           "leak:libasound\n"
           "leak:libpulse\n";
}

// Quiet about the suppressions it used; LSAN_OPTIONS still overrides this.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace kitinternal {

void keepLibrariesLoaded() {
    // A library SDL unloads (the GL driver and what it pulled in) takes its globals
    // with it, and whatever they pointed to would be reported as leaked, with no
    // name to suppress it by. Marking every loaded library "never unload" keeps
    // those pointers alive. The names are gathered first: dlopen is not called
    // while the loader's list is being walked.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace kitinternal

#else

namespace kitinternal {
void keepLibrariesLoaded() {}
}  // namespace kitinternal

#endif
