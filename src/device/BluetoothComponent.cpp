/*
 * Holds the app's link to one pad and sits between the screens and BluetoothManager. OnStart
 * builds the manager around a central, Update pumps it, and the manager's callbacks maintain
 * IsConnected and bring in received frames and lost links. Received frames go out on the
 * BluetoothEvent dispatcher, keyed by their first byte. Control and setting frames leave through
 * Send, which drops them while no pad is connected.
 */
#include "device/BluetoothComponent.h"

#include "device/BleCentralFactory.h"
#include "device/BluetoothManager.h"
#include "device/MetronomeCache.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/BluetoothEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "device/pad/PadPeripheral.h"
#include "platform/ble/PadFrames.h"
#include "platform/ble/PadGatt.h"
#include "platform/ble/SimBleCentral.h"

namespace rp {

namespace {

// One factory shared by all components. As a function-local static it is built on first use, so it
// can be set even during static initialisation.
BluetoothComponent::CentralFactory& Factory()
{
    static BluetoothComponent::CentralFactory factory;
    return factory;
}

} // namespace

BluetoothComponent::BluetoothComponent() : mCacheWriter(&StoreMetronomeSettings) {}

// Defined here because the header only forward-declares BluetoothManager, and unique_ptr needs the
// complete type to delete it.
BluetoothComponent::~BluetoothComponent() = default;

std::string_view BluetoothComponent::BluetoothService()
{
    return kPadServiceUuid;
}
std::string_view BluetoothComponent::BluetoothSendCharacteristic()
{
    return kPadSendCharacteristicUuid;
}
std::string_view BluetoothComponent::BluetoothReceiveCharacteristic()
{
    return kPadReceiveCharacteristicUuid;
}
std::string_view BluetoothComponent::FliterName()
{
    return kPadNameFilter;
}

void BluetoothComponent::SetCentralFactory(CentralFactory factory)
{
    Factory() = std::move(factory);
}

void BluetoothComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    // The central layer is pumped on the engine's frame list, so its callbacks run on the frame loop.
    JoinFrameList();
}

void BluetoothComponent::OnStart()
{
    // A repeated start keeps the existing manager and its link; a central factory set after the
    // first start has no effect on this component.
    if (mBluetoothManager) return;
    mBluetoothManager = std::make_unique<BluetoothManager>(*this, MakeCentral());
}

void BluetoothComponent::Update()
{
    if (mBluetoothManager && !IsShutDown()) mBluetoothManager->Pump();
    // Rearms the one-time warning in Send, so that losing the pad later is logged again.
    if (IsConnected) mToldNoPad = false;
}

void BluetoothComponent::ShutDown()
{
    LeaveFrameList();
    // Frames that arrive while the link is taken down reach no screen: they may be gone already.
    mShuttingDown = true;
    // Update no longer runs at this point, so Dispose pumps the central itself until the link is
    // down or its time is up.
    if (mBluetoothManager) mBluetoothManager->Dispose();
}

std::unique_ptr<IBleCentral> BluetoothComponent::MakeCentral()
{
    if (Factory()) {
        // A factory that returns null falls through to the settings. With a central from the
        // factory mSimPad stays null, so the SimPad calls return false.
        if (auto central = Factory()(*this)) return central;
    }
    BleBackendSettings settings;
    settings.Backend = Backend;
    settings.BusAddress = BusAddress;
    settings.PupilSpreadMs = SimPupilSpreadMs;
    settings.PupilMissProbability = SimPupilMissProbability;
    settings.OnTimeMs = SimOnTimeMs;
    settings.GradeWindowMs = SimGradeWindowMs;
    auto made = MakeBleCentral(settings, [] { return Time::realtimeSinceStartup(); });
    mSimPad = std::move(made.SimPad);
    // Not owned: the central belongs to the manager that OnStart creates from the returned
    // pointer.
    mSimCentral = made.SimCentral;
    return std::move(made.Central);
}

void BluetoothComponent::Scan(BaseAction<std::string, std::string> action)
{
    if (!mBluetoothManager) return;
    mBluetoothManager->ScanBluetoothDevice(std::move(action), std::vector<std::string>{std::string(kPadNameFilter)});
}

void BluetoothComponent::StopScan()
{
    if (mBluetoothManager) mBluetoothManager->StopScan();
}

