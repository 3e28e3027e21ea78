// What LeakSanitizer is told in sanitizer builds, so that the game closed
// normally exits cleanly without any options: the memory that system libraries
// (display, sound, font and message-bus stacks) keep or lose on their own is
// theirs, not a leak of ours. Whatever passes through SDL and its companions,
// FreeType or libpng stays checked.
#include "kit/internal.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>

#include <string>
#include <vector>

#include "lsan_suppressions.inc"  // kLsanSuppressions, made from scripts/lsan.supp

extern "C" const char* __lsan_default_suppressions() { return kLsanSuppressions; }

// Quiet about the suppressions it used; LSAN_OPTIONS still overrides this.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace kitinternal {

LeakCheckPause::LeakCheckPause() { __lsan_disable(); }
LeakCheckPause::~LeakCheckPause() { __lsan_enable(); }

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
LeakCheckPause::LeakCheckPause() {}
LeakCheckPause::~LeakCheckPause() {}
void keepLibrariesLoaded() {}
}  // namespace kitinternal

#endif
