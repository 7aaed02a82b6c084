#include "framework/BaseParams.h"

namespace rp {

BaseParams& BaseParams::SetInt(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5)
{
    IntParam1 = p1;
    IntParam2 = p2;
    IntParam3 = p3;
    IntParam4 = p4;
    IntParam5 = p5;
    return *this;
}

BaseParams& BaseParams::SetULong(uint64_t p1, uint64_t p2, uint64_t p3, uint64_t p4, uint64_t p5)
{
    ULongParam1 = p1;
    ULongParam2 = p2;
    ULongParam3 = p3;
    ULongParam4 = p4;
    ULongParam5 = p5;
    return *this;
}

BaseParams& BaseParams::SetFloat(float p1, float p2, float p3, float p4, float p5)
{
    FloatParam1 = p1;
    FloatParam2 = p2;
    FloatParam3 = p3;
    FloatParam4 = p4;
    FloatParam5 = p5;
    return *this;
}

BaseParams& BaseParams::SetString(Text p1, Text p2, Text p3, Text p4, Text p5)
{
    StringParam1 = std::move(p1);
    StringParam2 = std::move(p2);
    StringParam3 = std::move(p3);
    StringParam4 = std::move(p4);
    StringParam5 = std::move(p5);
    return *this;
}

BaseParams& BaseParams::SetAction(BaseAction<> p1, BaseAction<> p2, BaseAction<> p3, BaseAction<> p4, BaseAction<> p5)
{
    ActionParam1 = std::move(p1);
    ActionParam2 = std::move(p2);
    ActionParam3 = std::move(p3);
    ActionParam4 = std::move(p4);
    ActionParam5 = std::move(p5);
    return *this;
}

BaseParams& BaseParams::Reset()
{
    SetInt();
    SetULong();
    SetFloat();
    SetString();
    SetAction();
    return *this;
}

} // namespace rp
