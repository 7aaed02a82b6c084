#pragma once

#include "platform/Platform.h"

namespace rp {

// Device facts chosen by the test.
class FakeSystem : public ISystem {
public:
    std::string DeviceLanguage() const override { return Language; }
    std::string DeviceIdentifier() const override { return Identifier; }
    std::string DeviceModel() const override { return Model; }
    void SetKeepAwake(bool keepAwake) override
    {
        KeepAwake = keepAwake;
        ++KeepAwakeCalls;
    }

    std::string Language = "zh-CN";
    std::string Identifier = "fake-device-id";
    std::string Model = "Fake Device";
    bool KeepAwake = false;
    int KeepAwakeCalls = 0;
};

}  // namespace rp
