/*
 * Fills the record one typed group at a time. Each setter returns the record so calls can be
 * chained, and Reset runs them all with their default arguments.
 */
#include "framework/BaseParams.h"

#include <tuple>

namespace rp {

BaseParams& BaseParams::SetInt(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5)
{
    // Assigns all five fields through tuples of references: SetInt(7) leaves 7, 0, 0, 0, 0, so no
    // value from an earlier use survives in the group.
    std::tie(IntParam1, IntParam2, IntParam3, IntParam4, IntParam5) = std::tie(p1, p2, p3, p4, p5);
    return *this;
}

BaseParams& BaseParams::SetULong(uint64_t p1, uint64_t p2, uint64_t p3, uint64_t p4, uint64_t p5)
{
    std::tie(ULongParam1, ULongParam2, ULongParam3, ULongParam4, ULongParam5) = std::tie(p1, p2, p3, p4, p5);
    return *this;
}

BaseParams& BaseParams::SetFloat(float p1, float p2, float p3, float p4, float p5)
{
    std::tie(FloatParam1, FloatParam2, FloatParam3, FloatParam4, FloatParam5) = std::tie(p1, p2, p3, p4, p5);
    return *this;
}

BaseParams& BaseParams::SetString(Text p1, Text p2, Text p3, Text p4, Text p5)
{
    // The tuple holds rvalue references, so the strings are moved into the fields during this
    // assignment, not copied.
    std::tie(StringParam1, StringParam2, StringParam3, StringParam4, StringParam5) =
        std::forward_as_tuple(std::move(p1), std::move(p2), std::move(p3), std::move(p4), std::move(p5));
    return *this;
}

BaseParams& BaseParams::SetAction(BaseAction<> p1, BaseAction<> p2, BaseAction<> p3, BaseAction<> p4, BaseAction<> p5)
{
    std::tie(ActionParam1, ActionParam2, ActionParam3, ActionParam4, ActionParam5) =
        std::forward_as_tuple(std::move(p1), std::move(p2), std::move(p3), std::move(p4), std::move(p5));
    return *this;
}

BaseParams& BaseParams::Reset()
{
    // Without arguments each setter clears its group; clearing the actions also releases what they
    // captured.
    SetInt();
    SetULong();
    SetFloat();
    SetString();
    SetAction();
    return *this;
}

} // namespace rp
