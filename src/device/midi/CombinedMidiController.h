#pragma once
// Several MIDI inputs as one library: the instruments of a real backend and the virtual input
// (keyboard, automation) side by side.

#include "device/midi/UsbMidiLibrary.h"

#include <memory>
#include <vector>

namespace rp {

class CombinedMidiController : public UsbMidiController {
public:
    explicit CombinedMidiController(std::vector<std::shared_ptr<UsbMidiController>> parts) : mParts(std::move(parts)) {}

    void ctor(IMidiCallback* callback) override
    {
        for (auto& part : mParts) part->ctor(callback);
    }
    int32_t getDeviceCount() override
    {
        int32_t count = 0;
        for (auto& part : mParts) count += part->getDeviceCount();
        return count;
    }
    std::vector<std::string> DeviceNames() override
    {
        std::vector<std::string> names;
        for (auto& part : mParts)
            for (auto& name : part->DeviceNames()) names.push_back(name);
        return names;
    }
    void destroy() override
    {
        for (auto& part : mParts) part->destroy();
    }
    void Poll() override
    {
        for (auto& part : mParts) part->Poll();
    }

private:
    std::vector<std::shared_ptr<UsbMidiController>> mParts;
};

} // namespace rp
