#pragma once

#include <filesystem>
#include <memory>

#include "platform/Platform.h"

namespace rp {

// The Secret Service when one answers, else the encrypted file in `dataFolder` (logged which).
std::unique_ptr<ICredentials> MakeCredentials(const std::filesystem::path& dataFolder);

} // namespace rp
