#include "app/AppRunner.h"

#include "app/AppComposition.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/SysEventId.h"
#include "platform/PlatformFactory.h"
#include "tables/DataTableComponent.h"

namespace rp {

AppRunner::AppRunner(AppOptions options) : mOptions(std::move(options)) {}

AppRunner::~AppRunner() { Stop(); }

tl::expected<void, std::string> AppRunner::Start()
{
    if (mOptions.DataDir.empty())
        mOptions.DataDir = DefaultDataDir();
    if (mOptions.UserDir.empty())
        mOptions.UserDir = DefaultUserDir();

    std::error_code ec;
    std::filesystem::create_directories(mOptions.UserDir, ec);
    if (ec)
        return tl::unexpected("cannot create the user folder " + mOptions.UserDir.string() + ": " + ec.message());
    Log::OpenFile(mOptions.UserDir / "logs" / "rhythmpad.log");

    Platform::Install(MakeDefaultPlatform(mOptions.UserDir));

    GameEntry::ResetForTests();
    mHost = std::make_unique<HeadlessHost>(mOptions.DataDir);
    World& world = mHost->GetWorld();
    RegisterAppComponents(world.Registry());
    BindGameEntryProperties();

    auto scene = world.Assets().LoadTemplate(mOptions.MainScene);
    if (!scene)
        return tl::unexpected(scene.error());
    auto entry = scene->Instantiate();
    if (!entry)
        return tl::unexpected(entry.error());
    mEntry = *entry;
    return {};
}

void AppRunner::StepFrame()
{
    mHost->Step(mOptions.FrameSeconds);
}

void AppRunner::StepFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        StepFrame();
}

void AppRunner::LoadTables()
{
    if (!GameEntry::Event || !GameEntry::DataTable)
        return;
    if (!mListening) {
        GameEntry::Event->CommonEvent->AddEventListener(SysEventId::LoadOneDataTabelComplete, this, &AppRunner::OnTableLoaded);
        mListening = true;
    }
    GameEntry::DataTable->LoadDataTableAsync();
}

void AppRunner::OnTableLoaded(const EventUserData& data)
{
    if (const std::string* name = data.Text())
        mLoadedTables.push_back(*name);
}

void AppRunner::Stop()
{
    if (!mHost)
        return;
    if (mListening && GameEntry::Event)
        GameEntry::Event->CommonEvent->RemoveEventListener(SysEventId::LoadOneDataTabelComplete, this, &AppRunner::OnTableLoaded);
    mListening = false;
    mHost->GetWorld().Shutdown();
    mHost.reset();
    mEntry = nullptr;
    GameEntry::ResetForTests();
    Log::CloseFile();
}

} // namespace rp
