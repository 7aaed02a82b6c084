#pragma once

#include <cstdint>
#include <string>

namespace rp {

// Why the launch request did not initialise the app; sent as LaunchError's IntParam1, with the
// technical cause (for the log and the console) as StringParam1.
enum class LaunchFailure : int32_t {
    Unreachable = 0,
    ServerTooOld = 1,
    BadReply = 2,
    Refused = 3,
};

// What the launch form tells the pupil, in Chinese, with what to do next.
const char* LaunchFailureText(LaunchFailure cause);
// The cause named for the console, e.g. "the server is unreachable".
const char* LaunchFailureName(LaunchFailure cause);

} // namespace rp
