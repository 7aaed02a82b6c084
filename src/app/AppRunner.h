#pragma once

#include "app/AppOptions.h"
#include "engine/HeadlessHost.h"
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

    HeadlessHost& Host() { return *mHost; }
    const AppOptions& Options() const { return mOptions; }
    Node* EntryNode() const { return mEntry; }

    // Tables whose file was read, in completion order (heard on the load event).
    const std::vector<std::string>& LoadedTables() const { return mLoadedTables; }
    // Starts reading every table file; the start-up procedures do this once they run.
    void LoadTables();

private:
    void OnTableLoaded(const EventUserData& data);

    AppOptions mOptions;
    std::unique_ptr<HeadlessHost> mHost;
    Node* mEntry = nullptr;
    std::vector<std::string> mLoadedTables;
    bool mListening = false;
};

} // namespace rp
