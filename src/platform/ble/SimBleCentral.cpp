/*
 * Plays the BLE central against peripherals held in memory, with one first-in, first-out queue of
 * steps in place of a radio. Requests queue a step that looks at the peripherals, links and
 * subscriptions when it runs, not when it was asked for, so Connect and then Subscribe in the same
 * frame works. Pump() moves the peripherals' clocks, queues newly found devices and then runs the
 * queue. Losing a link, for whatever reason, goes through DropLink, which keeps the link and
 * subscription tables in step.
 */
#include "platform/ble/SimBleCentral.h"

#include "platform/ble/PadGatt.h"

#include <algorithm>
#include <cctype>

namespace rp {

namespace {

std::string Upper(std::string text)
{
    // The unsigned char parameter matters: std::toupper is undefined for negative char values.
    // Subscription keys pass through here, so either letter case finds the same entry.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

SimBleCentral::SimBleCentral(ClockFn clock) : mClock(std::move(clock)) {}

// Clears the flag before telling the peripherals, since one that others still own may send a
// notification from OnDisconnected; the notify handler then returns without queueing anything on a
// dying central.
SimBleCentral::~SimBleCentral()
{
    *mAlive = false;
    for (const auto& address : mConnected) {
        if (auto* peripheral = Find(address)) peripheral->OnDisconnected();
    }
}

void SimBleCentral::AddPeripheral(std::shared_ptr<ISimPeripheral> peripheral)
{
    if (!peripheral) return;
    auto address = peripheral->Address();
    mPeers[address] = std::move(peripheral);
}

void SimBleCentral::RemovePeripheral(const std::string& address)
{
    // This test has to come before DropLink, which clears the connected state. The address is
    // captured by value because the step runs in a later Pump() step, when the caller's string may
    // be gone.
    if (IsConnected(address)) {
        Later([this, address] {
            if (mLinkLost) mLinkLost(address);
        });
    }
    DropLink(address);
    // Forgetting the report lets a peripheral added again at this address be found by the scan
    // still running.
    mReported.erase(address);
    mPeers.erase(address);
}

void SimBleCentral::SetErrorLog(ErrorLog log)
{
    mErrorLog = std::move(log);
}

void SimBleCentral::SetLinkLost(LinkLost onLost)
{
    mLinkLost = std::move(onLost);
}

void SimBleCentral::Initialize(InitSuccess onSuccess, InitError onError)
{
    // There is nothing here that can fail to start, so onError is never called.
    Later([onSuccess = std::move(onSuccess)] {
        if (onSuccess) onSuccess();
    });
}

void SimBleCentral::StartScan(DeviceFound onDevice)
{
    mScanning = true;
    mOnDevice = std::move(onDevice);
    mReported.clear();
}

void SimBleCentral::StopScan()
{
    mScanning = false;
    mOnDevice = nullptr;
}

void SimBleCentral::Connect(const std::string& address, CharacteristicFound onCharacteristic)
{
    if (!Find(address)) {
        Fail("BLE connect: no peripheral at " + address);
        return;
    }
    Later([this, address, onCharacteristic = std::move(onCharacteristic)] {
        // Looked up again because the peripheral may have been removed between the request and
        // this step.
        auto* peripheral = Find(address);
        if (!peripheral) {
            Fail("BLE connect: " + address + " went out of range");
            return;
        }
        // Only a new link calls OnConnected. Connecting again to a linked address just reports the
        // characteristics once more.
        if (mConnected.insert(address).second) {
            // The peripheral may keep the notify handler longer than the central lives, so the
            // handler holds a weak reference and tests it before using this.
            std::weak_ptr<bool> alive = mAlive;
            peripheral->OnConnected([this, alive, address](const std::string& uuid, const std::vector<uint8_t>& value) {
                if (alive.expired() || !*alive.lock()) return;
                Later([this, address, key = Upper(uuid), uuid, value] {
                    // The subscription is looked up on delivery, so a value still queued when its
                    // subscription ends is dropped.
                    auto it = mSubscriptions.find({address, key});
                    if (it == mSubscriptions.end()) return;
                    auto onData = it->second; // a handler may unsubscribe
                    onData(address, uuid, value);
                });
            });
        }
        if (!onCharacteristic) return;
        // The callback may disconnect; walk a copy of the table.
        for (const auto& service : peripheral->Services()) {
            for (const auto& characteristic : service.Characteristics) {
                onCharacteristic(address, service.Uuid, characteristic.Uuid);
            }
        }
    });
}

void SimBleCentral::Subscribe(const std::string& address, const std::string& serviceUuid,
                              const std::string& characteristicUuid, Subscribed onSubscribed, DataReceived onData)
{
    // Capturing by value copies the strings behind the reference parameters, which the queued step
    // needs after the caller has returned.
    Later([=, this, onSubscribed = std::move(onSubscribed), onData = std::move(onData)] {
        auto* peripheral = Find(address);
        if (!peripheral || !IsConnected(address)) {
            Fail("BLE subscribe: " + address + " is not connected");
            return;
        }
        const auto* characteristic = FindCharacteristic(*peripheral, serviceUuid, characteristicUuid);
        if (!characteristic || !characteristic->CanNotify) {
            Fail("BLE subscribe: " + characteristicUuid + " does not notify");
            return;
        }
        // Subscribing again to the same characteristic replaces the earlier data handler.
        mSubscriptions[{address, Upper(characteristicUuid)}] = onData;
        if (onSubscribed) onSubscribed(address, characteristicUuid);
    });
}

void SimBleCentral::Unsubscribe(const std::string& address, const std::string& serviceUuid,
                                const std::string& characteristicUuid, Done onDone)
{
    Later([=, this, onDone = std::move(onDone)] {
        // Erasing a missing entry does nothing, so onDone comes even if there was no subscription.
        mSubscriptions.erase({address, Upper(characteristicUuid)});
        if (onDone) onDone("unsubscribed " + characteristicUuid);
    });
}

void SimBleCentral::Disconnect(const std::string& address, Done onDone)
{
    Later([=, this, onDone = std::move(onDone)] {
        // Read before DropLink, which would make it false every time. A link closed this way is
        // not reported as lost.
        bool was = IsConnected(address);
        DropLink(address);
        if (onDone) onDone(was ? "disconnected " + address : address + " was not connected");
    });
}

void SimBleCentral::Write(const std::string& address, const std::string& serviceUuid,
                          const std::string& characteristicUuid, std::vector<uint8_t> data, bool withResponse,
                          Done onDone)
{
    Later([=, this, data = std::move(data), onDone = std::move(onDone)] {
        auto* peripheral = Find(address);
        if (!peripheral || !IsConnected(address)) {
            Fail("BLE write: " + address + " is not connected");
            return;
        }
        const auto* characteristic = FindCharacteristic(*peripheral, serviceUuid, characteristicUuid);
        if (!characteristic || !characteristic->CanWrite) {
            Fail("BLE write: " + characteristicUuid + " does not take writes");
            return;
        }
        // Passes the peripheral its own spelling of the UUID, not the caller's. withResponse makes
        // no difference here.
        peripheral->OnWrite(characteristic->Uuid, data);
        if (onDone) onDone("write done");
    });
}

void SimBleCentral::Pump()
{
    double now = mClock ? mClock() : 0.0;
    // Copy: a peripheral may be removed by a callback below.
    std::vector<std::shared_ptr<ISimPeripheral>> peers;
    for (const auto& [address, peripheral] : mPeers) peers.push_back(peripheral);
    // Runs before the queue is counted, so a notification sent from Advance is delivered in this
    // same Pump(), while one sent from a queued step, such as an answer to a write, waits for the
    // next.
    for (const auto& peripheral : peers) peripheral->Advance(now);

    if (mScanning) {
        for (const auto& peripheral : peers) {
            auto address = peripheral->Address();
            // The order of the tests matters: a connected peripheral is skipped without being
            // marked as reported, so if it was not reported earlier in this scan, it is found once
            // its link drops.
            if (IsConnected(address) || !mReported.insert(address).second) continue;
            // The handler is copied now, so a device already queued still reaches it after
            // StopScan clears mOnDevice.
            auto onDevice = mOnDevice;
            Later([onDevice, address, name = peripheral->Name()] {
                if (onDevice) onDevice(address, name);
            });
        }
    }

    // Only what was due when the pump began; steps queued by callbacks wait for the next frame.
    auto due = mPending.size();
    // Must stay weak: a shared copy would keep the flag alive and hide the central's destruction
    // from the check in the loop.
    std::weak_ptr<bool> alive = mAlive;
    for (size_t i = 0; i < due && !mPending.empty(); ++i) {
        // Moved to a local so that the step outlives its queue entry, even when it destroys the
        // central. With 3 steps due, a step added by the first becomes the fourth and stays
        // queued.
        auto step = std::move(mPending.front());
        mPending.pop_front();
        step();
        // A callback may have destroyed the central; mPending must not be touched after that.
        if (alive.expired()) return;
    }
}

bool SimBleCentral::IsSubscribed(const std::string& address, const std::string& characteristicUuid) const
{
    return mSubscriptions.count({address, Upper(characteristicUuid)}) > 0;
}

ISimPeripheral* SimBleCentral::Find(const std::string& address) const
{
    auto it = mPeers.find(address);
    return it == mPeers.end() ? nullptr : it->second.get();
}

// The pointer returned points into mServiceCache and holds only until the next call refills it.
// Returns null if either the service or the characteristic is unknown.
const SimCharacteristic* SimBleCentral::FindCharacteristic(ISimPeripheral& peripheral, const std::string& serviceUuid,
                                                           const std::string& characteristicUuid) const
{
    // Services() returns by value; keep the table alive for the pointer handed out.
    mServiceCache = peripheral.Services();
    for (const auto& service : mServiceCache) {
        if (!UuidEquals(service.Uuid, serviceUuid)) continue;
        for (const auto& characteristic : service.Characteristics) {
            if (UuidEquals(characteristic.Uuid, characteristicUuid)) return &characteristic;
        }
    }
    return nullptr;
}

void SimBleCentral::Later(std::function<void()> step)
{
    mPending.push_back(std::move(step));
}

void SimBleCentral::Fail(const std::string& message)
{
    if (mErrorLog) mErrorLog(message);
}

void SimBleCentral::DropLink(const std::string& address)
{
    // Nothing to do without a link, so a peripheral gets OnDisconnected once per link however
    // often this is called.
    if (!mConnected.erase(address)) return;
    for (auto it = mSubscriptions.begin(); it != mSubscriptions.end();) {
        it = it->first.first == address ? mSubscriptions.erase(it) : std::next(it);
    }
    // Needs the peripheral still in mPeers, which is why RemovePeripheral erases it only after
    // this call.
    if (auto* peripheral = Find(address)) peripheral->OnDisconnected();
}

} // namespace rp
