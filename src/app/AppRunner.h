#pragma once

#include "app/AppOptions.h"
#include "engine/HeadlessHost.h"
#include "engine/RealtimeHost.h"
#include "framework/EventUserData.h"

#include <memory>
#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

class Node;

// One run of the app: installs the platform services, builds the World, loads the main scene and
// steps frames. Headless runs and app-level tests drive it the same way.
class AppRunner {
public:
    explicit AppRunner(AppOptions options);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Everything up to the scene's creation (Awake of every object); no frame has run yet.
    tl::expected<void, std::string> Start();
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

private:
    void Listen();
    void OnTableLoaded(const EventUserData& data);
    void OnLaunchError(const EventUserData& data);

    AppOptions mOptions;
    // Tests step a virtual clock; a run of the app paces frames on the machine clock.
    std::unique_ptr<HeadlessHost> mHost;
    std::unique_ptr<RealtimeHost> mRealtime;
    Node* mEntry = nullptr;
    std::vector<std::string> mLoadedTables;
    bool mListening = false;
    bool mLaunchFailed = false;
};

} // namespace rp
