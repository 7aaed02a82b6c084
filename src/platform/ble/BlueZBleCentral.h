#pragma once
// BLE central over BlueZ's D-Bus interface (org.bluez: ObjectManager, Adapter1, Device1,
// GattService1, GattCharacteristic1). Nothing blocks and no thread is started: every call is
// asynchronous, and replies and signals are read in Pump(), which runs the callbacks they make
// due. The bus is the system bus, or the bus at a given address (tests run a private bus with
// the pad simulator owning org.bluez).

#include "platform/ble/IBleCentral.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sdbus {
class IConnection;
class IProxy;
} // namespace sdbus

namespace rp {

class BlueZBleCentral : public IBleCentral {
public:
    // An empty address means the system bus. A bus that cannot be reached is reported by
    // Initialize's error callback; later calls then log once and never call back.
    explicit BlueZBleCentral(std::string busAddress = {});
    ~BlueZBleCentral() override;
    BlueZBleCentral(const BlueZBleCentral&) = delete;
    BlueZBleCentral& operator=(const BlueZBleCentral&) = delete;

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

    bool HasBus() const { return mConnection != nullptr && !mBusLost; }
    const std::string& AdapterPath() const { return mAdapterPath; }
    bool IsScanning() const { return mScanning; }

    // What BlueZ has told about one object.
    struct ObjectInfo {
        std::set<std::string> Interfaces;
        std::string Address; // Device1
        std::string Name;    // Device1
        bool Connected = false;
        bool ServicesResolved = false;
        std::string Uuid;   // GattService1, GattCharacteristic1
        std::string Parent; // Device of a service, Service of a characteristic
    };

private:
    struct PendingConnect {
        std::string Address; // as the caller gave it
        std::string DevicePath;
        CharacteristicFound OnCharacteristic;
        bool Replied = false;
        bool Reporting = false;
    };
    struct Subscription {
        std::string Address;
        std::string Uuid; // as the caller gave it
        DataReceived OnData;
    };

    sdbus::IProxy& Proxy(const std::string& path);
    void Later(std::function<void()> step);
    void Fail(const std::string& message);
    bool NeedBus(const char* operation);

    struct Props; // one interface's properties, as D-Bus variants

    void LoadManagedObjects(std::function<void()> then);
    void ApplyProperties(const std::string& path, const std::string& interface, const Props& properties);
    void OnObjectRemoved(const std::string& path, const std::vector<std::string>& interfaces);
    void OnPropertiesChanged(const std::string& path, const std::string& interface, const Props& changed);
    void DeviceVanished(const std::string& path);
    void LinkDropped(const std::string& path);

    void StartDiscovery();
    void ReportDevices();
    void CheckConnects();
    void ReportCharacteristics(const std::string& devicePath);
    void BusLost(const std::string& text);
    void DropBus();

    std::string DevicePath(const std::string& address) const;
    std::string CharacteristicPath(const std::string& address, const std::string& serviceUuid,
                                   const std::string& characteristicUuid) const;

    std::string mBusAddress;
    std::string mBusError;
    bool mBusLost = false;
    std::unique_ptr<sdbus::IConnection> mConnection;
    std::vector<std::unique_ptr<void, std::function<void(void*)>>> mMatches; // sdbus::Slot
    std::map<std::string, std::unique_ptr<sdbus::IProxy>> mProxies;

    ErrorLog mErrorLog;
    LinkLost mLinkLost;
    // Devices whose characteristics were reported, by path, with the address the caller gave:
    // the links that can drop by themselves.
    std::map<std::string, std::string> mLinked;
    std::string mLastError;
    std::deque<std::function<void()>> mPending;

    std::map<std::string, ObjectInfo> mObjects;
    std::string mAdapterPath;
    bool mInitDone = false;
    bool mInitFailed = false;

    bool mScanning = false;
    bool mDiscovering = false; // we asked the adapter to discover
    DeviceFound mOnDevice;
    std::map<std::string, std::string> mReported; // device path -> name reported

    std::map<std::string, PendingConnect> mConnects;    // by device path
    std::map<std::string, Subscription> mSubscriptions; // by characteristic path

    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace rp
