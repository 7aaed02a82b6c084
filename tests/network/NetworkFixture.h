#pragma once
// A headless hub with the HTTP component, fake device identity, and a loopback web server.

#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "network/HttpComponent.h"
#include "platform/Platform.h"

#include <httplib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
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

// What the loopback server saw of one request.
struct SeenRequest {
    std::string Method, Path, Query, Body, ContentType;
};

class LoopbackServer {
public:
    LoopbackServer()
    {
        mServer.set_tcp_nodelay(true);
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            SeenRequest seen{req.method, req.path, {}, req.body, req.get_header_value("Content-Type")};
            const auto q = req.target.find('?');
            if (q != std::string::npos)
                seen.Query = req.target.substr(q + 1);
            std::function<void(const httplib::Request&, httplib::Response&)> handler;
            {
                std::lock_guard lock(mLock);
                mSeen.push_back(seen);
                handler = Handler;
            }
            if (handler)
                handler(req, res);
            else
                res.set_content(R"({"HasError":false})", "application/json");
        };
        mServer.Get(".*", record);
        mServer.Post(".*", record);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and the join would hang.
        while (!mServer.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        mServer.stop();
        mThread.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    std::vector<SeenRequest> Seen() const
    {
        std::lock_guard lock(mLock);
        return mSeen;
    }
    void SetHandler(std::function<void(const httplib::Request&, httplib::Response&)> h)
    {
        std::lock_guard lock(mLock);
        Handler = std::move(h);
    }

private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
    mutable std::mutex mLock;
    std::vector<SeenRequest> mSeen;
    std::function<void(const httplib::Request&, httplib::Response&)> Handler;
};

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameEntry::ResetForTests();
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
        mHttp->ServerTime = [] { return int64_t{1700000000}; };
        mHttp->OpenNetLoading = [this](std::function<void()> opened) {
            Events.push_back("open-loading");
            opened();
        };
        mHttp->CloseNetLoading = [this] { Events.push_back("close-loading"); };
        mHost->Step(1.f / 60.f);
    }

    void TearDown() override
    {
        mHost.reset();
        GameEntry::ResetForTests();
        Platform::Install({});
    }

    // Steps frames until `done` holds, with real time passing for the transfers; false after 10 s.
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            mHost->Step(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    LoopbackServer mServer;
    std::unique_ptr<HeadlessHost> mHost;
    HttpComponent* mHttp = nullptr;
    std::vector<std::string> Events;
};

} // namespace rp::test
