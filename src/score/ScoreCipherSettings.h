#pragma once

#include <string>

namespace rp {

// Build setting of the score files' cipher: the 16-character key text whose UTF-8 bytes are the
// AES-128 key. The shipped value is the default; deployments and tools may override it.
struct ScoreCipherSettings {
    std::string Key = "7C19E2F0C6D83A95";
};

} // namespace rp
