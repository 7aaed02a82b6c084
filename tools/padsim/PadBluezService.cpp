/*
 * Publishes a simulated pad as D-Bus objects, turning method calls on them into pad input and pad
 * frames into property changes. StartDiscovery schedules AddDevice, Connect schedules AddGatt, and
 * frames reach the bus only after StartNotify. No delay is slept through: Later queues a closure
 * and Poll runs it once its time has come. The delayed closures compare a remembered mGeneration
 * with the current one, so a step left over from an earlier link state does nothing. Property
 * getters read the state flags directly, so a flag is changed before its change is announced.
 */
#include "padsim/PadBluezService.h"

#include "device/pad/PadGattTable.h"

#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <limits>

namespace rp {

namespace {

constexpr const char* kAdapter = "org.bluez.Adapter1";
constexpr const char* kDevice = "org.bluez.Device1";
constexpr const char* kService = "org.bluez.GattService1";
constexpr const char* kCharacteristic = "org.bluez.GattCharacteristic1";

using Options = std::map<std::string, sdbus::Variant>;

// sdbus-c++ turns an sdbus::Error thrown in a method handler into a D-Bus error reply with this
// name. Being noreturn, it may stand as the whole body of a handler that has to return a value.
[[noreturn]] void Refuse(const char* name, const char* message)
{
    throw sdbus::Error(name, message);
}

} // namespace

// A null pad is replaced by a default one, so mPad can be used without a check everywhere else.
PadBluezService::PadBluezService(sdbus::IConnection& connection, std::shared_ptr<PadSimulator> pad, ClockFn clock,
                                 PadBluezOptions options)
    : mConnection(connection),
      mPad(pad ? std::move(pad) : std::make_shared<PadSimulator>()),
      mClock(std::move(clock)),
      mOptions(std::move(options))
{
    // The sink holds a plain `this`, while the pad is shared and may outlive the service; the
    // destructor has to take the sink out again.
    mPad->SetFrameSink([this](const Bytes& frame) { OnPadFrame(frame); });

    mRoot = sdbus::createObject(mConnection, "/");
    mRoot->addObjectManager();
    // Without an adapter nothing can reach AddDevice, so mAdapter and mDevice stay null and only
    // the object manager at the root is there.
    if (!mOptions.WithAdapter) return;

    mAdapter = sdbus::createObject(mConnection, AdapterPath());
    mAdapter->registerMethod("StartDiscovery").onInterface(kAdapter).implementedAs([this] {
        // mPowered starts false, so a client must set Powered before it can discover or connect.
        if (!mPowered) Refuse("org.bluez.Error.NotReady", "Resource Not Ready");
        if (mDiscovering) Refuse("org.bluez.Error.InProgress", "Operation already in progress");
        mDiscovering = true;
        mAdapter->emitPropertiesChangedSignal(kAdapter, {"Discovering"});
        auto generation = mGeneration;
        Later(mOptions.DiscoveryDelay, [this, generation] {
            // With a delay of 0.05, a start at 10.00 adds the device on the first Poll at or after
            // 10.05. Stopping and starting again within that time leaves two tasks; the first adds
            // the device and the second finds mDevice set.
            if (generation == mGeneration && mDiscovering && !mDevice) AddDevice();
        });
    });
    // Stopping leaves mDevice in place, so a device that was found can still be connected once the
    // scan is over.
    mAdapter->registerMethod("StopDiscovery").onInterface(kAdapter).implementedAs([this] {
        if (!mDiscovering) Refuse("org.bluez.Error.Failed", "No discovery started");
        mDiscovering = false;
        mAdapter->emitPropertiesChangedSignal(kAdapter, {"Discovering"});
    });
    // Any filter is accepted and ignored; the device appears whatever the client asked for.
    mAdapter->registerMethod("SetDiscoveryFilter").onInterface(kAdapter).implementedAs([](const Options&) {});
    mAdapter->registerProperty("Address").onInterface(kAdapter).withGetter(
        [] { return std::string("00:00:5A:D0:00:00"); });
    mAdapter->registerProperty("Name").onInterface(kAdapter).withGetter([] { return std::string("padsim"); });
    mAdapter->registerProperty("Alias").onInterface(kAdapter).withGetter([] { return std::string("padsim"); });
    mAdapter->registerProperty("Powered")
        .onInterface(kAdapter)
        .withGetter([this] { return mPowered; })
        .withSetter([this](const bool& powered) {
            if (powered == mPowered) return;
            mPowered = powered;
            mAdapter->emitPropertiesChangedSignal(kAdapter, {"Powered"});
            // A discovery task still waiting sees mDiscovering false and adds nothing. A live link
            // is taken down through SetConnected, which also stops the pad and removes the GATT
            // objects; the device object itself stays.
            if (!powered) {
                mDiscovering = false;
                if (mConnected) SetConnected(false);
            }
        });
    mAdapter->registerProperty("Discovering").onInterface(kAdapter).withGetter([this] { return mDiscovering; });
    mAdapter->finishRegistration();
}

// The sink goes first, so the pad can no longer call into a service that is being destroyed. The
// objects then go in the reverse of their creation, and mReceive is cleared before the object it
// points to.
PadBluezService::~PadBluezService()
{
    mPad->SetFrameSink(nullptr);
    mReceive = nullptr;
    mGatt.clear();
    mDevice.reset();
    mAdapter.reset();
    mRoot.reset();
}

// A D-Bus path element may hold only letters, digits and underscores, so each colon is replaced:
// AB:01 would end the path in dev_AB_01.
std::string PadBluezService::DevicePath() const
{
    std::string address = mOptions.Address;
    std::replace(address.begin(), address.end(), ':', '_');
    return AdapterPath() + "/dev_" + address;
}

// The delay is in seconds on the scale of mClock. The closure is only queued, so even a delay of 0
// waits for the next Poll and the calling method returns first.
void PadBluezService::Later(double delay, std::function<void()> run)
{
    mTasks.push_back({mClock() + delay, std::move(run)});
}

// Tasks are stored in the order they were asked for, not by time, so the whole list is scanned. An
// overdue task gives a time in the past, which the caller must treat as no wait.
double PadBluezService::NextWakeup() const
{
    double next = mPad->NextEventTime();
    for (const auto& task : mTasks) next = std::min(next, task.At);
    return next;
}

void PadBluezService::Poll()
{
    // Read once, so the tasks and the pad are brought up to the same moment.
    double now = mClock();
    // Tasks may add tasks; run only those due now, in the order they were asked for.
    std::vector<Task> due;
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        if (it->At <= now) {
            // Due tasks are moved out before any of them runs: AddDevice may call Later, and a
            // push_back into mTasks during this loop would invalidate the iterator.
            due.push_back(std::move(*it));
            it = mTasks.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& task : due) task.Run();
    // The pad advances after the tasks, so frames it sends now meet the link state those tasks
    // have left.
    mPad->Advance(now);
}

// Expects mDevice to be null, which the discovery task checks before it calls.
void PadBluezService::AddDevice()
{
    mDevice = sdbus::createObject(mConnection, DevicePath());
    mDevice->registerMethod("Connect").onInterface(kDevice).implementedAs([this] {
        if (!mPowered) Refuse("org.bluez.Error.NotReady", "Resource Not Ready");
        // Connecting twice succeeds without a second resolve task.
        if (mConnected) return;
        SetConnected(true);
        // Must be read after SetConnected, which raises mGeneration; a value read before it would
        // never match and the services would never resolve.
        auto generation = mGeneration;
        Later(mOptions.ResolveDelay, [this, generation] {
            // Connect, Disconnect, Connect from generation 0 gives 1, 2, 3. The first task holds 1
            // and does nothing; the last holds 3 and adds the services.
            if (generation != mGeneration || !mConnected) return;
            // The GATT objects have to exist before ServicesResolved is announced, as clients take
            // that signal as the cue to look for them.
            AddGatt();
            mResolved = true;
            mDevice->emitPropertiesChangedSignal(kDevice, {"ServicesResolved"});
        });
    });
    mDevice->registerMethod("Disconnect").onInterface(kDevice).implementedAs([this] {
        if (mConnected) SetConnected(false);
    });
    mDevice->registerProperty("Address").onInterface(kDevice).withGetter([this] { return mOptions.Address; });
    mDevice->registerProperty("AddressType").onInterface(kDevice).withGetter([] { return std::string("random"); });
    // A negative delay means the name is known at once; 0 still leaves it out until the next Poll.
    mNameKnown = mOptions.NameDelay < 0;
    mDevice->registerProperty("Name").onInterface(kDevice).withGetter(
        [this] { return mNameKnown ? mOptions.Name : std::string(); });
    mDevice->registerProperty("Alias").onInterface(kDevice).withGetter([this] { return mOptions.Name; });
    mDevice->registerProperty("Adapter").onInterface(kDevice).withGetter(
        [this] { return sdbus::ObjectPath(AdapterPath()); });
    mDevice->registerProperty("Connected").onInterface(kDevice).withGetter([this] { return mConnected; });
    mDevice->registerProperty("ServicesResolved").onInterface(kDevice).withGetter([this] { return mResolved; });
    mDevice->registerProperty("Paired").onInterface(kDevice).withGetter([] { return false; });
    mDevice->registerProperty("RSSI").onInterface(kDevice).withGetter([] { return int16_t(-48); });
    mDevice->registerProperty("UUIDs").onInterface(kDevice).withGetter(
        [] { return std::vector<std::string>{std::string(kSimPadService)}; });
    mDevice->finishRegistration();
    // This signal carries the current property values, so mNameKnown has to be settled before it.
    mDevice->emitInterfacesAddedSignal();
    if (!mNameKnown) {
        // Like a scan response that comes after the first advertisement.
        auto generation = mGeneration;
        Later(mOptions.NameDelay, [this, generation] {
            if (generation != mGeneration || !mDevice) return;
            mNameKnown = true;
            mDevice->emitPropertiesChangedSignal(kDevice, {"Name"});
        });
    }
}

// Does nothing without a device. The GATT objects lie below the device's path, so they go first.
void PadBluezService::RemoveDevice()
{
    if (!mDevice) return;
    RemoveGatt();
    mDevice->emitInterfacesRemovedSignal();
    mDevice.reset();
}

// Clears the flags itself instead of calling SetConnected, so no property change is sent and the
// client sees only interfaces being removed. The generation rises even when not connected, which
// also drops a waiting discovery or name task. To find the device again, a client stops and
// restarts discovery.
void PadBluezService::Vanish()
{
    ++mGeneration;
    if (mConnected) {
        mConnected = false;
        mResolved = false;
        mNotifying = false;
        // mNotifying is already false here, so frames the pad sends in answer reach the tap but
        // not the bus.
        mPad->Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeExit), mClock());
    }
    RemoveDevice();
}

