#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/RectTransform.h"

namespace rp {

class World;

// A scene object: a name, an active flag, an ordered list of children (owned), a rectangle and
// components. Nodes without a parent are the scene roots of their World.
class Node : public Object {
public:
    std::string Name;

    // Creates an active node, last among its siblings. Without a parent it becomes a scene root
    // of World::Current() (null, with an error logged, when there is no World).
    static Node* Create(std::string name, Node* parent = nullptr);

    // Deferred to the end of the current frame: a node goes with its whole subtree, a component
    // alone. Asking twice is harmless; a null pointer is ignored.
    static void Destroy(Object* object);
    // At once, for tear-down. Never call it on an object whose callback is running.
    static void DestroyImmediate(Object* object);

    ~Node() override;

    World* GetWorld() const { return mWorld; }
    // Null for a scene root.
    Node* GetParent() const;
    // Null makes it a scene root. Refused (logged) when the new parent is the node itself or
    // one of its descendants, belongs to another World, or either is being destroyed. The rectangle keeps its local values;
    // `worldPositionStays` is accepted for the callers' sake until world transforms exist.
    void SetParent(Node* parent, bool worldPositionStays = false);

    const std::vector<Node*>& Children() const { return mChildren; }
    int ChildCount() const { return static_cast<int>(mChildren.size()); }
    Node* GetChild(int index) const;
    int GetSiblingIndex() const;
    // Clamped into range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // Relative path of child names, "A/B/C"; "." is the node itself and ".." its parent. The first
    // child with a matching name is taken at each step. Null when nothing matches.
    Node* Find(std::string_view path) const;
    // Names from the scene root down to this node, "Root/A/B".
    std::string Path() const;

    void SetActive(bool active);
    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }

    RectTransform& Rect() { return mRect; }
    const RectTransform& Rect() const { return mRect; }

    template<class T, class... A>
    T* AddComponent(A&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        return AttachComponent(std::move(owned)) ? raw : nullptr;
    }
    // Takes ownership and runs Awake/OnEnable at once when the node is active in the hierarchy.
    // Null when it could not be attached or was destroyed at once by its own Awake/OnEnable.
    Component* AttachComponent(std::unique_ptr<Component> component);

    template<class T>
    T* GetComponent() const
    {
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template<class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This node first, then its descendants depth-first in child order. Inactive nodes are
    // skipped unless asked for.
    template<class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !mActiveInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Node* child : mChildren)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template<class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template<class T>
    T* GetComponentInParent() const
    {
        for (const Node* n = this; n; n = n->GetParent())
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }

private:
    friend class World;
    friend class Component;
    friend class TemplateBuilder;

    Node(std::string name, World* world);

    template<class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !mActiveInHierarchy) return;
        for (auto& c : mComponents)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Node* child : mChildren) child->CollectInChildren(out, includeInactive);
    }

    bool IsSceneRoot() const;
    bool IsDescendantOf(const Node* other) const;
    void AttachChild(Node* child, int index);
    void DetachChild(Node* child);
    // Recomputes activeInHierarchy below (and including) this node and runs the callbacks.
    void RefreshActive();
    void RunActivationCallbacks();
    // Brings one component's Awake/OnEnable/OnDisable state in line with its node and flag.
    static void RefreshComponent(Component& c);
    static void DestroyNodeNow(Node* node);
    static void DestroyComponentNow(Component* c);
    static void RunDestroyCallbacks(Component& c);

    World* mWorld = nullptr;
    Node* mParent = nullptr;
    std::vector<Node*> mChildren; // owned
    std::vector<std::unique_ptr<Component>> mComponents;
    RectTransform mRect;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mDestroying = false;
};

} // namespace rp
