/*
 * Sets up the scene that network tests run in: SetUp installs the platform services, hangs the
 * pool and HTTP components under a GameEntry node, points the account URL at the loopback server
 * and steps one frame. Tests then queue requests through mHttp and wait with StepUntil, which
 * keeps stepping the host. The loading-form hooks append to Events, so tests can check their
 * order. TearDown destroys the host before it empties the platform.
 */
#pragma once
// A headless hub with the HTTP component, fake device identity, and a recording web server on loopback.

#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "network/HttpComponent.h"
#include "platform/Platform.h"
#include "support/RecordingServer.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rp::test {

class TestSystem : public ISystem {
public:
    std::string DeviceLanguage() const override { return "zh-Hans"; }
    std::string DeviceIdentifier() const override { return "dev-1"; }
    std::string DeviceModel() const override { return "Desk PC"; }
    void SetKeepAwake(bool) override {}
};

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatformServices services;
        services.System = std::make_unique<TestSystem>();
        Platform::Install(std::move(services));
        GameEntry::BindProperty(GameEntry::Pool);
        GameEntry::BindProperty(GameEntry::Http);
        mHost = std::make_unique<HeadlessHost>();
        Node* entry = Node::Create("GameEntry");
        entry->AddComponent<GameEntry>();
        Node::Create("Pool", entry)->AddComponent<PoolComponent>();
        mHttp = Node::Create("Http", entry)->AddComponent<HttpComponent>();
        mHttp->WebAccountUrl = mServer.Base();
        // A fixed clock, so that whatever is derived from the server time is the same on each run.
        mHttp->ServerTime = [] { return int64_t{1700000000}; };
        mHttp->OpenNetLoading = [this](std::function<void()> opened) {
            Events.push_back("open-loading");
            // Reports the form as open at once, so a request that waits for it is not held up by
            // any real UI.
            opened();
        };
        mHttp->CloseNetLoading = [this] { Events.push_back("close-loading"); };
        mHost->Step(1.f / 60.f);
    }

    void TearDown() override
    {
        // The host goes first, so its components are destroyed while the platform services are
        // still installed.
        mHost.reset();
        Platform::Install({});
    }

    // Steps frames until `done` holds, with real time passing for the transfers; false after 10 s.
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the clock and before any step, so one that already holds
        // returns true without advancing a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            mHost->Step(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    RecordingServer mServer;
    std::unique_ptr<HeadlessHost> mHost;
    HttpComponent* mHttp = nullptr;
    std::vector<std::string> Events;
};

} // namespace rp::test
