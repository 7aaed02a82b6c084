/*
 * Builds one run of the app, drives its frames and takes it down again. Start goes from folders
 * and config through renderer, platform services and host to the scene, each step using what the
 * earlier ones left; a window that cannot open turns the run headless. StepFrame advances
 * whichever of the two hosts exists and then lets Listen finish the wiring that has to wait for a
 * first frame. In a window, RunWindow alternates PumpEvents, which sends input to the drums or the
 * UI, with StepFrame until mQuit is set. Stop releases the parts in order of dependency and also
 * runs from the destructor.
 */
#include "app/AppRunner.h"

#include "framework/BaseParams.h"
#include "ui/forms/LaunchFailure.h"
#include "engine/render/GlProbe.h"

#include "app/AppComposition.h"
#include "app/AppConfig.h"
#include "app/AppScript.h"
#include "app/DesktopVerbs.h"
#include "device/BluetoothComponent.h"
#include "device/kit/DrumKitManager.h"
#include "device/midi/VirtualMidiInput.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/AutomationDriver.h"
#include "engine/ui/InputField.h"
#include "engine/ui/SdlInput.h"
#include "engine/ui/UISystem.h"
#include "framework/AudioComponent.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "game/AlienGameManager.h"
#include "framework/SysEventId.h"
#include "network/CacheComponent.h"
#include "platform/PlatformFactory.h"
#include "platform/system/HeadlessSystem.h"
#include "platform/audio/IAudioService.h"
#include "platform/video/IVideoPlayer.h"
#include "procedures/Procedures.h"
#include "score/FileUtil.h"
#include "session/DataComponent.h"
#include "tables/DataTableComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormBase.h"
#include "ui/UIFormId.h"
#include "ui/forms/UILaunchForm.h"

#include <SDL.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace rp {

namespace {

// General MIDI drum notes on channel 10 (9 counted from 0), played by the keyboard.
constexpr int32_t kDrumChannel = 9;
// A keyboard key reports no strength, so its strokes all get this one velocity out of MIDI's 1 to
// 127.
constexpr int32_t kDrumVelocity = 100;

// Gives -1 for a key that plays nothing; PumpEvents and DrumKey test the sign to tell drum keys
// from keys meant for the UI.
int32_t DrumNoteOf(SDL_Keycode key)
{
    switch (key) {
        case SDLK_f:
            return 36; // bass drum
        case SDLK_j:
            return 38; // snare
        case SDLK_k:
            return 42; // closed hi-hat
        case SDLK_l:
            return 46; // open hi-hat
        case SDLK_d:
            return 45; // low tom
        case SDLK_s:
            return 50; // high tom
        case SDLK_a:
            return 49; // crash
        case SDLK_SEMICOLON:
            return 51; // ride
        default:
            return -1;
    }
}

} // namespace

AppRunner::AppRunner(AppOptions options) : mOptions(std::move(options)) {}

AppRunner::~AppRunner()
{
    Stop();
}

// On failure the reason stays in mWindowFallback and Start goes on headless. SDL counts subsystem
// starts, so each SDL_QuitSubSystem here gives back just the one taken at the top; the last comes
// after CreateWindow so that video is not shut down in between.
bool AppRunner::OpenWindow()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        mWindowFallback = std::string("no display (") + SDL_GetError() + ")";
        return false;
    }
    // These drivers make windows nobody sees.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!mOptions.HiddenWindowOk && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        mWindowFallback = "no display (the video driver is \"" + driver + "\")";
        return false;
    }
    // The tallest window at the 720x1280 shape that fits the screen's usable area.
    SdlRenderer::WindowOptions window;
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // On a usable area of 1920x1040, h is 1040 * 92 / 100 = 956 and w is 956 * 720 / 1280 =
        // 537, which fits.
        int h = usable.h * 92 / 100;
        int w = h * 720 / 1280;
        // A narrow screen limits the width instead: 600x1200 gives h 1104 and w 621, above the
        // limit of 552, so w becomes 552 and h 981.
        if (w > usable.w * 92 / 100) {
            w = usable.w * 92 / 100;
            h = w * 1280 / 720;
        }
        // The floors match the minimum size set on the window below, so a tiny screen does not
        // start under it.
        window.Width = std::max(w, 180);
        window.Height = std::max(h, 320);
    } else {
        window.Width = 450;
        window.Height = 800;
    }
    // The host paces the frames.
    window.VSync = false;
    // A GL that draws on the processor is never loaded here: the software renderer draws.
    if (!mOptions.GlProbeProgram.empty() && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) &&
        ProbeGlInChild(mOptions.GlProbeProgram) == GlKind::Software) {
        // A render driver already chosen through the SDL hint skips the probe, so that choice
        // stands.
        Log::Info("the GL driver rasterises on the processor; drawing with the software renderer");
        window.Software = true;
    }
    auto created = SdlRenderer::CreateWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!created) {
        mWindowFallback = created.error();
        return false;
    }
    // A borrowed pointer, taken before the move below; it is valid for as long as mRenderer owns
    // the object.
    mWindow = created->get();
    // SaveScreenshot switches capturing on for the one frame it needs.
    mWindow->CaptureFrames = false;
    SDL_SetWindowMinimumSize(mWindow->Window(), 180, 320);
    // SDL starts with text input on; an input method would then take the drum keys. Fields turn
    // it on while they have the focus.
    SDL_StopTextInput();
    mRenderer = std::move(*created);
    return true;
}

