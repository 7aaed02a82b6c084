#pragma once

#include <functional>

namespace rp {

// The level's record upload, so that the result form asks for the ranking only once the server
// has the play (asked before, the ranking is one play behind).
struct RecordUpload {
    // A record went out.
    static void Sent();
    // Its reply, or its failure, arrived: whatever waited runs now.
    static void Answered();
    // `then` at once when no record is out, else when it is answered.
    static void WhenAnswered(std::function<void()> then);
};

} // namespace rp
