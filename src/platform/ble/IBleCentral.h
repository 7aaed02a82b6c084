#pragma once
// The phone's BLE central role. Every callback runs inside Pump(), which the owner calls once a
// frame on the frame loop; no callback ever runs inside the call that asked for it, and none on
// another thread. A failed operation is reported once through the error log and its callback
// never comes (a write is "done" only when the pad took it).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rp {

class IBleCentral {
public:
    using InitSuccess = std::function<void()>;
    using InitError = std::function<void(const std::string& error)>;
    using DeviceFound = std::function<void(const std::string& address, const std::string& name)>;
    using CharacteristicFound = std::function<void(const std::string& address, const std::string& serviceUuid,
                                                   const std::string& characteristicUuid)>;
    using Subscribed = std::function<void(const std::string& address, const std::string& characteristicUuid)>;
    using DataReceived = std::function<void(const std::string& address, const std::string& characteristicUuid,
                                            const std::vector<uint8_t>& data)>;
    using Done = std::function<void(const std::string& message)>;
    using ErrorLog = std::function<void(std::string_view message)>;
    using LinkLost = std::function<void(const std::string& address)>;

    virtual ~IBleCentral() = default;

    // Where failures of later calls are reported (one line each).
    virtual void SetErrorLog(ErrorLog log) = 0;

    // Where a link that drops without being asked (out of range, switched off) is reported, once
    // per link, after its characteristics had been reported.
    virtual void SetLinkLost(LinkLost onLost) = 0;

    // Exactly one of the two callbacks runs.
    virtual void Initialize(InitSuccess onSuccess, InitError onError) = 0;
    // Forgets the peripherals seen so far and reports every named or unnamed peripheral found,
    // without a service filter. An empty name means the peripheral advertised none.
    virtual void StartScan(DeviceFound onDevice) = 0;
    virtual void StopScan() = 0;
    // After the link is up and services are resolved, one callback per characteristic of every
    // service.
    virtual void Connect(const std::string& address, CharacteristicFound onCharacteristic) = 0;
    virtual void Subscribe(const std::string& address, const std::string& serviceUuid,
                           const std::string& characteristicUuid, Subscribed onSubscribed, DataReceived onData) = 0;
    virtual void Unsubscribe(const std::string& address, const std::string& serviceUuid,
                             const std::string& characteristicUuid, Done onDone) = 0;
    virtual void Disconnect(const std::string& address, Done onDone) = 0;
    virtual void Write(const std::string& address, const std::string& serviceUuid,
                       const std::string& characteristicUuid, std::vector<uint8_t> data, bool withResponse,
                       Done onDone) = 0;

    // Runs the callbacks that became due; call once a frame.
    virtual void Pump() = 0;
};

} // namespace rp
