#pragma once
// BLE central over in-process peripherals: the desk without a pad, and deterministic tests.
// Requests take effect on the next Pump(); a peripheral's notifications reach subscribers on the
// Pump() after it sent them.

#include "platform/ble/IBleCentral.h"
#include "platform/ble/ISimPeripheral.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace rp {

class SimBleCentral : public IBleCentral {
public:
    using ClockFn = std::function<double()>;

    // `clock` gives the peripherals' time in seconds (the frame loop's clock in the app).
    explicit SimBleCentral(ClockFn clock);
    ~SimBleCentral() override;

    void AddPeripheral(std::shared_ptr<ISimPeripheral> peripheral);
    // Takes a peripheral out of range: its link drops, reported through the link-lost callback.
    void RemovePeripheral(const std::string& address);

    void SetErrorLog(ErrorLog log) override;
    void SetLinkLost(LinkLost onLost) override;
    void Initialize(InitSuccess onSuccess, InitError onError) override;
    void StartScan(DeviceFound onDevice) override;
    void StopScan() override;
    void Connect(const std::string& address, CharacteristicFound onCharacteristic) override;
    void Subscribe(const std::string& address, const std::string& serviceUuid, const std::string& characteristicUuid,
                   Subscribed onSubscribed, DataReceived onData) override;
    void Unsubscribe(const std::string& address, const std::string& serviceUuid, const std::string& characteristicUuid,
                     Done onDone) override;
    void Disconnect(const std::string& address, Done onDone) override;
    void Write(const std::string& address, const std::string& serviceUuid, const std::string& characteristicUuid,
               std::vector<uint8_t> data, bool withResponse, Done onDone) override;
    void Pump() override;

    bool IsScanning() const { return mScanning; }
    bool IsConnected(const std::string& address) const { return mConnected.count(address) > 0; }
    bool IsSubscribed(const std::string& address, const std::string& characteristicUuid) const;

private:
    using SubscriptionKey = std::pair<std::string, std::string>; // address, upper-case UUID

    ISimPeripheral* Find(const std::string& address) const;
    const SimCharacteristic* FindCharacteristic(ISimPeripheral& peripheral, const std::string& serviceUuid,
                                                const std::string& characteristicUuid) const;
    void Later(std::function<void()> step);
    void Fail(const std::string& message);
    void DropLink(const std::string& address);

    ClockFn mClock;
    ErrorLog mErrorLog;
    LinkLost mLinkLost;
    std::map<std::string, std::shared_ptr<ISimPeripheral>> mPeers;
    std::deque<std::function<void()>> mPending;
    bool mScanning = false;
    DeviceFound mOnDevice;
    std::set<std::string> mReported;
    std::set<std::string> mConnected;
    std::map<SubscriptionKey, DataReceived> mSubscriptions;
    mutable std::vector<SimService> mServiceCache;
    // Lets queued steps notice that the central is gone.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace rp
