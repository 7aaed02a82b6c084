#pragma once

#include "platform/system/FakeSystem.h"

#include <memory>

namespace rp {

// A run without a window: the device facts of the real system, while the browser and the
// clipboard are only recorded (a script must not start a browser on the desktop it runs on).
class HeadlessSystem : public FakeSystem {
public:
    explicit HeadlessSystem(std::unique_ptr<ISystem> real) : mReal(std::move(real)) {}

    std::string DeviceLanguage() const override { return mReal->DeviceLanguage(); }
    std::string DeviceIdentifier() const override { return mReal->DeviceIdentifier(); }
    std::string DeviceModel() const override { return mReal->DeviceModel(); }
    void SetKeepAwake(bool keepAwake) override
    {
        FakeSystem::SetKeepAwake(keepAwake);
        mReal->SetKeepAwake(keepAwake);
    }

private:
    std::unique_ptr<ISystem> mReal;
};

} // namespace rp
