#pragma once
// The link to one practice pad: scanning by advertised name, connecting, the receive path that
// hands every frame to the BluetoothEvent dispatcher, and the frame writes.

#include "framework/BaseAction.h"
#include "framework/ZeltoBaseComponent.h"
#include "platform/ble/BleEnums.h"
#include "platform/ble/IBleCentral.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rp {

// The one log line of writes that were not sent because no pad is connected.
inline constexpr std::string_view kNoPadLogText =
    "BLE write: no pad is connected; frames for the pad are not sent until one is";

class BluetoothManager;
class PadPeripheral;
class SimBleCentral;

class BluetoothComponent : public ZeltoBaseComponent {
public:
    using CentralFactory = std::function<std::unique_ptr<IBleCentral>(BluetoothComponent&)>;
    using CacheWriter = std::function<void(rp::Meter, rp::Note, int32_t)>;

    BluetoothComponent();
    ~BluetoothComponent() override;

    // The app believes a pad is connected; a link the pad drops by itself leaves it true.
    bool IsConnected = false;
    std::string BluetoothName;
    std::string BluetoothAddress;

    // Scene settings. Backend: "bluez" (the system's Bluetooth over D-Bus), "sim" (the pad
    // simulator in-process) or "auto" (BlueZ where a system bus exists, else the simulator).
    // BusAddress: a D-Bus address to use instead of the system bus.
    std::string Backend = "auto";
    std::string BusAddress;
    // The sim pad's scripted pupil: strokes with this timing spread, so a desk without hands
    // still sees graded totals. A spread below 0 turns the pupil off.
    double SimPupilSpreadMs = 25.0;
    double SimPupilMissProbability = 0.05;
    // The sim pad's grading: on time within this, early or late within the window, else missed.
    double SimOnTimeMs = 50.0;
    double SimGradeWindowMs = 150.0;

    static std::string_view BluetoothService();
    static std::string_view BluetoothSendCharacteristic();
    static std::string_view BluetoothReceiveCharacteristic();
    static std::string_view FliterName();

    // Replaces the backend choice of every component started afterwards (tests, tools); an
    // empty factory restores the settings' choice.
    static void SetCentralFactory(CentralFactory factory);
    // Where a completed setting write stores meter, figure and tempo; the session cache by default.
    void SetCacheWriter(CacheWriter writer) { mCacheWriter = std::move(writer); }

    void Scan(BaseAction<std::string, std::string> action);
    void StopScan();
    // `action` gets (name, address) once per characteristic the pad reports.
    void Connect(BaseAction<std::string, std::string> action);
    void DisConnect(BaseAction<std::string> action);

    // Without a connected pad nothing is sent and `action` is never called; the log says so once
    // until a pad is connected again.
    void Send(std::vector<uint8_t> data, bool withResponse, BaseAction<std::string> action);
    void MetronomeCtrl(ConrolByte conrol, BaseAction<> action = {}, bool withResponse = true);
    void MetronomeSet(rp::Meter meter, rp::Note note, int32_t bpm, BaseAction<> action = {}, bool withResponse = true);

    // A notification of the receive characteristic: two log lines around the dispatch by type.
    void OnReceive(const std::vector<uint8_t>& data);

    // The in-process pad when the backend is "sim" (strokes from the keyboard or the automation
    // driver go to it); null otherwise.
    PadPeripheral* SimPad() const { return mSimPad.get(); }
    // A stroke on the sim pad now; false when there is no sim pad.
    bool SimPadStroke();
    bool SimPadPressStartStop();
    // The sim pad goes out of range (its link drops) or comes back in range; false when there is
    // no sim pad.
    bool SimPadVanish();
    bool SimPadReturn();

    // The pad's link dropped by itself: the pad counts as disconnected and the screens hear of
    // it on BluetoothEvent (kLinkLostKey), so a new connect works without a restart.
    void OnLinkLost(const std::string& address);

    BluetoothManager* Manager() const { return mBluetoothManager.get(); }

    void OnAwake() override;
    void OnStart() override;
    void Update() override;
    void ShutDown() override;

private:
    std::unique_ptr<IBleCentral> MakeCentral();

    std::unique_ptr<BluetoothManager> mBluetoothManager;
    std::shared_ptr<PadPeripheral> mSimPad;
    SimBleCentral* mSimCentral = nullptr;
    CacheWriter mCacheWriter;
    bool mShuttingDown = false;
    bool mToldNoPad = false;
};

} // namespace rp
