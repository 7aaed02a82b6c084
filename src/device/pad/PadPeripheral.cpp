/*
 * Presents a PadSimulator as a Bluetooth peripheral: writes to the send characteristic go into the
 * pad, and frames from the pad go out as notifications on the receive characteristic. Advance
 * moves mNow on, and writes reach the pad with that time.
 */
#include "device/pad/PadPeripheral.h"

#include "platform/ble/PadGatt.h"

namespace rp {

PadPeripheral::PadPeripheral(std::shared_ptr<PadSimulator> pad, std::string name, std::string address)
    : mPad(pad ? std::move(pad) : std::make_shared<PadSimulator>()),
      mName(std::move(name)),
      mAddress(std::move(address))
{
    mPad->SetFrameSink([this](const Bytes& frame) {
        if (mNotify) mNotify(std::string(kSimPadReceive), frame);
    });
}

PadPeripheral::~PadPeripheral()
{
    // The pad is shared and may outlive this object, so the sink that captures this must go.
    mPad->SetFrameSink(nullptr);
}

std::vector<SimService> PadPeripheral::Services() const
{
    return {
        {std::string(kSimPadService),
         {{std::string(kSimPadSend), true, false}, {std::string(kSimPadReceive), false, true}}},
        {std::string(kDeviceInformationService), {{std::string(kManufacturerNameCharacteristic), false, false}}},
    };
}

void PadPeripheral::OnConnected(Notify notify)
{
    mNotify = std::move(notify);
}

void PadPeripheral::OnDisconnected()
{
    // Cleared first, so a frame the pad might send in response to the exit is not passed on.
    mNotify = nullptr;
    // A pad that loses its phone stops the exercise.
    mPad->Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeExit), mNow);
}

void PadPeripheral::OnWrite(const std::string& characteristicUuid, const std::vector<uint8_t>& value)
{
    if (UuidEquals(characteristicUuid, kSimPadSend)) mPad->Receive(value, mNow);
}

void PadPeripheral::Advance(double now)
{
    // Time does not run backwards: after 5.0, a call with 4.0 advances the pad to 5.0 again.
    if (now > mNow) mNow = now;
    mPad->Advance(mNow);
}

} // namespace rp