tl::expected<void, std::string> AppRunner::Start()
{
    // A folder given in the options wins over the default, which is looked up just for an empty
    // one.
    if (mOptions.DataDir.empty()) mOptions.DataDir = DefaultDataDir();
    if (mOptions.DataDir.empty())
        return tl::unexpected(std::string("no data folder beside the program: give it with --data-dir"));
    if (mOptions.UserDir.empty()) mOptions.UserDir = DefaultUserDir();

    std::error_code ec;
    std::filesystem::create_directories(mOptions.UserDir, ec);
    if (ec) return tl::unexpected("cannot create the user folder " + mOptions.UserDir.string() + ": " + ec.message());
    const PlatformPaths paths = PlatformPaths::ForUserDir(mOptions.UserDir);
    // The moves come before the log is opened, so their report lines are held and written once
    // there is a file to take them.
    const std::vector<std::string> moved = MoveOldUserFolders(paths);
    Log::OpenFile(paths.LogFolder / "rhythmpad.log");
    for (const std::string& line : moved) Log::Info("user folders: " + line);
    mCacheFolder = paths.CacheFolder;

    // The config is read first: a bad file stops the run before anything starts.
    nlohmann::json config;
    // Without a config file the value stays null, and that is what skips ApplyAppConfig after the
    // scene is loaded.
    if (!mOptions.ConfigFile.empty()) {
        auto read = ReadAppConfig(mOptions.ConfigFile);
        if (!read) return tl::unexpected(read.error());
        config = std::move(*read);
    }

    if (!mOptions.Headless && !OpenWindow()) {
        // The options are changed to describe the run as it now is, because the renderer, audio
        // and video choices below read them.
        mOptions.Headless = true;
        mOptions.AudioBackend = "virtual";
    }
    if (!mRenderer) {
        if (mOptions.Pictures) {
            auto offscreen = SdlRenderer::CreateOffscreen(mOptions.Width, mOptions.Height);
            if (!offscreen) return tl::unexpected("cannot draw offscreen: " + offscreen.error());
            mRenderer = std::move(*offscreen);
        } else {
            mRenderer = std::make_unique<NullRenderer>(mOptions.Width, mOptions.Height);
        }
    }

    PlatformServices services = MakeDefaultPlatform(paths);
    // Without a window nobody could see a browser: addresses and the clipboard are recorded.
    if (!mWindow) {
        // The headless system wraps the platform's own one, so the swap has to happen before
        // Install takes the services away.
        services.System = std::make_unique<HeadlessSystem>(std::move(services.System));
        InstallScriptedPicker();
    }
    Platform::Install(std::move(services));
    AudioService::Install(CreateAudioService(mOptions.AudioBackend));
    // A headless run that draws no pictures has nothing to show a video on.
    VideoService::Install(
        {mOptions.Headless && !mOptions.Pictures ? "null" : "mpv", mOptions.AudioBackend != "virtual"});

    GameEntry::ResetForTests();
    InstallProcedures();
    if (mOptions.RealTime)
        mRealtime = std::make_unique<RealtimeHost>(mOptions.DataDir);
    else
        mHost = std::make_unique<HeadlessHost>(mOptions.DataDir);
    World& world = GetWorld();
    mUi = std::make_unique<UISystem>(world, mRenderer.get());
    // Offscreen pictures are drawn when a screenshot asks for one.
    mUi->RenderEachFrame = mRenderer->Kind() == RendererKind::Window;
    mUi->ClearColor = Color{0.1f, 0.09f, 0.14f, 1.f};
    // The component types have to be in the registry before LoadScene turns the scene file into
    // objects.
    RegisterAppComponents(world.Registry(), GameEntry::Context());
    AddFeatureGalleries();
    BindGameEntryProperties();

    if (auto loaded = LoadScene(); !loaded) return loaded;
    // The config goes over the scene's values, so it is applied once the scene exists and before
    // the score key is read from it.
    if (!config.is_null()) {
        if (auto applied = ApplyAppConfig(*mEntry, config, world.Registry()); !applied)
            return tl::unexpected(applied.error());
    }
    UseTheScenesScoreKey();
    // The lambda holds this runner by pointer; Stop clears it so that no later call reaches a
    // runner that is gone.
    UILaunchForm::QuitApplication = [this] { mQuit = true; };
    ListenToTheLaunch();

    if (mHost) {
        mDriver = std::make_unique<AutomationDriver>(*mHost, *mUi);
        mDriver->FrameStep = mOptions.FrameSeconds;
        RegisterAppVerbs(*mDriver, mOptions.ScreenshotDir, mOptions.WaitFormSeconds);
    }
    return {};
}

