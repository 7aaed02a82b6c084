/*
 * Counts records in flight in one shared state and holds callbacks back until the last of them is
 * answered.
 */
#include "game/RecordUpload.h"

#include <utility>
#include <vector>

namespace rp {

namespace {

struct UploadState {
    int Out = 0;
    std::vector<std::function<void()>> Waiting;
};

UploadState& Upload()
{
    static UploadState state;
    return state;
}

} // namespace

void RecordUpload::Sent()
{
    ++Upload().Out;
}

void RecordUpload::Answered()
{
    UploadState& state = Upload();
    if (state.Out > 0) --state.Out;
    if (state.Out > 0) return;
    // Taken out before the calls, so a callback that waits again adds to a fresh list, not the one
    // being walked.
    auto waiting = std::move(state.Waiting);
    state.Waiting.clear();
    for (auto& then : waiting)
        if (then) then();
}

void RecordUpload::WhenAnswered(std::function<void()> then)
{
    if (Upload().Out == 0) {
        if (then) then();
        return;
    }
    Upload().Waiting.push_back(std::move(then));
}

} // namespace rp
