#pragma once
// A headless World on a virtual clock, a clean hub and fake platform services for each test.

#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "platform/Platform.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rp::test {

// Shared trace of what happened, in order.
inline std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

class FakeSystem : public ISystem {
public:
    explicit FakeSystem(std::string language = "zh-Hans") : mLanguage(std::move(language)) {}
    std::string DeviceLanguage() const override { return mLanguage; }
    std::string DeviceIdentifier() const override { return "test-device"; }
    std::string DeviceModel() const override { return "test-model"; }
    void SetKeepAwake(bool keepAwake) override { Trace().push_back(keepAwake ? "keep-awake" : "may-sleep"); }

private:
    std::string mLanguage;
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Trace().clear();
        InstallSystem("zh-Hans");
        mHost = std::make_unique<HeadlessHost>(DataDir());
    }

    void TearDown() override
    {
        mHost.reset();
        Platform::Install({});
    }

    virtual std::filesystem::path DataDir() { return {}; }

    static void InstallSystem(std::string language)
    {
        PlatformServices services;
        services.System = std::make_unique<FakeSystem>(std::move(language));
        Platform::Install(std::move(services));
    }

    HeadlessHost& Host() { return *mHost; }

    // A scene root carrying the entry object.
    Node* MakeEntry()
    {
        Node* node = Node::Create("GameEntry");
        node->AddComponent<GameEntry>();
        return node;
    }

    // A child node with one component, as the main scene lays them out.
    template<class T>
    T* MakeComponent(Node* parent, const std::string& name)
    {
        return Node::Create(name, parent)->AddComponent<T>();
    }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
};

} // namespace rp::test