// Creates the main scene's objects with mEntry as their root and passes a load or instantiation
// error up. A cache component whose StorageRoot the scene already sets keeps that folder.
tl::expected<void, std::string> AppRunner::LoadScene()
{
    auto scene = GetWorld().Assets().LoadTemplate(mOptions.MainScene);
    if (!scene) return tl::unexpected(scene.error());
    auto entry = scene->Instantiate();
    if (!entry) return tl::unexpected(entry.error());
    mEntry = *entry;
    // Downloads live in the run's cache folder (a --user-dir profile keeps its own cache).
    if (Node* cacheNode = mEntry->Find("Cache"))
        if (auto* cache = cacheNode->GetComponent<CacheComponent>(); cache && cache->StorageRoot.empty())
            cache->StorageRoot = mCacheFolder.string();
    return {};
}

// A missing component or an empty key is logged and the start goes on, with the score file
// settings left as they were.
void AppRunner::UseTheScenesScoreKey()
{
    auto* data = mEntry ? mEntry->GetComponentInChildren<DataComponent>(true) : nullptr;
    if (!data || data->ScoreKey.empty()) {
        GameEntry::LogError("the scene sets no DataComponent.ScoreKey: score files cannot be decrypted");
        return;
    }
    FileUtil::SetSettings({data->ScoreKey});
}

void AppRunner::ListenToTheLaunch()
{
    // The hub's properties are only filled on the first frame, so the component is found in the scene.
    auto* events = mEntry ? mEntry->GetComponentInChildren<EventComponent>(true) : nullptr;
    if (!events || !events->CommonEvent) return;
    // Kept so that Stop can take both listeners off again; it stays empty when there is no
    // CommonEvent to listen on.
    mEvents = events;
    events->CommonEvent->AddEventListener(SysEventId::LoadOneDataTabelComplete, this, &AppRunner::OnTableLoaded);
    events->CommonEvent->AddEventListener(SysEventId::LaunchError, this, &AppRunner::OnLaunchError);
}

// Runs after each frame but does its work once. An early return leaves mListening false, so the
// next frame tries again.
void AppRunner::Listen()
{
    // The hub's properties are filled on the first frame.
    if (mListening || !GameEntry::Event || !GameEntry::Event->CommonEvent) return;
    // The lookup goes to the data tables at each call instead of copying rows now, as they may be
    // loaded later. A table that is not there yet and an unknown id both give nullopt.
    if (GameEntry::Audio)
        GameEntry::Audio->Manager().SetSoundLookup([](int32_t id) -> std::optional<SoundEntry> {
            if (!GameEntry::DataTable || !GameEntry::DataTable->DataTableManager) return std::nullopt;
            const Sys_SoundEntity* row = GameEntry::DataTable->DataTableManager->Sys_Sound().Get(id);
            if (!row) return std::nullopt;
            return SoundEntry{row->Name, row->Is3D == 1, row->Volume};
        });
    // A window is measured because it may differ from the options' size; a headless run takes the
    // size its renderer was made with.
    if (mWindow && GameEntry::UI) {
        int w = 0, h = 0;
        SDL_GetWindowSize(mWindow->Window(), &w, &h);
        GameEntry::UI->SetScreenSize(static_cast<float>(w), static_cast<float>(h));
    } else if (GameEntry::UI) {
        GameEntry::UI->SetScreenSize(static_cast<float>(mOptions.Width), static_cast<float>(mOptions.Height));
    }
    mListening = true;
}

