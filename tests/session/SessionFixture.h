#pragma once
// A headless World with a clean hub, the startup components registered and chosen platform
// services, for each test.

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "framework/AudioComponent.h"
#include "framework/FrameworkComponents.h"
#include "framework/GameEntry.h"
#include "platform/Platform.h"
#include "platform/storage/MemoryCredentials.h"
#include "platform/storage/MemoryPreferences.h"
#include "platform/system/FakeSystem.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "session/SessionComponents.h"
#include "support/ScratchDir.h"
#include "support/TestServices.h"
#include "tables/DataTableComponent.h"

namespace rp::test {

using ScratchFolder = ScratchDir;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallMemoryPlatform();
        mHost = std::make_unique<HeadlessHost>();
        RegisterFrameworkComponents(ComponentRegistry::Shared());
        RegisterSessionComponents(ComponentRegistry::Shared());
        BindProperties();
    }

    void TearDown() override
    {
        mHost.reset();
        Platform::Install({});
    }

    static void BindProperties()
    {
        GameEntry::BindProperty(GameEntry::Audio);
        GameEntry::BindProperty(GameEntry::Data);
        GameEntry::BindProperty(GameEntry::DataTable);
        GameEntry::BindProperty(GameEntry::Procedure);
    }

    // In-memory stores; the returned pointers stay valid while they are installed.
    void InstallMemoryPlatform()
    {
        PlatformServices services;
        auto prefs = std::make_unique<MemoryPreferences>();
        auto credentials = std::make_unique<MemoryCredentials>();
        // Taken before the moves below, which leave the local unique_ptrs empty. The platform owns
        // the stores, so installing others makes these pointers stale.
        mPrefs = prefs.get();
        mCredentials = credentials.get();
        services.Preferences = std::move(prefs);
        services.Credentials = std::move(credentials);
        services.System = std::make_unique<FakeSystem>();
        Platform::Install(std::move(services));
    }

    // Ends the World (destroying every object, which shuts the components down) and starts a new one.
    void RestartWorld()
    {
        mHost.reset();
        mServices.Renew();
        mHost = std::make_unique<HeadlessHost>();
        BindProperties();
    }

    Node* MakeEntry()
    {
        Node* node = Node::Create("GameEntry");
        node->AddComponent<GameEntry>();
        return node;
    }

    template<class T>
    T* MakeComponent(Node* parent, const std::string& name)
    {
        // The node is created under the parent first, so the component is already inside the tree
        // when it is added.
        return Node::Create(name, parent)->AddComponent<T>();
    }

    HeadlessHost& Host() { return *mHost; }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
    // Neither pointer owns its store; both are replaced on each InstallMemoryPlatform call.
    MemoryPreferences* mPrefs = nullptr;
    MemoryCredentials* mCredentials = nullptr;
};

} // namespace rp::test
