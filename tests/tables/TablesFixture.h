/*
 * Supplies the data paths and the gtest fixture that the table tests share. Start installs a
 * platform with fixed answers, binds the static GameEntry properties, builds the nodes and runs a
 * frame, then listens for tables that finish loading. Their names collect in Loaded while the step
 * helpers drive frames. TearDown takes this apart in the opposite order, since the properties and
 * the platform are global and outlive a single test.
 */
#pragma once
// A headless scene with the entry object and the event, localisation and data-table services,
// over a chosen data folder, as the main scene lays them out.

#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/LocalizationComponent.h"
#include "framework/SysEventId.h"
#include "platform/Platform.h"
#include "support/ScratchDir.h"
#include "support/TestServices.h"
#include "tables/DataTableComponent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace rp::test {

inline std::filesystem::path BuiltData()
{
    return RP_BUILD_DATA;
}
inline std::filesystem::path BuiltTables()
{
    return BuiltData() / "DataTables";
}
inline std::filesystem::path TableSources()
{
    return std::filesystem::path(RP_TEST_DATA) / ".." / ".." / "content" / "tables";
}

// Gives fixed answers, so a test's language does not depend on the machine it runs on.
class FixedSystem : public ISystem {
public:
    explicit FixedSystem(std::string language) : mLanguage(std::move(language)) {}
    std::string DeviceLanguage() const override { return mLanguage; }
    std::string DeviceIdentifier() const override { return "test-device"; }
    std::string DeviceModel() const override { return "test-model"; }
    void SetKeepAwake(bool) override {}

private:
    std::string mLanguage;
};

class TablesScene : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The listener captures this fixture, so it is removed while the event component still
        // exists. mListening is false when Start was not called or stopped early.
        if (GameEntry::Event && mListening)
            GameEntry::Event->CommonEvent->RemoveEventListener(SysEventId::LoadOneDataTabelComplete, Listener());
        // The host goes before the platform services are replaced, so the scene is gone by the
        // time they are.
        mHost.reset();
        Platform::Install({});
    }

    // Builds the scene and runs its first frame.
    void Start(const std::filesystem::path& dataDir, std::string deviceLanguage = "zh-Hans",
               std::string localFilePath = "DataTables")
    {
        PlatformServices services;
        services.System = std::make_unique<FixedSystem>(std::move(deviceLanguage));
        Platform::Install(std::move(services));
        GameEntry::BindProperty(GameEntry::DataTable);
        GameEntry::BindProperty(GameEntry::Event);
        GameEntry::BindProperty(GameEntry::Localization);
        mHost = std::make_unique<HeadlessHost>(dataDir);

        Node* entry = Node::Create("GameEntry");
        entry->AddComponent<GameEntry>();
        // The folder is set before the first step, so the component already has it when that frame
        // runs.
        Node::Create("DataTable", entry)->AddComponent<DataTableComponent>()->LocalFilePath = localFilePath;
        Node::Create("Event", entry)->AddComponent<EventComponent>();
        Node::Create("Localization", entry)->AddComponent<LocalizationComponent>();
        mHost->Step(1.f / 60.f);
        // A failed assertion leaves only Start, not the test that called it.
        ASSERT_NE(GameEntry::DataTable, nullptr);
        ASSERT_NE(GameEntry::Event, nullptr);
        GameEntry::Event->CommonEvent->AddEventListener(SysEventId::LoadOneDataTabelComplete, Listener());
        mListening = true;
    }

    // Valid only after Start has succeeded, as it dereferences the bound component.
    DataTableManager& Tables() { return *GameEntry::DataTable->DataTableManager; }

    // Steps frames until `count` tables have announced themselves, at most `maxFrames`.
    void StepUntilLoaded(size_t count, int maxFrames = 30)
    {
        // Loaded is never cleared here, so count is the total since Start. Running out of frames
        // is not a failure in itself; the test has to check Loaded.
        for (int i = 0; i < maxFrames && Loaded.size() < count; ++i) mHost->Step(1.f / 60.f);
    }
    void StepFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) mHost->Step(1.f / 60.f);
    }

    CommonEvent::HandlerType Listener()
    {
        // Each call builds a new lambda, so the token made from this is what the handlers added in
        // Start and removed in TearDown have in common.
        return CommonEvent::HandlerType(HandlerToken(this), [this](const EventUserData& data) {
            Loaded.push_back(data.Text() ? *data.Text() : std::string("<no name>"));
        });
    }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::vector<std::string> Loaded;
    std::unique_ptr<HeadlessHost> mHost;
    bool mListening = false;
};

} // namespace rp::test
