#pragma once
// Reusable argument record of events and form openings. Taken from the class-object pool,
// Reset(), filled with one setter and given back by whoever finished with it.

#include "framework/BaseAction.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

class BaseParams {
public:
    using Text = std::optional<std::string>; // nullopt is "no text"

    int32_t IntParam1 = 0, IntParam2 = 0, IntParam3 = 0, IntParam4 = 0, IntParam5 = 0;
    uint64_t ULongParam1 = 0, ULongParam2 = 0, ULongParam3 = 0, ULongParam4 = 0, ULongParam5 = 0;
    float FloatParam1 = 0, FloatParam2 = 0, FloatParam3 = 0, FloatParam4 = 0, FloatParam5 = 0;
    Text StringParam1, StringParam2, StringParam3, StringParam4, StringParam5;
    BaseAction<> ActionParam1, ActionParam2, ActionParam3, ActionParam4, ActionParam5;

    // Each setter overwrites its whole group; arguments left out become 0 or null.
    BaseParams& SetInt(int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0, int32_t p5 = 0);
    BaseParams& SetULong(uint64_t p1 = 0, uint64_t p2 = 0, uint64_t p3 = 0, uint64_t p4 = 0, uint64_t p5 = 0);
    BaseParams& SetFloat(float p1 = 0, float p2 = 0, float p3 = 0, float p4 = 0, float p5 = 0);
    BaseParams& SetString(Text p1 = std::nullopt, Text p2 = std::nullopt, Text p3 = std::nullopt,
                          Text p4 = std::nullopt, Text p5 = std::nullopt);
    BaseParams& SetAction(BaseAction<> p1 = nullptr, BaseAction<> p2 = nullptr, BaseAction<> p3 = nullptr,
                          BaseAction<> p4 = nullptr, BaseAction<> p5 = nullptr);
    BaseParams& Reset();
};

} // namespace rp
