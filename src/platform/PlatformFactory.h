#pragma once

#include "platform/Platform.h"
#include "platform/PlatformPaths.h"

namespace rp {

// The real backends: JSON preferences in the config folder, the Secret Service or the encrypted
// credentials file, the Linux device facts.
PlatformServices MakeDefaultPlatform(const PlatformPaths& paths);
// The same for the app's user folder (PlatformPaths::ForUserDir).
PlatformServices MakeDefaultPlatform(const std::filesystem::path& userDir);

// In-memory preferences and credentials and a fake system; nothing touches the disk.
PlatformServices MakeTestPlatform();

} // namespace rp
