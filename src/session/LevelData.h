#pragma once

namespace rp {

// Session record of the rhythm game's level; it carries nothing yet.
class LevelData {
public:
    void Clear() {}
    void Dispose() {}
};

} // namespace rp
