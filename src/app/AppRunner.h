#pragma once

#include "app/AppOptions.h"
#include "engine/HeadlessHost.h"
#include "engine/RealtimeHost.h"
#include "engine/Ref.h"
#include "framework/EventComponent.h"
#include "framework/EventUserData.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

class AutomationDriver;
class IRenderer;
class Node;
class SdlRenderer;
class UISystem;

// One run of the app: installs the platform services, builds the World with its UI and renderer,
// loads the main scene and steps frames. Headless runs, windowed runs and app-level tests drive
// it the same way.
class AppRunner {
public:
    explicit AppRunner(AppOptions options);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Everything up to the scene's creation (Awake of every object); no frame has run yet.
    // Without a display a windowed run goes on headless; WindowFallback() says why.
    [[nodiscard]] tl::expected<void, std::string> Start();
    void StepFrame();
    void StepFrames(int frames);
    // Destroys the scene: every component is shut down.
    void Stop();

    World& GetWorld();
    const AppOptions& Options() const { return mOptions; }
    Node* EntryNode() const { return mEntry; }

    // Tables whose file was read, in completion order (heard on the load event).
    const std::vector<std::string>& LoadedTables() const { return mLoadedTables; }
    // True once the launch procedure reported that the web API could not initialise the app.
    bool LaunchFailed() const { return mLaunchFailed; }
    // Why the last launch failed, named for the console (the cause and its technical detail).
    const std::string& LaunchFailureCause() const { return mLaunchFailureCause; }

    UISystem* UI() const { return mUi.get(); }
    IRenderer* Renderer() const { return mRenderer.get(); }
    // Scripts and app-level tests: present on the virtual clock only.
    AutomationDriver* Driver() const { return mDriver.get(); }
    bool HasWindow() const { return mWindow != nullptr; }
    // Why a run that asked for a window is headless; empty otherwise.
    const std::string& WindowFallback() const { return mWindowFallback; }

    // Draws a frame and writes it as PNG; a relative file goes into the screenshot folder.
    [[nodiscard]] tl::expected<std::filesystem::path, std::string> SaveScreenshot(const std::filesystem::path& file);

    // Window runs: events to the UI and the drum keys, frames until the window is closed.
    void PumpEvents();
    void RunWindow();
    bool QuitRequested() const { return mQuit; }
    void RequestQuit() { mQuit = true; }

private:
    void Listen();
    // Score files are decrypted with the key the scene (or the config over it) sets.
    void UseTheScenesScoreKey();
    void ListenToTheLaunch();
    void OnTableLoaded(const EventUserData& data);
    void OnLaunchError(const EventUserData& data);
    bool OpenWindow();
    [[nodiscard]] tl::expected<void, std::string> LoadScene();
    void OnResize();
    bool TextInputFocused() const;
    bool DrumKey(int key, bool down);
    void KeyScreenshot();

    AppOptions mOptions;
    std::filesystem::path mCacheFolder; // downloads and songs (the user folder's, or the XDG cache)
    // Tests step a virtual clock; a run of the app paces frames on the machine clock.
    std::unique_ptr<HeadlessHost> mHost;
    std::unique_ptr<RealtimeHost> mRealtime;
    std::unique_ptr<IRenderer> mRenderer;
    SdlRenderer* mWindow = nullptr;
    std::unique_ptr<UISystem> mUi;
    std::unique_ptr<AutomationDriver> mDriver;
    Node* mEntry = nullptr;
    std::vector<std::string> mLoadedTables;
    std::string mWindowFallback;
    bool mListening = false;
    // The scene's event component, listened to from before the first frame: a launch can fail in it.
    Ref<EventComponent> mEvents;
    bool mLaunchFailed = false;
    std::string mLaunchFailureCause;
    bool mQuit = false;
    int mKeyShots = 0;
};

} // namespace rp
