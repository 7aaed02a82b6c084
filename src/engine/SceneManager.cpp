/*
 * Turns scene names into template paths, instances the templates as World roots and remembers each
 * root by name in mScenes. Both ways of loading end in Instance, which gives back a live root
 * before it looks at the load result. GetScene decides what counts as loaded, so an entry whose
 * node is gone or waiting to be destroyed is treated as absent.
 */
#include "engine/SceneManager.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace rp {

std::string SceneManager::PathOf(std::string_view name) const
{
    std::string path = mFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + std::string(name) + ".json";
}

Ref<Node> SceneManager::Instance(std::string_view name, const std::string& path,
                                 const tl::expected<Template, std::string>& loaded)
{
    if (Node* existing = GetScene(name)) return Ref<Node>(existing);
    if (!loaded) {
        Log::Error("scene '" + std::string(name) + "' cannot be loaded: " + loaded.error());
        return {};
    }
    auto made = loaded->Instantiate(nullptr, mWorld.Registry());
    if (!made) {
        Log::Error("scene '" + std::string(name) + "' cannot be loaded: " + made.error());
        return {};
    }
    Ref<Node> root(*made);
    // Assigning matters when an entry is left from a root that was destroyed without
    // UnloadSceneAsync.
    mScenes.insert_or_assign(std::string(name), root);
    return root;
}

AsyncOp<Ref<Node>> SceneManager::LoadSceneAsync(std::string_view name)
{
    AsyncOp<Ref<Node>> op;
    std::string path = PathOf(name);
    mWorld.Assets().LoadTemplateAsync(path).Then(
        [this, op, path, n = std::string(name)](const tl::expected<Template, std::string>& loaded) mutable {
            op.Complete(Instance(n, path, loaded));
        });
    return op;
}

Ref<Node> SceneManager::LoadScene(std::string_view name)
{
    std::string path = PathOf(name);
    return Instance(name, path, mWorld.Assets().LoadTemplate(path));
}

AsyncOp<bool> SceneManager::UnloadSceneAsync(std::string_view name)
{
    AsyncOp<bool> op;
    Node* root = GetScene(name);
    if (root) {
        Node::Destroy(root);
        // Forgotten at once, though the node lives until the end of the frame, so the same name
        // can be loaded again meanwhile.
        mScenes.erase(mScenes.find(name));
    } else {
        Log::Warning("scene '" + std::string(name) + "' is not loaded, so it cannot be unloaded");
    }
    // Completes at the end of the frame, right after the deferred destroy has run.
    auto id = std::make_shared<int>(0);
    *id = mWorld.AddEndOfFrameHook([this, op, id, ok = root != nullptr]() mutable {
        op.Complete(ok);
        mWorld.RemoveEndOfFrameHook(*id);
    });
    return op;
}

Node* SceneManager::GetScene(std::string_view name) const
{
    auto it = mScenes.find(name);
    if (it == mScenes.end()) return nullptr;
    Node* n = it->second.Get();
    return n && !n->IsDestroyPending() ? n : nullptr;
}

std::vector<std::string> SceneManager::LoadedScenes() const
{
    std::vector<std::string> out;
    for (auto& [name, root] : mScenes)
        if (GetScene(name)) out.push_back(name);
    return out;
}

} // namespace rp
