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
#include "startup/procedures/Procedures.h"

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
    InstallProcedures();
    if (mOptions.RealTime)
        mRealtime = std::make_unique<RealtimeHost>(mOptions.DataDir);
    else
        mHost = std::make_unique<HeadlessHost>(mOptions.DataDir);
    World& world = GetWorld();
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

void AppRunner::Listen()
{
    // The hub's properties are filled on the first frame.
    if (mListening || !GameEntry::Event || !GameEntry::Event->CommonEvent)
        return;
    GameEntry::Event->CommonEvent->AddEventListener(SysEventId::LoadOneDataTabelComplete, this, &AppRunner::OnTableLoaded);
    GameEntry::Event->CommonEvent->AddEventListener(SysEventId::LaunchError, this, &AppRunner::OnLaunchError);
    mListening = true;
}

World& AppRunner::GetWorld() { return mRealtime ? mRealtime->GetWorld() : mHost->GetWorld(); }

void AppRunner::StepFrame()
{
    if (mRealtime)
        mRealtime->Frame();
    else if (mHost)
        mHost->Step(mOptions.FrameSeconds);
    Listen();
}

void AppRunner::StepFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        StepFrame();
}

void AppRunner::OnTableLoaded(const EventUserData& data)
{
    if (const std::string* name = data.Text())
        mLoadedTables.push_back(*name);
}

void AppRunner::OnLaunchError(const EventUserData&) { mLaunchFailed = true; }

void AppRunner::Stop()
{
    if (!mHost && !mRealtime)
        return;
    if (mListening && GameEntry::Event && GameEntry::Event->CommonEvent) {
        GameEntry::Event->CommonEvent->RemoveEventListener(SysEventId::LoadOneDataTabelComplete,
                                                           CommonEvent::HandlerType(this, &AppRunner::OnTableLoaded));
        GameEntry::Event->CommonEvent->RemoveEventListener(SysEventId::LaunchError, CommonEvent::HandlerType(this, &AppRunner::OnLaunchError));
    }
    mListening = false;
    GetWorld().Shutdown();
    mHost.reset();
    mRealtime.reset();
    mEntry = nullptr;
    GameEntry::ResetForTests();
    Log::CloseFile();
}

} // namespace rp