// Raises the generation on both connect and disconnect, so a resolve task from an earlier link
// cannot act on this one. Callers check mConnected first, so each call is a real change.
void PadBluezService::SetConnected(bool connected)
{
    ++mGeneration;
    mConnected = connected;
    if (!connected) {
        mNotifying = false;
        // A pad that loses its phone stops the exercise.
        mPad->Receive(BuildControlFrame(ConrolByte::CtrlMetronomeModeExit), mClock());
        RemoveGatt();
        // Kept because a link dropped before it was resolved must not announce a change of
        // ServicesResolved.
        bool wasResolved = mResolved;
        mResolved = false;
        if (mDevice) {
            std::vector<std::string> changed{"Connected"};
            if (wasResolved) changed.push_back("ServicesResolved");
            mDevice->emitPropertiesChangedSignal(kDevice, changed);
        }
        return;
    }
    if (mDevice) mDevice->emitPropertiesChangedSignal(kDevice, {"Connected"});
}

void PadBluezService::AddGatt()
{
    // Ensures the paths below are free before objects are registered on them again.
    RemoveGatt();
    const std::string device = DevicePath();
    // The getters outlive this function, so they copy the path strings. The UUID is held as a view
    // and must point to storage that lasts as long as the object, as constants do.
    auto addService = [&](const std::string& path, std::string_view uuid) {
        auto service = sdbus::createObject(mConnection, path);
        service->registerProperty("UUID").onInterface(kService).withGetter([uuid] { return std::string(uuid); });
        service->registerProperty("Primary").onInterface(kService).withGetter([] { return true; });
        service->registerProperty("Device").onInterface(kService).withGetter(
            [device] { return sdbus::ObjectPath(device); });
        service->finishRegistration();
        mGatt.push_back(std::move(service));
    };
    // Returns the object before finishRegistration, so that the caller can still add the methods
    // and properties of its own characteristic.
    auto characteristic = [&](const std::string& path, std::string_view uuid, const std::string& service,
                              std::vector<std::string> flags) {
        auto object = sdbus::createObject(mConnection, path);
        object->registerProperty("UUID").onInterface(kCharacteristic).withGetter([uuid] { return std::string(uuid); });
        object->registerProperty("Service").onInterface(kCharacteristic).withGetter([service] {
            return sdbus::ObjectPath(service);
        });
        object->registerProperty("Flags").onInterface(kCharacteristic).withGetter([flags] { return flags; });
        return object;
    };

    const std::string padService = device + "/service0010";
    addService(padService, kSimPadService);

    auto send = characteristic(padService + "/char0011", kSimPadSend, padService, {"write", "write-without-response"});
    send->registerMethod("WriteValue")
        .onInterface(kCharacteristic)
        .implementedAs([this](const std::vector<uint8_t>& value, const Options& options) {
            if (!mConnected) Refuse("org.bluez.Error.NotConnected", "Not Connected");
            mSendValue = value;
            mPad->Receive(value, mClock());
        });
    send->registerMethod("ReadValue")
        .onInterface(kCharacteristic)
        .implementedAs([](const Options&) -> std::vector<uint8_t> {
            Refuse("org.bluez.Error.NotPermitted", "Read not permitted");
        });
    send->registerProperty("Value").onInterface(kCharacteristic).withGetter([this] { return mSendValue; });
    send->finishRegistration();
    mGatt.push_back(std::move(send));

    auto receive = characteristic(padService + "/char0013", kSimPadReceive, padService, {"notify"});
    receive->registerMethod("StartNotify").onInterface(kCharacteristic).implementedAs([this] {
        if (!mConnected) Refuse("org.bluez.Error.NotConnected", "Not Connected");
        // A repeated StartNotify succeeds but announces nothing, whereas StopNotify without a
        // session is refused.
        if (mNotifying) return;
        mNotifying = true;
        mReceive->emitPropertiesChangedSignal(kCharacteristic, {"Notifying"});
    });
    receive->registerMethod("StopNotify").onInterface(kCharacteristic).implementedAs([this] {
        if (!mNotifying) Refuse("org.bluez.Error.Failed", "No notify session started");
        mNotifying = false;
        mReceive->emitPropertiesChangedSignal(kCharacteristic, {"Notifying"});
    });
    receive->registerMethod("WriteValue")
        .onInterface(kCharacteristic)
        .implementedAs([](const std::vector<uint8_t>&, const Options&) {
            Refuse("org.bluez.Error.NotPermitted", "Write not permitted");
        });
    receive->registerProperty("Value").onInterface(kCharacteristic).withGetter([this] { return mReceiveValue; });
    receive->registerProperty("Notifying").onInterface(kCharacteristic).withGetter([this] { return mNotifying; });
    receive->finishRegistration();
    // Moving the unique_ptr into mGatt does not move the object, so this pointer stays good until
    // RemoveGatt clears it.
    mReceive = receive.get();
    mGatt.push_back(std::move(receive));

    const std::string infoService = device + "/service0020";
    addService(infoService, kDeviceInformationService);
    auto maker = characteristic(infoService + "/char0021", kManufacturerNameCharacteristic, infoService, {"read"});
    maker->registerMethod("ReadValue").onInterface(kCharacteristic).implementedAs([](const Options&) {
        return std::vector<uint8_t>(kSimPadManufacturer.begin(), kSimPadManufacturer.end());
    });
    maker->registerProperty("Value").onInterface(kCharacteristic).withGetter([] {
        return std::vector<uint8_t>(kSimPadManufacturer.begin(), kSimPadManufacturer.end());
    });
    maker->finishRegistration();
    mGatt.push_back(std::move(maker));

    // Announced only when the whole tree is registered, and in creation order, so each service
    // comes before its characteristics.
    for (auto& object : mGatt) object->emitInterfacesAddedSignal();
}

void PadBluezService::RemoveGatt()
{
    mReceive = nullptr;
    // Children first, as BlueZ removes them.
    for (auto it = mGatt.rbegin(); it != mGatt.rend(); ++it) (*it)->emitInterfacesRemovedSignal();
    mGatt.clear();
}

// The tap sees every frame; the bus gets only those sent while a client is subscribed. A frame
// that is held back is not stored, so Value keeps the last one delivered. The value is set before
// the signal, which reads it through the getter, and two equal frames give two signals.
void PadBluezService::OnPadFrame(const Bytes& frame)
{
    if (mTap) mTap(frame);
    if (!mConnected || !mNotifying || !mReceive) return;
    mReceiveValue = frame;
    mReceive->emitPropertiesChangedSignal(kCharacteristic, {"Value"});
}

} // namespace rp
