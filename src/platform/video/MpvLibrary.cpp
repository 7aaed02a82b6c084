#include "platform/video/MpvLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace rp {

namespace {

struct LoadResult {
    MpvLibrary Library;
    bool Ok = false;
    std::string Reason;
};

LoadResult LoadOnce()
{
    LoadResult r;
    void* handle = nullptr;
    // The soname of Debian 12's libmpv first, then older and newer ones.
    for (const char* name : {"libmpv.so.2", "libmpv.so.1", "libmpv.so"}) {
        handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle) break;
        if (r.Reason.empty()) r.Reason = ::dlerror();
    }
    if (!handle) return r;
#define RP_MPV_RESOLVE(name)                                                                                           \
    r.Library.name = reinterpret_cast<decltype(r.Library.name)>(::dlsym(handle, "mpv_" #name));                        \
    if (!r.Library.name) {                                                                                             \
        r.Reason = "libmpv has no mpv_" #name;                                                                         \
        return r;                                                                                                      \
    }
    RP_MPV_FUNCTIONS(RP_MPV_RESOLVE)
#undef RP_MPV_RESOLVE
    r.Ok = true;
    r.Reason.clear();
    return r;
}

std::once_flag gOnce;
LoadResult* gResult = nullptr;

} // namespace

const MpvLibrary* MpvLibrary::Load(std::string* reason)
{
    std::call_once(gOnce, [] { gResult = new LoadResult(LoadOnce()); });
    if (!gResult->Ok && reason) *reason = gResult->Reason;
    return gResult->Ok ? &gResult->Library : nullptr;
}

bool MpvLibrary::Loaded()
{
    return gResult && gResult->Ok;
}

} // namespace rp
