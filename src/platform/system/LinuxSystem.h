#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace rp {

// Device facts on a Linux desktop.
class LinuxSystem : public ISystem {
public:
    struct Options {
        // Read in order; the first non-empty one gives the device id.
        std::vector<std::filesystem::path> MachineIdFiles{"/etc/machine-id", "/var/lib/dbus/machine-id"};
        std::filesystem::path ProductNameFile{"/sys/devices/virtual/dmi/id/product_name"};
        // Mixed into the hash so the id is ours alone and the machine id cannot be read back.
        std::string Salt{"rhythmpad.device-id.v1"};
        // Where a random id is kept when the machine has no machine id (empty: not kept).
        std::filesystem::path DataFolder;
        // Opens addresses in the desktop's browser; looked up on PATH unless it is a path.
        std::string BrowserProgram{"xdg-open"};
    };

    LinuxSystem() : LinuxSystem(Options{}) {}
    explicit LinuxSystem(Options options);
    ~LinuxSystem() override;

    // From LC_ALL, LC_MESSAGES or LANG (the first set): "zh_CN.UTF-8" gives "zh-CN"; "C",
    // "POSIX" or nothing gives "en".
    std::string DeviceLanguage() const override;
    // SHA-256 (lower-case hex) of the salt and the machine id.
    std::string DeviceIdentifier() const override;
    // The DMI product name, else "<kernel> <machine>" from uname.
    std::string DeviceModel() const override;
    // Turns the screen saver off while SDL video runs; does nothing without SDL video.
    void SetKeepAwake(bool keepAwake) override;
    // Spawns the browser program with the address as its one argument, without a shell.
    bool OpenUrl(const std::string& url) override;
    // Through SDL while its video runs; otherwise kept in this process.
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() const override;

    // The language part of a locale name, "" for the C locale (exposed for tests).
    static std::string LanguageFromLocale(std::string_view locale);

private:
    std::string ComputeIdentifier() const;

    void ReapBrowsers();

    Options mOptions;
    mutable std::string mIdentifier;
    std::string mClipboard;
    // Browser launchers still running; reaped at the next launch and at the end.
    std::vector<int> mBrowsers;
};

} // namespace rp