// Without mRealtime, mHost is dereferenced unchecked, so this may be called just between the
// making of a host in Start and its release in Stop.
World& AppRunner::GetWorld()
{
    return mRealtime ? mRealtime->GetWorld() : mHost->GetWorld();
}

// A realtime frame takes its length from the machine clock, while the headless host moves on by
// FrameSeconds however long the work took.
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
    for (int i = 0; i < frames; ++i) StepFrame();
}

// Renders one more time outside the frame loop and saves that picture, so it also works in
// headless runs that do not render each frame.
tl::expected<std::filesystem::path, std::string> AppRunner::SaveScreenshot(const std::filesystem::path& file)
{
    if (!mRenderer || mRenderer->Kind() == RendererKind::Null)
        return tl::unexpected(std::string("this run draws no pictures"));
    std::filesystem::path target = file;
    // With the folder /tmp/s, the name a/b.png becomes /tmp/s/a/b.png; an absolute path is used as
    // it is.
    if (target.is_relative() && !mOptions.ScreenshotDir.empty()) target = mOptions.ScreenshotDir / target;
    std::error_code ec;
    // The error code is not looked at: a folder that cannot be made shows up as a failed save
    // below.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    if (mWindow) mWindow->CaptureFrames = true;
    mUi->Render();
    const bool saved = mRenderer->SaveScreenshot(target);
    // Switched off before the result is checked, so a failed save does not leave capturing on for
    // later frames.
    if (mWindow) mWindow->CaptureFrames = false;
    if (!saved) return tl::unexpected("cannot write " + target.string());
    return target;
}

// A selected object is not enough: it must carry an InputField that has the focus. Otherwise the
// letter keys belong to the drums.
bool AppRunner::TextInputFocused() const
{
    Node* selected = mUi ? mUi->Events().Selected() : nullptr;
    InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
    return field && field->IsFocused();
}

// Returns whether the key belongs to the drums, for a release as well as a press. Each call with
// down set strikes again, so PumpEvents drops key repeats first.
bool AppRunner::DrumKey(int key, bool down)
{
    if (key == SDLK_SPACE) {
        // In a level the space key is a stroke, like a touch on the play area.
        if (AlienGameManager* level = AlienGameManager::Instance()) {
            // The release does nothing in a level but still counts as handled.
            if (down) level->TouchBegan();
            return true;
        }
        // The test of down comes first, so SimPadStroke runs on the press alone. A missing
        // Bluetooth component and a refused stroke lead to the same log line.
        if (down && !(GameEntry::Bluetooth && GameEntry::Bluetooth->SimPadStroke()))
            Log::Info("space: no simulated pad to strike (the Bluetooth backend is not \"sim\")");
        return true;
    }
    const int32_t note = DrumNoteOf(key);
    if (note < 0) return false;
    // The press carries the World's clock time, or 0 when there is no World, together with the
    // keyboard's name; the release needs just channel and note.
    if (down)
        VirtualMidiInput::Shared().NoteOnAt(kDrumChannel, note, kDrumVelocity,
                                            World::Current() ? World::Current()->GetClock().Now() : 0.0,
                                            DrumKitManager::KeyboardName);
    else
        VirtualMidiInput::Shared().NoteOff(kDrumChannel, note);
    return true;
}

// Before the first frame GameEntry::UI is not filled and this returns; Listen then reads the
// window's size itself.
void AppRunner::OnResize()
{
    if (!mWindow || !GameEntry::UI) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow->Window(), &w, &h);
    // The size is stored before the scaler call, so that the scaling can work from the new
    // numbers.
    GameEntry::UI->SetScreenSize(static_cast<float>(w), static_cast<float>(h));
    GameEntry::UI->NormalFormCanvasScaler();
}

