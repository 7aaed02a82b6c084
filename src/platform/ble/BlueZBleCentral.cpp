/*
 * Reaches Bluetooth LE devices through BlueZ's D-Bus objects, without a thread of its own: signals
 * and replies are handled when Pump processes the bus. They keep mObjects, a local copy of BlueZ's
 * object tree, up to date, and the lookups by address and UUID search that copy rather than the
 * bus. Initialize has to succeed first, since it fills the copy and picks the adapter. Results for
 * the app mostly go through a queue that Pump runs after the bus messages, so app code can call
 * back in without disturbing a loop or handler. A lost bus is final for the object: later
 * operations only report it.
 */
#include "platform/ble/BlueZBleCentral.h"

#include "platform/ble/PadGatt.h"

#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <cctype>

namespace rp {

namespace {

// The interface names serve both to address calls and as the tags in an object's Interfaces set,
// which is how adapters, devices, services and characteristics are told apart.
constexpr const char* kBluez = "org.bluez";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kAdapter = "org.bluez.Adapter1";
constexpr const char* kDevice = "org.bluez.Device1";
constexpr const char* kService = "org.bluez.GattService1";
constexpr const char* kCharacteristic = "org.bluez.GattCharacteristic1";

// A pad notifies a few dozen times a second; this is far above it.
constexpr int kMaxMessagesPerPump = 512;

// BlueZ answers a connect within its own page timeout; leave it room.
constexpr auto kConnectTimeout = std::chrono::seconds(40);

using PropertyMap = std::map<std::string, sdbus::Variant>;
using InterfaceMap = std::map<std::string, PropertyMap>;
using ManagedObjects = std::map<sdbus::ObjectPath, InterfaceMap>;

std::string ErrorText(const sdbus::Error& error)
{
    if (error.getMessage().empty()) return error.getName();
    return error.getName() + ": " + error.getMessage();
}

// Leaves `out` as it was when the property is missing or has another type. Change signals carry
// only the properties that changed, so the rest must keep their earlier values.
template<class T>
bool Read(const PropertyMap& properties, const char* name, T& out)
{
    auto it = properties.find(name);
    if (it == properties.end() || !it->second.containsValueOfType<T>()) return false;
    out = it->second.get<T>();
    return true;
}

bool SameAddress(const std::string& a, const std::string& b)
{
    return UuidEquals(a, b);
}

} // namespace

// Borrows the map by reference, so it must not outlive it. The callers build it in the argument
// list and nobody stores it.
struct BlueZBleCentral::Props {
    const PropertyMap& Values;
};

// An empty address means the system bus; any other is opened as a bus at that address. A bus error
// does not leave the constructor: it goes into mBusError with no connection held, and Initialize
// hands it to its error callback.
BlueZBleCentral::BlueZBleCentral(std::string busAddress) : mBusAddress(std::move(busAddress))
{
    try {
        mConnection = mBusAddress.empty() ? sdbus::createSystemBusConnection()
                                          : sdbus::createSessionBusConnectionWithAddress(mBusAddress);
        std::weak_ptr<bool> alive = mAlive;
        mMatches.push_back(mConnection->addMatch(
            "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.ObjectManager'",
            [this, alive](sdbus::Message& message) {
                if (alive.expired()) return;
                try {
                    sdbus::ObjectPath path;
                    if (message.getMemberName() == "InterfacesAdded") {
                        InterfaceMap interfaces;
                        message >> path >> interfaces;
                        // All interfaces of the new object are applied before anything is reported
                        // or checked, so that both see the complete object.
                        for (const auto& [interface, properties] : interfaces)
                            ApplyProperties(path, interface, Props{properties});
                        ReportDevices();
                        CheckConnects();
                    } else if (message.getMemberName() == "InterfacesRemoved") {
                        std::vector<std::string> interfaces;
                        message >> path >> interfaces;
                        OnObjectRemoved(path, interfaces);
                    }
                } catch (const sdbus::Error& e) {
                    Fail("BlueZ: unreadable " + message.getMemberName() + " signal: " + ErrorText(e));
                }
            }));
        mMatches.push_back(mConnection->addMatch(
            "type='signal',sender='org.bluez',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'",
            [this, alive](sdbus::Message& message) {
                if (alive.expired()) return;
                try {
                    std::string interface;
                    PropertyMap changed;
                    // The signal goes on with a list of invalidated names, which is not read.
                    message >> interface >> changed;
                    OnPropertiesChanged(message.getPath(), interface, Props{changed});
                } catch (const sdbus::Error& e) {
                    Fail("BlueZ: unreadable PropertiesChanged signal: " + ErrorText(e));
                }
            }));
    } catch (const sdbus::Error& e) {
        mMatches.clear();
        mConnection.reset();
        mBusError = "D-Bus " + std::string(mBusAddress.empty() ? "system bus" : mBusAddress) + ": " + ErrorText(e);
    }
}

// Matches and proxies were made on the connection, so they are released before it.
BlueZBleCentral::~BlueZBleCentral()
{
    *mAlive = false;
    mMatches.clear();
    mProxies.clear(); // cancels the calls still pending
    mConnection.reset();
}

void BlueZBleCentral::SetErrorLog(ErrorLog log)
{
    mErrorLog = std::move(log);
}

void BlueZBleCentral::SetLinkLost(LinkLost onLost)
{
    mLinkLost = std::move(onLost);
}

// Proxies are made on first use and kept per object path, since dropping one cancels the calls
// pending on it. The returned reference holds until the path's entry is erased or the bus is
// dropped. The throw lets callers treat a missing bus and a failed send in one catch block.
sdbus::IProxy& BlueZBleCentral::Proxy(const std::string& path)
{
    // Callers check the bus first; a lost bus throws here like a failed send would.
    if (!mConnection || mBusLost) throw sdbus::Error("org.freedesktop.DBus.Error.Disconnected", mBusError);
    auto& proxy = mProxies[path];
    if (!proxy) proxy = sdbus::createProxy(*mConnection, kBluez, path);
    return *proxy;
}

// Queues a step for Pump, first in, first out. Steps may capture `this` without checking mAlive,
// because the queue is a member and goes away with the object.
void BlueZBleCentral::Later(std::function<void()> step)
{
    mPending.push_back(std::move(step));
}

// Only the previous message is compared: failures A, A, B, A are logged as A, B, A.
void BlueZBleCentral::Fail(const std::string& message)
{
    // One line per failure: a call repeated every frame against a missing adapter says it once.
    if (message == mLastError) return;
    mLastError = message;
    if (mErrorLog) mErrorLog(message);
}

// When this returns false the operation ends there: the reason goes to the error log and its
// completion callback is not called.
bool BlueZBleCentral::NeedBus(const char* operation)
{
    if (mConnection && !mBusLost) return true;
    Fail(std::string("BLE ") + operation + ": " + mBusError);
    return false;
}

// The first loss wins, as later calls return at once and keep the original text. Pending connects
// and subscriptions are forgotten, while steps already queued still run.
void BlueZBleCentral::BusLost(const std::string& text)
{
    if (mBusLost) return;
    mBusLost = true;
    mBusError = "D-Bus connection lost: " + text;
    Fail(mBusError);
    mConnects.clear();
    mSubscriptions.clear();
    mScanning = false;
    mDiscovering = false;
    // The connection and its proxies go after the pump: this may run inside one of their callbacks.
}

// Pump calls this once message processing has returned, when no callback of these proxies is on
// the stack. mBusLost stays set, so NeedBus goes on refusing.
void BlueZBleCentral::DropBus()
{
    mMatches.clear();
    mProxies.clear();
    mConnection.reset();
}

// Fetches BlueZ's whole object tree into mObjects and calls `then` whether or not that worked.
// Initialize learns of a failure from mInitFailed and mBusError; after a connect, the caller
// simply goes on with what mObjects holds. The reply handler takes a copy of `then`, because the
// catch block needs it if the send throws.
void BlueZBleCentral::LoadManagedObjects(std::function<void()> then)
{
    std::weak_ptr<bool> alive = mAlive;
    try {
        Proxy("/")
            .callMethodAsync("GetManagedObjects")
            .onInterface(kObjectManager)
            .uponReplyInvoke([this, alive, then](const sdbus::Error* error, const ManagedObjects& objects) {
                if (alive.expired()) return;
                if (error) {
                    if (!mInitDone) {
                        // Initialise's error callback reports it; one line is enough.
                        mInitFailed = true;
                        mBusError = ErrorText(*error);
                    } else {
                        Fail("BlueZ: object list: " + ErrorText(*error));
                    }
                    if (then) then();
                    return;
                }
                // The reply is merged into what is known: entries are added or updated, and none
                // is removed here. Removal is left to the InterfacesRemoved signal.
                for (const auto& [path, interfaces] : objects) {
                    for (const auto& [interface, properties] : interfaces)
                        ApplyProperties(path, interface, Props{properties});
                }
                if (then) then();
            });
    } catch (const sdbus::Error& e) {
        // BusLost comes first because it writes the mBusError that Initialize passes on when
        // `then` runs.
        BusLost(ErrorText(e));
        if (!mInitDone) mInitFailed = true;
        // The caller still gets its answer (Initialize its error), on the next pump.
        Later([then = std::move(then)] {
            if (then) then();
        });
    }
}

// Creates the object's entry if there is none, then copies the few properties used here. Parent
// links a characteristic to its service's path and a service to its device's path;
// CharacteristicPath and ReportCharacteristics follow these links.
void BlueZBleCentral::ApplyProperties(const std::string& path, const std::string& interface, const Props& properties)
{
    auto& object = mObjects[path];
    object.Interfaces.insert(interface);
    const auto& values = properties.Values;
    if (interface == kDevice) {
        Read(values, "Address", object.Address);
        Read(values, "Name", object.Name);
        Read(values, "Connected", object.Connected);
        Read(values, "ServicesResolved", object.ServicesResolved);
    } else if (interface == kService) {
        Read(values, "UUID", object.Uuid);
        sdbus::ObjectPath device;
        if (Read(values, "Device", device)) object.Parent = device;
    } else if (interface == kCharacteristic) {
        Read(values, "UUID", object.Uuid);
        sdbus::ObjectPath service;
        if (Read(values, "Service", service)) object.Parent = service;
    }
}

void BlueZBleCentral::OnObjectRemoved(const std::string& path, const std::vector<std::string>& interfaces)
{
    auto it = mObjects.find(path);
    if (it == mObjects.end()) return;
    // Noted before the interfaces are taken away, since the entry itself may be erased just below
    // and `it` is then no longer valid.
    bool wasDevice = it->second.Interfaces.count(kDevice) > 0;
    for (const auto& interface : interfaces) it->second.Interfaces.erase(interface);
    if (it->second.Interfaces.empty()) mObjects.erase(it);
    if (wasDevice && std::find(interfaces.begin(), interfaces.end(), kDevice) != interfaces.end()) DeviceVanished(path);
    if (path == mAdapterPath && std::find(interfaces.begin(), interfaces.end(), kAdapter) != interfaces.end()) {
        Fail("BlueZ: adapter " + path + " went away");
        // An empty path makes StartDiscovery do nothing until Initialize finds an adapter again.
        // mScanning is left alone, so a scan still wanted by then is taken up after that
        // Initialize.
        mAdapterPath.clear();
        mDiscovering = false;
    }
    mSubscriptions.erase(path);
    mProxies.erase(path);
}

// Tells the app that an established link went down without being asked to. mLinked holds only
// devices whose characteristics were found, and Disconnect removes its device first, so neither a
// failed connect nor a requested disconnect is reported. Erasing the entry makes it one report
// even if Connected turns false and the device object is then removed too.
void BlueZBleCentral::LinkDropped(const std::string& path)
{
    auto linked = mLinked.find(path);
    if (linked == mLinked.end()) return;
    std::string address = linked->second;
    mLinked.erase(linked);
    Later([this, address] {
        if (mLinkLost) mLinkLost(address);
    });
}

void BlueZBleCentral::DeviceVanished(const std::string& path)
{
    LinkDropped(path);
    auto connect = mConnects.find(path);
    if (connect != mConnects.end()) {
        Fail("BLE connect " + connect->second.Address + ": the device went away");
        mConnects.erase(connect);
    }
    // The closing slash keeps the match to this device's children: without it, a path ending in
    // dev_1 would also match those under dev_10.
    std::string prefix = path + "/";
    for (auto it = mSubscriptions.begin(); it != mSubscriptions.end();)
        it = it->first.rfind(prefix, 0) == 0 ? mSubscriptions.erase(it) : std::next(it);
    // Should the device turn up again during the same scan, it is reported anew.
    mReported.erase(path);
}

void BlueZBleCentral::OnPropertiesChanged(const std::string& path, const std::string& interface, const Props& changed)
{
    if (interface == kCharacteristic) {
        auto it = changed.Values.find("Value");
        if (it != changed.Values.end() && it->second.containsValueOfType<std::vector<uint8_t>>()) {
            auto value = it->second.get<std::vector<uint8_t>>();
            // The subscription is looked up when the step runs, not when the value arrives, so
            // values still queued at an Unsubscribe or Disconnect are dropped.
            Later([this, path, value = std::move(value)] {
                auto sub = mSubscriptions.find(path);
                if (sub == mSubscriptions.end()) return;
                auto onData = sub->second.OnData; // a handler may unsubscribe
                if (onData) onData(sub->second.Address, sub->second.Uuid, value);
            });
        }
        // Other characteristic changes are of no use here and leave mObjects as it is.
        return;
    }
    // ApplyProperties would create an entry for an unknown path, so changes to unknown objects are
    // skipped; devices are the exception.
    if (!mObjects.count(path) && interface != kDevice) return;
    ApplyProperties(path, interface, changed);
    if (interface == kDevice) {
        auto object = mObjects.find(path);
        // Connected must be part of this very signal: a device that is merely not connected also
        // sends changes, such as a new name.
        if (changed.Values.count("Connected") && object != mObjects.end() && !object->second.Connected)
            LinkDropped(path);
        ReportDevices();
        CheckConnects();
    }
}

// Loads the object tree, takes the first adapter found in it, powers that adapter on, and calls
// onSuccess only when BlueZ has confirmed the power setting. Each stage that fails calls onError
// instead.
void BlueZBleCentral::Initialize(InitSuccess onSuccess, InitError onError)
{
    if (!mConnection || mBusLost) {
        // Queued, so that the callback does not run inside the caller's own Initialize call. The
        // text is copied because mBusError may change before then.
        Later([onError = std::move(onError), text = mBusError] {
            if (onError) onError(text);
        });
        return;
    }
    // While mInitDone is false, LoadManagedObjects leaves a failed reply for this callback to
    // report instead of logging it.
    mInitDone = false;
    mInitFailed = false;
    mBusError.clear();
    std::weak_ptr<bool> alive = mAlive;
    LoadManagedObjects([this, alive, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        mInitDone = true;
        if (mInitFailed) {
            if (onError) onError(mBusError);
            return;
        }
        mAdapterPath.clear();
        for (const auto& [path, object] : mObjects) {
            if (object.Interfaces.count(kAdapter)) {
                mAdapterPath = path;
                break;
            }
        }
        if (mAdapterPath.empty()) {
            mInitFailed = true;
            mBusError = "no Bluetooth adapter";
            if (onError) onError(mBusError);
            return;
        }
        try {
            Proxy(mAdapterPath)
                .callMethodAsync("Set")
                .onInterface(kPropertiesInterface)
                .withArguments(std::string(kAdapter), std::string("Powered"), sdbus::Variant(true))
                .uponReplyInvoke([this, alive, onSuccess, onError](const sdbus::Error* error) {
                    if (alive.expired()) return;
                    if (error) {
                        if (onError) onError("adapter power: " + ErrorText(*error));
                        return;
                    }
                    if (onSuccess) onSuccess();
                    // A scan asked for before the adapter was known starts here.
                    if (mScanning) StartDiscovery();
                });
        } catch (const sdbus::Error& e) {
            BusLost(ErrorText(e));
            if (onError) onError(mBusError);
        }
    });
}

// May be called before Initialize has finished: the request is kept in mScanning and nothing is
// reported as wrong. If discovery is already running, a second call only replaces the callback and
// reports the known devices again.
void BlueZBleCentral::StartScan(DeviceFound onDevice)
{
    if (!NeedBus("scan")) return;
    mScanning = true;
    mOnDevice = std::move(onDevice);
    mReported.clear();
    if (!mAdapterPath.empty()) {
        StartDiscovery();
    } else if (mInitDone) {
        Fail("BLE scan: " + (mBusError.empty() ? std::string("no Bluetooth adapter") : mBusError));
    }
    // Devices BlueZ already knows are reported on the next pump.
    Later([this] { ReportDevices(); });
}

void BlueZBleCentral::StartDiscovery()
{
    if (mDiscovering || mAdapterPath.empty() || mBusLost) return;
    // Set before the reply, so that a second call in the meantime sends nothing. An error reply
    // clears it, and a later StartScan can try again.
    mDiscovering = true;
    std::weak_ptr<bool> alive = mAlive;
    try {
        Proxy(mAdapterPath)
            .callMethodAsync("StartDiscovery")
            .onInterface(kAdapter)
            .uponReplyInvoke([this, alive](const sdbus::Error* error) {
                if (alive.expired() || !error) return;
                mDiscovering = false;
                Fail("BLE scan: " + ErrorText(*error));
            });
    } catch (const sdbus::Error& e) {
        BusLost(ErrorText(e));
    }
}

void BlueZBleCentral::StopScan()
{
    // Reports already queued test mScanning and mOnDevice, so clearing them here also silences
    // those.
    mScanning = false;
    mOnDevice = nullptr;
    if (!mDiscovering || !mConnection || mBusLost || mAdapterPath.empty()) return;
    mDiscovering = false;
    std::weak_ptr<bool> alive = mAlive;
    try {
        Proxy(mAdapterPath)
            .callMethodAsync("StopDiscovery")
            .onInterface(kAdapter)
            .uponReplyInvoke([this, alive](const sdbus::Error* error) {
                if (alive.expired() || !error) return;
                Fail("BLE stop scan: " + ErrorText(*error));
            });
    } catch (const sdbus::Error& e) {
        BusLost(ErrorText(e));
    }
}

// Goes through all known devices each time; mReported remembers the name given for each path. A
// device first seen as "" and later as "Pad" is reported twice, but a further rename is not
// reported in that scan.
void BlueZBleCentral::ReportDevices()
{
    if (!mScanning || !mOnDevice) return;
    for (const auto& [path, object] : mObjects) {
        // The address is the app's only handle for a device, so one without it waits until the
        // property arrives.
        if (!object.Interfaces.count(kDevice) || object.Address.empty()) continue;
        // Device paths lie below their adapter's path, so this leaves out devices of other
        // adapters.
        if (!mAdapterPath.empty() && path.rfind(mAdapterPath + "/", 0) != 0) continue;
        auto reported = mReported.find(path);
        // Once per scan; again only when a name turns up for a device first seen without one.
        if (reported != mReported.end() && (!reported->second.empty() || object.Name.empty())) continue;
        mReported[path] = object.Name;
        Later([this, address = object.Address, name = object.Name] {
            if (mScanning && mOnDevice) {
                // The copy keeps the function alive while it runs, since it may call StopScan or
                // StartScan, which replace mOnDevice.
                auto onDevice = mOnDevice;
                onDevice(address, name);
            }
        });
    }
}

std::string BlueZBleCentral::DevicePath(const std::string& address) const
{
    for (const auto& [path, object] : mObjects) {
        if (object.Interfaces.count(kDevice) && SameAddress(object.Address, address)) return path;
    }
    return {};
}

// Matches the characteristic's UUID, then climbs by Parent to the service and compares that
// service's Parent with the device. An empty service UUID accepts any service of the device, and
// an empty result means nothing matched.
std::string BlueZBleCentral::CharacteristicPath(const std::string& address, const std::string& serviceUuid,
                                                const std::string& characteristicUuid) const
{
    std::string device = DevicePath(address);
    if (device.empty()) return {};
    for (const auto& [path, object] : mObjects) {
        if (!object.Interfaces.count(kCharacteristic) || !UuidEquals(object.Uuid, characteristicUuid)) continue;
        auto service = mObjects.find(object.Parent);
        if (service == mObjects.end() || service->second.Parent != device) continue;
        if (serviceUuid.empty() || UuidEquals(service->second.Uuid, serviceUuid)) return path;
    }
    return {};
}

// A connect goes through stages: BlueZ's reply sets Replied, ServicesResolved must be true, then
// the object tree is reloaded and the characteristics are reported. The device must already be in
// mObjects, from Initialize or a scan. Failures go to the error log only; the callback hears of
// characteristics, not of errors.
void BlueZBleCentral::Connect(const std::string& address, CharacteristicFound onCharacteristic)
{
    if (!NeedBus("connect")) return;
    std::string device = DevicePath(address);
    if (device.empty()) {
        Fail("BLE connect: no device " + address);
        return;
    }
    if (mConnects.count(device)) return; // already on its way
    // Recorded before the call is sent, because the reply handler looks the record up by path.
    mConnects[device] = PendingConnect{address, device, std::move(onCharacteristic)};
    std::weak_ptr<bool> alive = mAlive;
    try {
        Proxy(device)
            .callMethodAsync("Connect")
            .onInterface(kDevice)
            .withTimeout(kConnectTimeout)
            .uponReplyInvoke([this, alive, device](const sdbus::Error* error) {
                if (alive.expired()) return;
                auto it = mConnects.find(device);
                // Disconnect or the device's removal has already dropped the record, so the late
                // reply no longer matters.
                if (it == mConnects.end()) return;
                // A link left up by an earlier run is as good as a new one.
                if (error && error->getName() != "org.bluez.Error.AlreadyConnected") {
                    Fail("BLE connect " + it->second.Address + ": " + ErrorText(*error));
                    mConnects.erase(it);
                    return;
                }
                it->second.Replied = true;
                // The services may have been resolved before the reply, as with a link that was
                // already up; no further signal need come then.
                CheckConnects();
            });
    } catch (const sdbus::Error& e) {
        mConnects.erase(device);
        BusLost(ErrorText(e));
    }
}

// Called on each device change as well as on the reply, because the reply and ServicesResolved can
// come in either order. Whichever is second carries the connect on.
void BlueZBleCentral::CheckConnects()
{
    for (auto& [path, connect] : mConnects) {
        if (!connect.Replied || connect.Reporting) continue;
        auto object = mObjects.find(path);
        if (object == mObjects.end() || !object->second.ServicesResolved) continue;
        // Device changes keep coming while the tree is being loaded; this flag stops them from
        // starting a second load and report.
        connect.Reporting = true;
        // Read the GATT tree afresh: its objects may arrive just before or after the flag.
        std::weak_ptr<bool> alive = mAlive;
        std::string device = path;
        LoadManagedObjects([this, alive, device] {
            if (alive.expired()) return;
            ReportCharacteristics(device);
        });
    }
}

void BlueZBleCentral::ReportCharacteristics(const std::string& devicePath)
{
    auto it = mConnects.find(devicePath);
    if (it == mConnects.end()) return;
    // Taken out of the map before anything is reported, so the connect is over and a new Connect
    // for this device is not turned away as already under way.
    PendingConnect connect = std::move(it->second);
    mConnects.erase(it);

    std::vector<std::tuple<std::string, std::string, std::string>> found; // service uuid, characteristic uuid
    for (const auto& [servicePath, service] : mObjects) {
        if (!service.Interfaces.count(kService) || service.Parent != devicePath) continue;
        for (const auto& [path, characteristic] : mObjects) {
            if (characteristic.Interfaces.count(kCharacteristic) && characteristic.Parent == servicePath)
                found.emplace_back(connect.Address, service.Uuid, characteristic.Uuid);
        }
    }
    // Only a device with at least one characteristic counts as linked, and only for such a device
    // does LinkDropped report a loss.
    if (found.empty())
        Fail("BLE connect " + connect.Address + ": the device has no characteristics");
    else
        mLinked[devicePath] = connect.Address;
    Later([this, found = std::move(found), onCharacteristic = std::move(connect.OnCharacteristic)] {
        if (!onCharacteristic) return;
        for (const auto& [address, service, characteristic] : found) onCharacteristic(address, service, characteristic);
    });
}

// Looks up the characteristic in mObjects, so it works only once the connect has reported it.
// Subscribing again to the same characteristic replaces its data handler.
void BlueZBleCentral::Subscribe(const std::string& address, const std::string& serviceUuid,
                                const std::string& characteristicUuid, Subscribed onSubscribed, DataReceived onData)
{
    if (!NeedBus("subscribe")) return;
    std::string path = CharacteristicPath(address, serviceUuid, characteristicUuid);
    if (path.empty()) {
        Fail("BLE subscribe: " + address + " has no characteristic " + characteristicUuid);
        return;
    }
    // Values may arrive before the reply; they are delivered from now on.
    mSubscriptions[path] = Subscription{address, characteristicUuid, std::move(onData)};
    std::weak_ptr<bool> alive = mAlive;
    try {
        Proxy(path)
            .callMethodAsync("StartNotify")
            .onInterface(kCharacteristic)
            .uponReplyInvoke([this, alive, path, address, characteristicUuid,
                              onSubscribed = std::move(onSubscribed)](const sdbus::Error* error) {
                if (alive.expired()) return;
                if (error) {
                    Fail("BLE subscribe " + characteristicUuid + ": " + ErrorText(*error));
                    // The handler was registered ahead of the reply, so a refusal has to take it
                    // out again.
                    mSubscriptions.erase(path);
                    return;
                }
                // The queue keeps its order: a value that came in before this reply reaches onData
                // before onSubscribed is called.
                Later([onSubscribed, address, characteristicUuid] {
                    if (onSubscribed) onSubscribed(address, characteristicUuid);
                });
            });
    } catch (const sdbus::Error& e) {
        mSubscriptions.erase(path);
        BusLost(ErrorText(e));
    }
}

// Calls onDone even when BlueZ answers with an error, unlike Disconnect and Write, whose errors
// only reach the log.
void BlueZBleCentral::Unsubscribe(const std::string& address, const std::string& serviceUuid,
                                  const std::string& characteristicUuid, Done onDone)
{
    if (!NeedBus("unsubscribe")) return;
    std::string path = CharacteristicPath(address, serviceUuid, characteristicUuid);
    if (path.empty()) {
        // The device or its GATT tree is gone: nothing is subscribed any more.
        Later([onDone = std::move(onDone), characteristicUuid] {
            if (onDone) onDone("not subscribed " + characteristicUuid);
        });
        return;
    }
    // Removed before the request goes out, so delivery to the app ends now and does not wait for
    // the reply.
    mSubscriptions.erase(path);
    std::weak_ptr<bool> alive = mAlive;
    try {
        Proxy(path)
            .callMethodAsync("StopNotify")
            .onInterface(kCharacteristic)
            .uponReplyInvoke([this, alive, characteristicUuid, onDone = std::move(onDone)](const sdbus::Error* error) {
                if (alive.expired()) return;
                // Nothing reaches the app from this characteristic any more, whatever BlueZ says.
                if (error) Fail("BLE unsubscribe " + characteristicUuid + ": " + ErrorText(*error));
                std::string message = "unsubscribed " + characteristicUuid;
                Later([onDone, message] {
                    if (onDone) onDone(message);
                });
            });
    } catch (const sdbus::Error& e) {
        BusLost(ErrorText(e));
    }
}

void BlueZBleCentral::Disconnect(const std::string& address, Done onDone)
{
    if (!NeedBus("disconnect")) return;
    std::string device = DevicePath(address);
    if (device.empty()) {
        // An unknown device has nothing to disconnect, so this counts as done and onDone still
        // runs.
        Later([onDone = std::move(onDone), address] {
            if (onDone) onDone(address + " is gone");
        });
        return;
    }
    // A connect still under way is given up; its reply will find no record and do nothing.
    mConnects.erase(device);
    // Asked for: not a link that dropped by itself.
    mLinked.erase(device);
    std::string prefix = device + "/";
    for (auto it = mSubscriptions.begin(); it != mSubscriptions.end();)
        it = it->first.rfind(prefix, 0) == 0 ? mSubscriptions.erase(it) : std::next(it);
    std::weak_ptr<bool> alive = mAlive;
    try {
        Proxy(device)
            .callMethodAsync("Disconnect")
            .onInterface(kDevice)
            .uponReplyInvoke([this, alive, address, onDone = std::move(onDone)](const sdbus::Error* error) {
                if (alive.expired()) return;
                if (error) {
                    Fail("BLE disconnect " + address + ": " + ErrorText(*error));
                    return;
                }
                Later([onDone, address] {
                    if (onDone) onDone("disconnected " + address);
                });
            });
    } catch (const sdbus::Error& e) {
        BusLost(ErrorText(e));
    }
}

void BlueZBleCentral::Write(const std::string& address, const std::string& serviceUuid,
                            const std::string& characteristicUuid, std::vector<uint8_t> data, bool withResponse,
                            Done onDone)
{
    if (!NeedBus("write")) return;
    std::string path = CharacteristicPath(address, serviceUuid, characteristicUuid);
    if (path.empty()) {
        Fail("BLE write: " + address + " has no characteristic " + characteristicUuid);
        return;
    }
    std::map<std::string, sdbus::Variant> options;
    // A "request" is acknowledged by the device, a "command" is not. For a command, "write done"
    // therefore says only that BlueZ took the data, not that it arrived.
    options["type"] = sdbus::Variant(std::string(withResponse ? "request" : "command"));
    std::weak_ptr<bool> alive = mAlive;
    try {
        Proxy(path)
            .callMethodAsync("WriteValue")
            .onInterface(kCharacteristic)
            .withArguments(data, options)
            .uponReplyInvoke([this, alive, characteristicUuid, onDone = std::move(onDone)](const sdbus::Error* error) {
                if (alive.expired()) return;
                if (error) {
                    Fail("BLE write " + characteristicUuid + ": " + ErrorText(*error));
                    return;
                }
                Later([onDone] {
                    if (onDone) onDone("write done");
                });
            });
    } catch (const sdbus::Error& e) {
        BusLost(ErrorText(e));
    }
}

// Meant to be called once a frame: bus messages first, then the queued steps. In this order a
// value received in this call can reach its handler in the same call.
void BlueZBleCentral::Pump()
{
    std::weak_ptr<bool> alive = mAlive;
    if (mConnection && !mBusLost) {
        try {
            // A flood of signals waits for the next frame rather than holding this one.
            for (int i = 0; i < kMaxMessagesPerPump && !mBusLost && mConnection->processPendingRequest(); ++i) {}
        } catch (const sdbus::Error& e) {
            BusLost(ErrorText(e));
        }
    }
    // Also covers a loss noticed by an operation between two pumps, where BusLost only set the
    // flag.
    if (mBusLost && mConnection) DropBus();
    // Only what was due when the pump began; steps queued by callbacks wait for the next frame.
    auto due = mPending.size();
    for (size_t i = 0; i < due && !mPending.empty(); ++i) {
        // Moved out and popped before it runs, because the step may append to the queue.
        auto step = std::move(mPending.front());
        mPending.pop_front();
        step();
        // The step may have destroyed this object, so no member may be touched before this check.
        if (alive.expired()) return;
    }
}

} // namespace rp
