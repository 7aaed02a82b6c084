#pragma once
// libmpv is loaded when the first video player is made, not at start, and unloaded when the last
// one is gone: it pulls in the whole ffmpeg stack (some 250 shared libraries, 20 to 40 MB
// resident), which a pupil who never opens the tutorial, or has closed it, should not pay for.

#include <mpv/client.h>
#include <mpv/render.h>

#include <string>

namespace rp {

#define RP_MPV_FUNCTIONS(X)                                                                                            \
    X(create)                                                                                                          \
    X(initialize)                                                                                                      \
    X(set_option_string)                                                                                               \
    X(error_string)                                                                                                    \
    X(terminate_destroy)                                                                                               \
    X(observe_property)                                                                                                \
    X(set_property)                                                                                                    \
    X(set_property_async)                                                                                              \
    X(command)                                                                                                         \
    X(command_async)                                                                                                   \
    X(wait_event)                                                                                                      \
    X(render_context_create)                                                                                           \
    X(render_context_free)                                                                                             \
    X(render_context_render)                                                                                           \
    X(render_context_set_update_callback)                                                                              \
    X(render_context_update)

// The libmpv calls the player makes, resolved from the library once it is loaded.
struct MpvLibrary {
#define RP_MPV_POINTER(name) decltype(&::mpv_##name) name = nullptr;
    RP_MPV_FUNCTIONS(RP_MPV_POINTER)
#undef RP_MPV_POINTER

    // Loads libmpv unless it is loaded and counts one more user; null with the reason when it is
    // missing or lacks a call (nothing is counted then). Main thread only.
    static const MpvLibrary* Acquire(std::string* reason = nullptr);
    // One user fewer; the last one unloads the library, so every handle made with it must be
    // destroyed first (mpv_terminate_destroy waits for its threads).
    static void Release();
    // The loaded library, null when none is.
    static const MpvLibrary* Current();
    // True while the library is loaded; nothing is loaded by asking.
    static bool Loaded();
};

} // namespace rp
