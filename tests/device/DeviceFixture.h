/*
 * Runs the Bluetooth component in a headless world that moves only when a test steps it, and can
 * record what the component asks of its central. SetUp makes the host, Build creates the scene and
 * steps the first frame, and Frames then drives everything else. TearDown shuts the world down
 * before the host goes.
 */
#pragma once
// The device link on a headless host: the entry object, the event component and the Bluetooth
// component, with the BLE central chosen by the test.

#include "device/BluetoothComponent.h"
#include "device/BluetoothManager.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "platform/Platform.h"
#include "platform/ble/PadFrames.h"
#include "platform/ble/SimBleCentral.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rp::test {

// Forwards to a real central and writes down every request, in order.
class RecordingCentral : public IBleCentral {
public:
    // The list is held by reference and belongs to the caller. It has to outlive this object,
    // since requests made during shutdown are recorded as well.
    RecordingCentral(std::unique_ptr<IBleCentral> inner, std::vector<std::string>& calls)
        : mInner(std::move(inner)), mCalls(calls)
    {}

    // The two setters and Pump are forwarded without an entry, so the list does not grow with the
    // number of frames and tests can compare it exactly.
    void SetErrorLog(ErrorLog log) override { mInner->SetErrorLog(std::move(log)); }
    void SetLinkLost(LinkLost onLost) override { mInner->SetLinkLost(std::move(onLost)); }
    void Initialize(InitSuccess onSuccess, InitError onError) override
    {
        mCalls.push_back("Initialize");
        mInner->Initialize(std::move(onSuccess), std::move(onError));
    }
    void StartScan(DeviceFound onDevice) override
    {
        mCalls.push_back("StartScan");
        mInner->StartScan(std::move(onDevice));
    }
    void StopScan() override
    {
        mCalls.push_back("StopScan");
        mInner->StopScan();
    }
    void Connect(const std::string& address, CharacteristicFound onCharacteristic) override
    {
        mCalls.push_back("Connect " + address);
        mInner->Connect(address, std::move(onCharacteristic));
    }
    void Subscribe(const std::string& address, const std::string& service, const std::string& characteristic,
                   Subscribed onSubscribed, DataReceived onData) override
    {
        mCalls.push_back("Subscribe " + characteristic);
        mInner->Subscribe(address, service, characteristic, std::move(onSubscribed), std::move(onData));
    }
    void Unsubscribe(const std::string& address, const std::string& service, const std::string& characteristic,
                     Done onDone) override
    {
        mCalls.push_back("Unsubscribe " + characteristic);
        mInner->Unsubscribe(address, service, characteristic, std::move(onDone));
    }
    void Disconnect(const std::string& address, Done onDone) override
    {
        mCalls.push_back("Disconnect " + address);
        mInner->Disconnect(address, std::move(onDone));
    }
    void Write(const std::string& address, const std::string& service, const std::string& characteristic,
               std::vector<uint8_t> data, bool withResponse, Done onDone) override
    {
        // The hex is made before the data is moved on, as a moved-from vector can no longer be
        // relied on for its contents.
        mCalls.push_back("Write " + FrameToHex(data));
        mInner->Write(address, service, characteristic, std::move(data), withResponse, std::move(onDone));
    }
    void Pump() override { mInner->Pump(); }

private:
    std::unique_ptr<IBleCentral> mInner;
    std::vector<std::string>& mCalls;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::Install({});
        mHost = std::make_unique<HeadlessHost>();
        GameEntry::BindProperty(GameEntry::Bluetooth);
        GameEntry::BindProperty(GameEntry::Event);
    }

    void TearDown() override
    {
        // A test may have shut the world down itself, so this can be the second call.
        if (mHost) mHost->GetWorld().Shutdown();
        mHost.reset();
        // The factory is static and would otherwise carry over into the next test.
        BluetoothComponent::SetCentralFactory(nullptr);
    }

    // Builds the scene; the Bluetooth component gets `central` (or the settings' backend).
    void Build(std::unique_ptr<IBleCentral> central = nullptr)
    {
        if (central) {
            // A lambda that captured the unique_ptr itself could not be copied; sharing a holder
            // makes it copyable. The central can be handed out once: a second call would get null.
            auto shared = std::make_shared<std::unique_ptr<IBleCentral>>(std::move(central));
            BluetoothComponent::SetCentralFactory([shared](BluetoothComponent&) { return std::move(*shared); });
        }
        mEntry = Node::Create("GameEntry");
        mEntry->AddComponent<GameEntry>();
        Node::Create("Event", mEntry)->AddComponent<EventComponent>();
        mBluetooth = Node::Create("Bluetooth", mEntry)->AddComponent<BluetoothComponent>();
        // Derived fixtures change settings here, after the component exists and before its first
        // frame.
        Configure(*mBluetooth);
        Frames(1);
    }

    virtual void Configure(BluetoothComponent&) {}

    void Frames(int n, float dt = 1.f / 60.f) { mHost->StepFrames(n, dt); }

    // Usable only after Build, which creates the event component.
    BluetoothEvent& Events() { return *GameEntry::Event->BluetoothEvent; }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
    // Both point into the scene without owning it; they are null until Build and must not be used
    // after TearDown.
    Node* mEntry = nullptr;
    BluetoothComponent* mBluetooth = nullptr;
};

} // namespace rp::test
