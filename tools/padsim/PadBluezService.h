#pragma once
// The simulated pad published on a D-Bus bus the way BlueZ publishes a real one: org.bluez with
// an object manager at "/", adapter hci0, and — once discovery runs — the device "Tibu-Sim"
// whose GATT tree (the pad's service with its send and receive characteristics, and a device
// information service) appears after a connect, followed by ServicesResolved. Single-threaded:
// the owner pumps the connection and calls Poll() from its own loop.

#include "device/pad/PadSimulator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sdbus {
class IConnection;
class IObject;
} // namespace sdbus

namespace rp {

struct PadBluezOptions {
    std::string Name = "Tibu-Sim";
    std::string Address = "C0:DE:5A:D0:00:01";
    double DiscoveryDelay = 0.05; // seconds from StartDiscovery until the device shows up
    double ResolveDelay = 0.03;   // seconds from Connect until the services are resolved
    bool WithAdapter = true;      // false: org.bluez runs but has no adapter
    double NameDelay = -1;        // >= 0: the device is first seen without a name, which follows this much later
};

class PadBluezService {
public:
    using ClockFn = std::function<double()>;

    // Registers the objects on `connection`; the caller owns the bus name "org.bluez".
    PadBluezService(sdbus::IConnection& connection, std::shared_ptr<PadSimulator> pad, ClockFn clock,
                    PadBluezOptions options = {});
    ~PadBluezService();
    PadBluezService(const PadBluezService&) = delete;
    PadBluezService& operator=(const PadBluezService&) = delete;

    // Runs delayed steps and the pad's metronome up to now.
    void Poll();
    // Clock time of the next thing to do (+infinity when idle).
    double NextWakeup() const;

    // Sees every frame the pad sends, delivered or not (for printing).
    void SetFrameTap(PadSimulator::FrameSink tap) { mTap = std::move(tap); }

    // The pad goes out of range: the device object disappears without a disconnect.
    void Vanish();
    PadSimulator& Pad() { return *mPad; }
    bool Connected() const { return mConnected; }
    bool Notifying() const { return mNotifying; }

    std::string AdapterPath() const { return "/org/bluez/hci0"; }
    std::string DevicePath() const;

private:
    struct Task {
        double At;
        std::function<void()> Run;
    };

    void Later(double delay, std::function<void()> run);
    void AddDevice();
    void RemoveDevice();
    void AddGatt();
    void RemoveGatt();
    void SetConnected(bool connected);
    void OnPadFrame(const Bytes& frame);

    sdbus::IConnection& mConnection;
    std::shared_ptr<PadSimulator> mPad;
    ClockFn mClock;
    PadSimulator::FrameSink mTap;
    PadBluezOptions mOptions;

    std::unique_ptr<sdbus::IObject> mRoot;
    std::unique_ptr<sdbus::IObject> mAdapter;
    std::unique_ptr<sdbus::IObject> mDevice;
    std::vector<std::unique_ptr<sdbus::IObject>> mGatt; // services and characteristics
    sdbus::IObject* mReceive = nullptr;

    bool mPowered = false;
    bool mDiscovering = false;
    bool mConnected = false;
    bool mResolved = false;
    bool mNotifying = false;
    bool mNameKnown = true;
    std::vector<uint8_t> mSendValue;
    std::vector<uint8_t> mReceiveValue;
    std::vector<Task> mTasks;
    uint64_t mGeneration = 0; // bumps on every link change, so stale tasks do nothing
};

} // namespace rp
