#pragma once
// The simulated pad as an in-process peripheral of the sim central.

#include "device/pad/PadGattTable.h"
#include "device/pad/PadSimulator.h"
#include "platform/ble/ISimPeripheral.h"

#include <memory>

namespace rp {

class PadPeripheral : public ISimPeripheral {
public:
    explicit PadPeripheral(std::shared_ptr<PadSimulator> pad, std::string name = std::string(kSimPadName),
                           std::string address = std::string(kSimPadAddress));
    ~PadPeripheral() override;
    PadPeripheral(const PadPeripheral&) = delete;
    PadPeripheral& operator=(const PadPeripheral&) = delete;

    PadSimulator& Pad() { return *mPad; }
    const std::shared_ptr<PadSimulator>& SharedPad() const { return mPad; }
    // The time of the last Advance, for strokes that come from the app's own inputs.
    double Now() const { return mNow; }

    std::string Address() const override { return mAddress; }
    std::string Name() const override { return mName; }
    std::vector<SimService> Services() const override;
    void OnConnected(Notify notify) override;
    void OnDisconnected() override;
    void OnWrite(const std::string& characteristicUuid, const std::vector<uint8_t>& value) override;
    void Advance(double now) override;

private:
    std::shared_ptr<PadSimulator> mPad;
    std::string mName;
    std::string mAddress;
    Notify mNotify;
    double mNow = 0;
};

} // namespace rp
