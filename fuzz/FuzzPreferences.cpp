// The preferences file as the app finds it at start: any bytes in preferences.json.
#include "platform/storage/JsonPreferences.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // On tmpfs where there is one: the store syncs what it saves, which costs a disk's round trip.
    static const std::filesystem::path folder =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("rp-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "preferences.json", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    {
        rp::JsonPreferences prefs(folder);
        (void)prefs.GetInt("UserId");
        (void)prefs.GetString("Language");
        prefs.SetInt("UserId", 7);
        (void)prefs.Save();
    }
    return 0;
}
