#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rp {

class AppRunner;

// `rhythmpad --gallery`: each form of the UI framework in turn with sample contents. With a
// screenshot folder every form is written there as <template name>.png; in a window each one
// shows for WindowSeconds. `Rounds` walks the forms that many times and prints the process's
// memory after each round, with every form closed, so growth from round to round shows.
// Non-zero when a form did not open or a picture failed.
struct GalleryOptions {
    std::filesystem::path ScreenshotDir;
    int Rounds = 1;
    // Prints each form's resident and peak memory while it was open: "gallery: memory: ..." lines.
    bool FormMemory = false;
    // How long each form shows in a window.
    double WindowSeconds = 3;
    // Only the entries of these names; empty: every entry.
    std::vector<std::string> Only;
};
int RunGallery(AppRunner& app, const GalleryOptions& options);

// Resident and peak resident memory of this process in MiB, from /proc/self/status; 0 unknown.
struct ProcessMemory {
    double RssMiB = 0;
    double PeakMiB = 0;
};
ProcessMemory ReadProcessMemory();
// Starts the peak over from the present resident size, so the next read gives the peak since;
// false where the kernel cannot.
bool ResetPeakMemory();

} // namespace rp