void BluetoothComponent::Connect(BaseAction<std::string, std::string> action)
{
    GameEntry::LogError("-------- 0");
    if (IsConnected || !mBluetoothManager) return;
    GameEntry::LogError("-------- 1");
    // The callback runs once per reported characteristic, so `action` can run several times for
    // one connect. The manager sets IsConnected only after the callback returns, so during the
    // first report Send still drops frames.
    mBluetoothManager->ConnectCurrentSearchedBluetoothDevice(
        BluetoothAddress,
        [this, action = std::move(action)](std::string address, std::string service, std::string characteristic) {
            StopScan();
            if (action) action(BluetoothName, BluetoothAddress);
            GameEntry::LogError(service + "||||" + characteristic);
            // Only the receive characteristic is subscribed; reports of other characteristics stop
            // at the call to `action`.
            if (!service.empty() && !characteristic.empty() &&
                UuidEquals(characteristic, kPadReceiveCharacteristicUuid)) {
                GameEntry::LogError("-------- 3");
                mBluetoothManager->SubscribeBluetoothCharacteristicWithDeviceAddress(
                    address, service, characteristic, [this](std::vector<uint8_t> data) { OnReceive(data); });
            }
        });
}

void BluetoothComponent::DisConnect(BaseAction<std::string> action)
{
    if (!IsConnected || !mBluetoothManager) return;
    mBluetoothManager->DisconnectCurrentBluetooth(std::move(action));
}

void BluetoothComponent::Send(std::vector<uint8_t> data, bool withResponse, BaseAction<std::string> action)
{
    if (!mBluetoothManager) return;
    // The screens write on regardless of the link (a write that no pad takes simply never
    // completes); one line says why, instead of a failed write per frame.
    if (!IsConnected) {
        if (!mToldNoPad) rp::Log::Warning(kNoPadLogText);
        mToldNoPad = true;
        return;
    }
    mBluetoothManager->WriteCharacteristic(BluetoothAddress, std::string(kPadServiceUuid),
                                           std::string(kPadSendCharacteristicUuid), std::move(data), withResponse,
                                           std::move(action));
}

void BluetoothComponent::MetronomeCtrl(ConrolByte conrol, BaseAction<> action, bool withResponse)
{
    Send(BuildControlFrame(conrol), withResponse, [action = std::move(action)](std::string) {
        if (action) action();
    });
}

void BluetoothComponent::MetronomeSet(rp::Meter meter, rp::Note note, int32_t bpm, BaseAction<> action,
                                      bool withResponse)
{
    // The callback runs when the write completes, so a frame dropped by Send changes neither the
    // cache nor the screens. The cache is written before `action` and the event, so whoever reacts
    // to them can already read the new values there.
    Send(BuildSettingFrame(meter, note, bpm), withResponse,
         [this, meter, note, bpm, action = std::move(action)](std::string) {
             if (mCacheWriter) mCacheWriter(meter, note, bpm);
             if (action) action();
             if (GameEntry::Event && GameEntry::Event->BluetoothEvent)
                 GameEntry::Event->BluetoothEvent->Dispatch(kSettingsWrittenKey);
         });
}

void BluetoothComponent::OnReceive(const std::vector<uint8_t>& data)
{
    // No type byte, nothing to dispatch on.
    if (data.empty() || mShuttingDown) return;
    GameEntry::LogError("收到新消息");
    // Listeners get a pointer to the caller's buffer. On the path from Connect that buffer is a
    // parameter of the subscription callback and ends with it, so a listener that keeps the frame
    // has to copy it.
    if (GameEntry::Event && GameEntry::Event->BluetoothEvent)
        GameEntry::Event->BluetoothEvent->Dispatch(static_cast<uint16_t>(data[0]), &data);
    GameEntry::Log(LogCategory::NORMAL, "蓝牙收到新数据... : " + FrameToHex(data));
}

bool BluetoothComponent::SimPadStroke()
{
    if (!mSimPad) return false;
    // The same clock that MakeCentral hands to the simulated central, so stroke times and the
    // central's times share one scale.
    mSimPad->Pad().Stroke(Time::realtimeSinceStartup());
    return true;
}

bool BluetoothComponent::SimPadPressStartStop()
{
    if (!mSimPad) return false;
    mSimPad->Pad().PressStartStop(Time::realtimeSinceStartup());
    return true;
}

bool BluetoothComponent::SimPadVanish()
{
    if (!mSimPad || !mSimCentral) return false;
    // Only the central lets go of the pad; mSimPad keeps the object, and SimPadReturn adds that
    // same one back.
    mSimCentral->RemovePeripheral(mSimPad->Address());
    return true;
}

bool BluetoothComponent::SimPadReturn()
{
    if (!mSimPad || !mSimCentral) return false;
    mSimCentral->AddPeripheral(mSimPad);
    return true;
}

void BluetoothComponent::OnLinkLost(const std::string& address)
{
    // Ignores a loss that is already known, one that concerns another address, and any that comes
    // during shutdown, when the screens may be gone.
    if (!IsConnected || !UuidEquals(address, BluetoothAddress) || mShuttingDown) return;
    // Cleared before the dispatch, because Connect returns early while it is true: a listener can
    // then reconnect straight from the event.
    IsConnected = false;
    GameEntry::LogError("设备连接已断开：" + address);
    if (GameEntry::Event && GameEntry::Event->BluetoothEvent) GameEntry::Event->BluetoothEvent->Dispatch(kLinkLostKey);
}

} // namespace rp
