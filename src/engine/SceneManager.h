#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/AsyncOp.h"
#include "engine/Ref.h"
#include "engine/Template.h"

namespace rp {

class Node;
class World;

// Scenes loaded on top of each other: a scene is a template file "<folder>/<name>.json" in the
// data folder whose instance becomes a scene root of the World, beside whatever is loaded.
// Loading and unloading complete on a later frame, on the frame loop, so a routine can wait for
// them: `Ref<Node> level = co_await world.Scenes().LoadSceneAsync("Scene_Alien1");`.
class SceneManager {
public:
    explicit SceneManager(World& world) : mWorld(world) {}
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // "scenes" unless set.
    void SetFolder(std::string folder) { mFolder = std::move(folder); }
    const std::string& Folder() const { return mFolder; }

    // Reads and instances the scene on the next frame. Gives its root, or null with an error
    // logged that names the scene and the fault (missing file, bad JSON, unknown component...).
    // A scene that is loaded already is not loaded twice: its root is given again.
    AsyncOp<Ref<Node>> LoadSceneAsync(std::string_view name);
    // The same at once.
    Ref<Node> LoadScene(std::string_view name);
    // Destroys the scene's root at the end of this frame and completes right after that; false
    // (with a warning) when no such scene is loaded.
    AsyncOp<bool> UnloadSceneAsync(std::string_view name);

    // The root of a loaded scene, or null.
    Node* GetScene(std::string_view name) const;
    bool IsLoaded(std::string_view name) const { return GetScene(name) != nullptr; }
    // Loaded scenes by name.
    std::vector<std::string> LoadedScenes() const;

private:
    Ref<Node> Instance(std::string_view name, const std::string& path,
                       const tl::expected<Template, std::string>& loaded);
    std::string PathOf(std::string_view name) const;

    World& mWorld;
    std::string mFolder = "scenes";
    std::map<std::string, Ref<Node>, std::less<>> mScenes;
};

} // namespace rp