// Empties SDL's queue without waiting for input. In the switch, continue means the event is used
// up here, while break lets it go on to the translation for the UI below.
void AppRunner::PumpEvents()
{
    if (!mWindow) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                mQuit = true;
                continue;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE)
                    mQuit = true;
                else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    OnResize();
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && GameEntry::Event &&
                         GameEntry::Event->CommonEvent)
                    GameEntry::Event->CommonEvent->Dispatch(SysEventId::ApplicationFocusLost);
                continue;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (ev.key.keysym.sym == SDLK_F12) {
                    // Both halves of the F12 key are taken from the UI, but the first press alone
                    // makes a picture.
                    if (ev.type == SDL_KEYDOWN && ev.key.repeat == 0) KeyScreenshot();
                    continue;
                }
                // Drum keys play unless a text field is being typed into; held keys do not repeat.
                if (!TextInputFocused() && (ev.key.keysym.sym == SDLK_SPACE || DrumNoteOf(ev.key.keysym.sym) >= 0)) {
                    if (ev.key.repeat == 0) DrumKey(ev.key.keysym.sym, ev.type == SDL_KEYDOWN);
                    // Reached for repeats too, so a held drum key does not turn up in the UI as a
                    // key event.
                    continue;
                }
                break;
            case SDL_TEXTINPUT:
                // Text that arrives while no field has the focus is dropped, so a drum key's
                // letter goes nowhere else.
                if (!TextInputFocused()) continue;
                break;
            default:
                break;
        }
        // Mouse positions are in window points; the output may have more pixels (high DPI).
        int ww = 0, wh = 0;
        SDL_GetWindowSize(mWindow->Window(), &ww, &wh);
        const int ow = mRenderer->OutputWidth(), oh = mRenderer->OutputHeight();
        // A 450x800 window with a 900x1600 output gives a factor of 2, so a click at (100, 50)
        // becomes (200, 100). A window size of 0 falls back to 1 and avoids the division.
        const float sx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.f;
        const float sy = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.f;
        // An event without a translation yields nothing and ends here.
        if (auto e = TranslateSdlEvent(ev, ow, oh, sx, sy)) mUi->Feed(*e);
    }
}

void AppRunner::KeyScreenshot()
{
    const std::filesystem::path dir =
        mOptions.ScreenshotDir.empty() ? mOptions.UserDir / "screenshots" : mOptions.ScreenshotDir;
    // The counter goes up before the name is built, so the first picture is rhythmpad-1.png; a
    // failed one uses up its number too.
    const std::filesystem::path file = dir / ("rhythmpad-" + std::to_string(++mKeyShots) + ".png");
    if (auto saved = SaveScreenshot(file))
        Log::Info("screenshot " + saved->string());
    else
        Log::Warning("no screenshot: " + saved.error());
}

void AppRunner::RunWindow()
{
    while (!mQuit) {
        PumpEvents();
        // Tested again so that a close request ends the loop without one more frame.
        if (mQuit) break;
        StepFrame();
    }
}

// Event data without text is ignored, so the list holds just names that were really sent.
void AppRunner::OnTableLoaded(const EventUserData& data)
{
    if (const std::string* name = data.Text()) mLoadedTables.push_back(*name);
}

void AppRunner::OnLaunchError(const EventUserData& data)
{
    mLaunchFailed = true;
    // This general text stands when the event has no parameters. Otherwise IntParam1 is read as a
    // LaunchFailure and named, and a non-empty StringParam1 follows in brackets.
    mLaunchFailureCause = "the launch failed";
    if (const BaseParams* p = data.Params()) {
        mLaunchFailureCause = LaunchFailureName(static_cast<LaunchFailure>(p->IntParam1));
        if (p->StringParam1 && !p->StringParam1->empty()) mLaunchFailureCause += " (" + *p->StringParam1 + ")";
    }
}

void AppRunner::Stop()
{
    // No host means nothing was started or Stop has already run, so the destructor's call after an
    // explicit Stop does nothing.
    if (!mHost && !mRealtime) return;
    // The handlers point at this runner, so they are removed while the component still exists.
    // Each is matched by a handler built anew from the same object and method.
    if (EventComponent* events = mEvents.Get(); events && events->CommonEvent) {
        events->CommonEvent->RemoveEventListener(SysEventId::LoadOneDataTabelComplete,
                                                 CommonEvent::HandlerType(this, &AppRunner::OnTableLoaded));
        events->CommonEvent->RemoveEventListener(SysEventId::LaunchError,
                                                 CommonEvent::HandlerType(this, &AppRunner::OnLaunchError));
    }
    mEvents.Reset();
    mListening = false;
    UILaunchForm::QuitApplication = nullptr;
    RemoveScriptedPicker();
    // The driver was built on the host and the UI, so it goes before either.
    mDriver.reset();
    // Components are shut down while the UI and the renderer still exist, in case they use them on
    // the way out.
    GetWorld().Shutdown();
    // The UI goes before its World, the renderer after both.
    mUi.reset();
    mHost.reset();
    mRealtime.reset();
    mRenderer.reset();
    // This and mEntry pointed into the renderer and the scene just destroyed; clearing them makes
    // HasWindow and EntryNode answer correctly afterwards.
    mWindow = nullptr;
    mEntry = nullptr;
    GameEntry::ResetForTests();
    // Closed last, so that lines logged during the shutdown still reach the file.
    Log::CloseFile();
}

} // namespace rp
