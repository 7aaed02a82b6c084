#pragma once
// libmpv is loaded when the first video player is made, not at start: it pulls in the whole
// ffmpeg stack (some 250 shared libraries, about 50 MB), which a pupil who never opens the
// tutorial should not pay for.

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

    // Loads libmpv on the first call and keeps it for the rest of the run (its threads may
    // outlive a player); null with the reason when it is missing or lacks a call.
    static const MpvLibrary* Load(std::string* reason = nullptr);
    // True once Load succeeded; nothing is loaded by asking.
    static bool Loaded();
};

} // namespace rp
