/*
 * Passes the component's scan, connect, subscribe, write and disconnect requests to an IBleCentral
 * and wraps the callbacks so that an empty action is tolerated. It keeps no connection state of
 * its own: it reads and sets IsConnected on the owning component. A disconnect is a chain in which
 * the answer to the unsubscribe starts the actual disconnect, so the central must be pumped until
 * both have completed. Pump does that once a frame, and Dispose does it in its own loop at the
 * end.
 */
#include "device/BluetoothManager.h"

#include "device/BluetoothComponent.h"
#include "framework/GameEntry.h"

#include <chrono>
#include <thread>

namespace rp {

BluetoothManager::BluetoothManager(BluetoothComponent& owner, std::unique_ptr<IBleCentral> central)
    : mOwner(owner), mCentral(std::move(central))
{
    // Both hooks are installed before InitBluetooth, so that an error raised during initialisation
    // already reaches the log.
    mCentral->SetErrorLog([](std::string_view message) { GameEntry::LogError(message); });
    mCentral->SetLinkLost([this](const std::string& address) { mOwner.OnLinkLost(address); });
    InitBluetooth();
}

BluetoothManager::~BluetoothManager() = default;

void BluetoothManager::InitBluetooth()
{
    mCentral->Initialize([] { GameEntry::Log(LogCategory::NORMAL, "蓝牙初始化成功"); },
                         [](const std::string& error) { GameEntry::LogError("蓝牙初始化失败 Error : " + error); });
}

void BluetoothManager::ScanBluetoothDevice(ScanedAction scanedAction,
                                           std::optional<std::vector<std::string>> fliterNames,
                                           std::optional<std::vector<std::string>> serviceUUIDs)
{
    // A missing list and an empty one differ: the missing one becomes a single empty filter that
    // keeps every named device, while an explicitly empty list keeps none.
    std::vector<std::string> names = fliterNames ? std::move(*fliterNames) : std::vector<std::string>{""};
    // The names and the action move into the callback because it is called after this method has
    // returned, for as long as the scan lasts.
    mCentral->StartScan([names = std::move(names), scanedAction = std::move(scanedAction)](const std::string& address,
                                                                                           const std::string& name) {
        if (!FliterName(name, names)) return;
        if (scanedAction) scanedAction(address, name);
    });
}

void BluetoothManager::StopScan()
{
    mCentral->StopScan();
}

void BluetoothManager::ConnectBluetoothDevice(const std::string& bluetoothAddress, BaseAction<> connectAction,
                                              BaseAction<> serviceAction, CharacteristicAction characteristicAction,
                                              const std::string& bluetoothName)
{
    if (mOwner.IsConnected) return;
    mCentral->Connect(bluetoothAddress,
                      [characteristicAction = std::move(characteristicAction)](
                          const std::string& address, const std::string& service, const std::string& characteristic) {
                          if (characteristicAction) characteristicAction(address, service, characteristic);
                      });
}

void BluetoothManager::ConnectCurrentSearchedBluetoothDevice(const std::string& connectAddress,
                                                             CharacteristicAction action)
{
    // IsConnected is not checked here; BluetoothComponent::Connect does so before it calls.
    mCentral->Connect(connectAddress,
                      [this, action = std::move(action)](const std::string& address, const std::string& service,
                                                         const std::string& characteristic) {
                          if (action) action(address, service, characteristic);
                          // Set again on each report, which is harmless. A pad that reports no
                          // characteristic never counts as connected.
                          mOwner.IsConnected = true;
                      });
}

void BluetoothManager::DisconnectBluetoothDevice(const std::string& bluetoothAddress, MessageAction disconnectAction)
{
    mCentral->Disconnect(bluetoothAddress,
                         [this, disconnectAction = std::move(disconnectAction)](const std::string& message) {
                             // The action runs while IsConnected is still true, so a Connect made
                             // from inside it returns without effect; reconnect after this
                             // callback has finished.
                             if (disconnectAction) disconnectAction(message);
                             mOwner.IsConnected = false;
                         });
}

void BluetoothManager::DisconnectCurrentBluetooth(MessageAction action)
{
    if (!mOwner.IsConnected) return;
    // The callback is mutable so that it can move the captured action on to the disconnect.
    // BluetoothAddress is read when the unsubscribe is answered, not now, so the owner must leave
    // it unchanged until then.
    UnSubscribeCurrentBluetoothCharacteristic([this, action = std::move(action)](std::string) mutable {
        DisconnectBluetoothDevice(mOwner.BluetoothAddress, std::move(action));
    });
}

void BluetoothManager::SubscribeBluetoothCharacteristicWithDeviceAddress(const std::string& address,
                                                                         const std::string& service,
                                                                         const std::string& characteristic,
                                                                         DataAction action)
{
    // The first callback only logs the confirmation; the second drops the address and
    // characteristic arguments and passes on just the bytes.
    mCentral->Subscribe(
        address, service, characteristic,
        [](const std::string& first, const std::string& second) {
            GameEntry::LogError("订阅成功：" + first + "||" + second);
        },
        [action = std::move(action)](const std::string&, const std::string&, const std::vector<uint8_t>& data) {
            if (action) action(data);
        });
}

void BluetoothManager::UnSubscribeCurrentBluetoothCharacteristic(MessageAction unSubAction)
{
    // Always aims at the pad's receive characteristic at the owner's current address, the
    // counterpart of the subscription made in BluetoothComponent::Connect.
    mCentral->Unsubscribe(mOwner.BluetoothAddress, std::string(BluetoothComponent::BluetoothService()),
                          std::string(BluetoothComponent::BluetoothReceiveCharacteristic()),
                          [unSubAction = std::move(unSubAction)](const std::string& message) {
                              if (unSubAction) unSubAction(message);
                          });
}

void BluetoothManager::WriteCharacteristic(const std::string& address, const std::string& service,
                                           const std::string& characteristic, std::vector<uint8_t> data,
                                           bool withResponse, MessageAction action)
{
    mCentral->Write(address, service, characteristic, std::move(data), withResponse,
                    [action = std::move(action)](const std::string& message) {
                        if (action) action(message);
                    });
}

bool BluetoothManager::FliterName(const std::string& name, const std::vector<std::string>& targetNames)
{
    // A peripheral that advertises no name is never kept, not even by the empty filter.
    if (name.empty()) return false;
    for (const auto& target : targetNames) {
        // A case-sensitive substring match: the target "pad" keeps "my pad 2" but not "Pad 2". An
        // empty target is found at position 0 of every name.
        if (name.find(target) != std::string::npos) return true;
    }
    return false;
}

void BluetoothManager::Dispose(double maxSeconds)
{
    // Only the first call counts, even if it found no connection to take down.
    if (mDisposed) return;
    mDisposed = true;
    if (!mOwner.IsConnected) return;
    // Merely starts the chain; IsConnected turns false in the disconnect callback, which the loop
    // below waits for. The empty action is skipped there.
    DisconnectCurrentBluetooth(nullptr);
    // The frame loop stops with the app; finish the unsubscribe and disconnect here, but never
    // wait longer than the bound for a layer that does not answer.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    // The steady clock keeps the bound right when the system time is changed. If it runs out,
    // IsConnected stays true and the method returns anyway.
    while (mOwner.IsConnected && std::chrono::steady_clock::now() < until) {
        mCentral->Pump();
        // The pause keeps the wait from using a full core; the repeated check skips it once the
        // link is down.
        if (mOwner.IsConnected) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void BluetoothManager::Pump()
{
    mCentral->Pump();
}

} // namespace rp
