#pragma once

#include <string>

namespace rp {

// The score files' cipher: the 16-character key text whose UTF-8 bytes are the AES-128 key. It is
// a scene setting (the Main scene's DataComponent.ScoreKey); empty until the app or a tool sets it.
struct ScoreCipherSettings {
    std::string Key;
};

} // namespace rp
