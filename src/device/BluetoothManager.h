#pragma once
// Thin adapters over the BLE central layer, one per call the device link makes; each adapts the
// layer's callbacks to what the component needs.

#include "framework/BaseAction.h"
#include "framework/ManagerBase.h"
#include "platform/ble/IBleCentral.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rp {

class BluetoothComponent;

class BluetoothManager : public ManagerBase {
public:
    using ScanedAction = BaseAction<std::string, std::string>;                      // address, name
    using CharacteristicAction = BaseAction<std::string, std::string, std::string>; // address, service, characteristic
    using MessageAction = BaseAction<std::string>;
    using DataAction = BaseAction<std::vector<uint8_t>>;

    // Initialises the central layer at once.
    BluetoothManager(BluetoothComponent& owner, std::unique_ptr<IBleCentral> central);
    ~BluetoothManager() override;
    BluetoothManager(const BluetoothManager&) = delete;
    BluetoothManager& operator=(const BluetoothManager&) = delete;

    void InitBluetooth();
    // No list means one empty filter, which every name contains. Scanning takes no service
    // filter: `serviceUUIDs` is accepted and not passed on.
    void ScanBluetoothDevice(ScanedAction scanedAction, std::optional<std::vector<std::string>> fliterNames = {},
                             std::optional<std::vector<std::string>> serviceUUIDs = {});
    void StopScan();
    // Only the characteristic callback reaches the layer; the name is not used.
    void ConnectBluetoothDevice(const std::string& bluetoothAddress, BaseAction<> connectAction,
                                BaseAction<> serviceAction, CharacteristicAction characteristicAction,
                                const std::string& bluetoothName);
    // Each characteristic reported calls `action`, then marks the pad connected.
    void ConnectCurrentSearchedBluetoothDevice(const std::string& connectAddress, CharacteristicAction action);
    void DisconnectBluetoothDevice(const std::string& bluetoothAddress, MessageAction disconnectAction);
    // When connected: unsubscribe the receive characteristic, then disconnect.
    void DisconnectCurrentBluetooth(MessageAction action);
    void SubscribeBluetoothCharacteristicWithDeviceAddress(const std::string& address, const std::string& service,
                                                           const std::string& characteristic, DataAction action);
    void UnSubscribeCurrentBluetoothCharacteristic(MessageAction unSubAction);
    void WriteCharacteristic(const std::string& address, const std::string& service, const std::string& characteristic,
                             std::vector<uint8_t> data, bool withResponse, MessageAction action);
    static bool FliterName(const std::string& name, const std::vector<std::string>& targetNames);

    // Disconnects as DisconnectCurrentBluetooth does, without a callback, and runs the layer
    // until the link is down or `maxSeconds` have passed: nobody pumps it afterwards.
    void Dispose(double maxSeconds = 2.0);

    // Runs the layer's due callbacks; once a frame, on the frame loop.
    void Pump();

    IBleCentral& Central() { return *mCentral; }

private:
    BluetoothComponent& mOwner;
    std::unique_ptr<IBleCentral> mCentral;
    bool mDisposed = false;
};

} // namespace rp
