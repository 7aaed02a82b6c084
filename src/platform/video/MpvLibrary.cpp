/*
 * Loads libmpv at run time and shares one copy of it among all users. Acquire opens the library
 * for the first user and counts each further one; Release counts down and closes it after the
 * last. Both work on a single global record without a lock, which is why they belong on one
 * thread.
 */
#include "platform/video/MpvLibrary.h"

#include <dlfcn.h>
#include <malloc.h>

namespace rp {

namespace {

struct LoadedLibrary {
    void* Handle = nullptr;
    MpvLibrary Library;
    int Users = 0;
};

// A null Handle means not loaded; the function pointers in Library are valid only while it is set.
LoadedLibrary gLoaded;

bool Open(LoadedLibrary& l, std::string& reason)
{
    void* handle = nullptr;
    // The soname of Debian 12's libmpv first, then older and newer ones.
    for (const char* name : {"libmpv.so.2", "libmpv.so.1", "libmpv.so"}) {
        handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle) break;
        // Keeps the error for the first name tried.
        if (reason.empty()) reason = ::dlerror();
    }
    if (!handle) return false;
    MpvLibrary lib;
// Fills one pointer per listed function. A single missing one closes the library again, and `l` is
// left untouched.
#define RP_MPV_RESOLVE(name)                                                                                           \
    lib.name = reinterpret_cast<decltype(lib.name)>(::dlsym(handle, "mpv_" #name));                                    \
    if (!lib.name) {                                                                                                   \
        reason = "libmpv has no mpv_" #name;                                                                           \
        ::dlclose(handle);                                                                                             \
        return false;                                                                                                  \
    }
    RP_MPV_FUNCTIONS(RP_MPV_RESOLVE)
#undef RP_MPV_RESOLVE
    l.Handle = handle;
    l.Library = lib;
    return true;
}

} // namespace

const MpvLibrary* MpvLibrary::Acquire(std::string* reason)
{
    if (!gLoaded.Handle) {
        std::string why;
        if (!Open(gLoaded, why)) {
            if (reason) *reason = why;
            return nullptr;
        }
    }
    ++gLoaded.Users;
    return &gLoaded.Library;
}

// Call once for each successful Acquire, after which that user's pointer must not be used.
void MpvLibrary::Release()
{
    if (!gLoaded.Handle || --gLoaded.Users > 0) return;
    ::dlclose(gLoaded.Handle);
    gLoaded = LoadedLibrary{};
    // The decoders' buffers were freed in small pieces; give the pages back.
    ::malloc_trim(0);
}

const MpvLibrary* MpvLibrary::Current()
{
    return gLoaded.Handle ? &gLoaded.Library : nullptr;
}

bool MpvLibrary::Loaded()
{
    return gLoaded.Handle != nullptr;
}

} // namespace rp
