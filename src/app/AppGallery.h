#pragma once

#include <filesystem>

namespace rp {

class AppRunner;

// `rhythmpad --gallery`: each form of the UI framework in turn with sample contents. With a
// screenshot folder every form is written there as <template name>.png; in a window each one
// shows for about three seconds. Non-zero when a form did not open or a picture failed.
int RunGallery(AppRunner& app, const std::filesystem::path& screenshotDir);

} // namespace rp
