/*
 * Maintains a tree of nodes that own their children and components, and runs component hooks as
 * nodes change state or go away. Nodes without a parent hang under the World's hidden scene root.
 * An activation change first updates the flags of a subtree, then RefreshComponent brings each
 * component in line. Destroy queues the object with its World, while DestroyImmediate runs the
 * callbacks and then frees memory. A hook may destroy the very objects being worked on, so the
 * code looks at them again through Ref or the alive block afterwards.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace rp {

namespace {
bool Dead(const std::shared_ptr<detail::AliveBlock>& alive)
{
    return alive->state == detail::AliveBlock::State::Dead;
}
// Also true for Dead. Activation stops at this wider test, while the destroy path tests for Dead,
// because it marks its own objects as destroying and must still carry on.
bool Dying(const std::shared_ptr<detail::AliveBlock>& alive)
{
    return alive->state != detail::AliveBlock::State::Alive;
}

// Lists a parent before its children. Refs are stored, not raw pointers, because hooks may delete
// nodes while the list is walked.
void CollectSubtree(Node* n, std::vector<Ref<Node>>& out)
{
    out.emplace_back(n);
    for (Node* c : n->Children()) CollectSubtree(c, out);
}
} // namespace

Node::Node(std::string name, World* world) : Name(std::move(name)), mWorld(world) {}

Node::~Node()
{
    MarkDestroying();
    // Callbacks have run (DestroyImmediate) or are not wanted (the World's hidden root); this
    // only frees memory, children first.
    for (Node* child : mChildren) {
        // Cuts the link so the child does not point at a parent that is half torn down.
        child->mParent = nullptr;
        delete child;
    }
    mChildren.clear();
    mComponents.clear();
}

Node* Node::Create(std::string name, Node* parent)
{
    World* world = parent ? parent->mWorld : World::Current();
    if (!world) {
        Log::Error("Node::Create('" + name + "'): there is no World");
        return nullptr;
    }
    Node* target = parent ? parent : world->mSceneRoot.get();
    auto* n = new Node(std::move(name), world);
    target->AttachChild(n, target->ChildCount());
    // The flag is copied without a refresh, as a new node has no components whose hooks would have
    // to run.
    n->mActiveInHierarchy = target->mActiveInHierarchy;
    return n;
}

bool Node::IsSceneRoot() const
{
    return mWorld && mWorld->mSceneRoot.get() == this;
}

// A top-level node reports no parent, so Path and the ".." of Find stop below the scene root. Code
// that needs the real link uses mParent.
Node* Node::GetParent() const
{
    return (mParent && mParent->IsSceneRoot()) ? nullptr : mParent;
}

bool Node::IsDescendantOf(const Node* other) const
{
    for (const Node* n = mParent; n; n = n->mParent)
        if (n == other) return true;
    return false;
}

// Only links the two: the child must already be detached from its old parent, and active flags are
// left to the caller. The clamp turns a negative index into first place and a large one into last.
void Node::AttachChild(Node* child, int index)
{
    index = std::clamp(index, 0, ChildCount());
    mChildren.insert(mChildren.begin() + index, child);
    child->mParent = this;
}

// Does not free the child; the caller must attach it elsewhere or delete it.
void Node::DetachChild(Node* child)
{
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it != mChildren.end()) mChildren.erase(it);
    child->mParent = nullptr;
}

void Node::SetParent(Node* parent, bool /*worldPositionStays*/)
{
    if (IsSceneRoot()) return;
    Node* target = parent ? parent : mWorld->mSceneRoot.get();
    // Setting the same parent again changes nothing, not even the sibling order.
    if (target == mParent) return;
    if (mDestroying || IsDestroyed() || target->mDestroying || target->IsDestroyed()) {
        // Moving out of a tree being destroyed would leave a half-destroyed node alive.
        Log::Error("SetParent: '" + Path() + "' or its new parent is being destroyed");
        return;
    }
    // Such a move would close a loop, cut off from the scene root, on which the walks up and down
    // the tree would never end.
    if (target == this || target->IsDescendantOf(this)) {
        Log::Error("SetParent: '" + Path() + "' cannot be put under itself or its own child");
        return;
    }
    if (target->mWorld != mWorld) {
        Log::Error("SetParent: '" + Path() + "' cannot move to another World");
        return;
    }
    if (mParent) mParent->DetachChild(this);
    target->AttachChild(this, target->ChildCount());
    // The new ancestors may differ in active state, so hooks run here, once the node is in its new
    // place.
    RefreshActive();
}

Node* Node::GetChild(int index) const
{
    return index >= 0 && index < ChildCount() ? mChildren[index] : nullptr;
}

int Node::GetSiblingIndex() const
{
    if (!mParent) return 0;
    auto& sib = mParent->mChildren;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Node::SetSiblingIndex(int index)
{
    if (!mParent) return;
    Node* p = mParent;
    p->DetachChild(this);
    // The index counts places after the removal: in A, B, C, moving A to 1 gives B, A, C.
    p->AttachChild(this, index);
}

void Node::SetAsFirstSibling()
{
    SetSiblingIndex(0);
}
void Node::SetAsLastSibling()
{
    // The count still includes this node, so after the detach it is one too high and AttachChild
    // clamps it to the end.
    SetSiblingIndex(mParent ? mParent->ChildCount() : 0);
}

// An empty path gives this node itself. Empty parts and "." are skipped, so "/a//b" means the same
// as "a/b" and a leading slash does not start at the root.
Node* Node::Find(std::string_view path) const
{
    const Node* cur = this;
    while (cur && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->GetParent();
            continue;
        }
        const Node* next = nullptr;
        // Takes the first child of that name and never backtracks: of two children "a", only the
        // first is searched for "a/b".
        for (Node* c : cur->mChildren)
            if (c->Name == part) {
                next = c;
                break;
            }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

std::string Node::Path() const
{
    if (IsSceneRoot()) return {};
    std::string out = Name;
    for (const Node* n = GetParent(); n; n = n->GetParent()) out = n->Name + "/" + out;
    return out;
}

void Node::SetActive(bool active)
{
    if (mActiveSelf == active || IsSceneRoot()) return;
    mActiveSelf = active;
    RefreshActive();
}

void Node::RefreshActive()
{
    // First the flags of the whole subtree, so hooks see a consistent hierarchy, then the hooks.
    bool parentActive = !mParent || mParent->mActiveInHierarchy;
    bool now = mActiveSelf && parentActive;
    // With the node's effective state unchanged, nothing below it changes either. Setting a node
    // active under an inactive parent therefore only stores mActiveSelf, and hooks wait for the
    // parent.
    if (now == mActiveInHierarchy) return;
    struct Local {
        static void Mark(Node* n, bool parentActive)
        {
            n->mActiveInHierarchy = n->mActiveSelf && parentActive;
            for (Node* c : n->mChildren) Mark(c, n->mActiveInHierarchy);
        }
    };
    Local::Mark(this, parentActive);
    RunActivationCallbacks();
}

// Works on snapshots because hooks may add, move or destroy nodes and components. A component
// attached by a hook is brought up to date by AttachComponent itself.
void Node::RunActivationCallbacks()
{
    std::vector<Ref<Node>> nodes;
    CollectSubtree(this, nodes);
    for (auto& ref : nodes) {
        Node* n = ref.Get();
        if (!n || n->mDestroying) continue;
        std::vector<Ref<Component>> comps;
        comps.reserve(n->mComponents.size());
        for (auto& p : n->mComponents) comps.emplace_back(p.get());
        for (auto& cref : comps)
            if (Component* c = cref.Get()) RefreshComponent(*c);
    }
}

// Compares the wanted state with the recorded one and runs only the hooks that are due, so
// repeated calls do no harm. Awake waits for the first time the node is active, even if the
// component is disabled.
void Node::RefreshComponent(Component& c)
{
    Node* node = c.mNode;
    if (!node || node->mDestroying || c.IsDestroyed()) return;
    auto alive = c.AliveBlock();
    if (node->mActiveInHierarchy && !c.mAwoken) {
        // Flags are set before their hook runs, so a refresh started from inside the hook does not
        // run it again.
        c.mAwoken = true;
        c.RunHook(Component::Hook::Awake);
        // Dying must be asked first: if Awake destroyed the node, its memory is gone and may not
        // be read.
        if (Dying(alive) || node->mDestroying) return;
    }
    // Worked out after Awake, which may have disabled the component or deactivated the node.
    bool should = node->mActiveInHierarchy && c.mEnabled && c.mAwoken;
    if (should && !c.mActiveState) {
        c.mActiveState = true;
        if (!c.mStarted && !c.mStartQueued && c.mWorld) c.mWorld->QueueStart(&c);
        c.RunHook(Component::Hook::OnEnable);
        if (Dying(alive)) return;
    } else if (!should && c.mActiveState) {
        c.mActiveState = false;
        c.RunHook(Component::Hook::OnDisable);
        if (Dying(alive)) return;
    }
    // Routines stop when the node is inactive; disabling only the component leaves them running.
    if (!node->mActiveInHierarchy && c.mRoutineCount > 0) c.StopAllRoutines();
}

Component* Node::AttachComponent(std::unique_ptr<Component> component)
{
    if (!component) return nullptr;
    if (component->mNode) {
        Log::Error("AttachComponent: the component is already on a node");
        return nullptr;
    }
    Component* raw = component.get();
    raw->mNode = this;
    raw->mWorld = mWorld;
    // Stored before the refresh, so Awake already finds the component on its node.
    mComponents.push_back(std::move(component));
    auto alive = raw->AliveBlock();
    RefreshComponent(*raw);
    // A hook may have destroyed the component at once; null then spares the caller a dangling
    // pointer.
    return Dead(alive) ? nullptr : raw;
}

void Node::Destroy(Object* object)
{
    if (!object || object->IsDestroyed()) return;
    World* world = nullptr;
    if (auto* n = dynamic_cast<Node*>(object))
        world = n->mWorld;
    else if (auto* c = dynamic_cast<Component*>(object))
        world = c->mWorld;
    if (!world) {
        // Without a World there is no queue to wait in, so the object goes now.
        DestroyImmediate(object);
        return;
    }
    world->QueueDestroy(object);
}

void Node::DestroyImmediate(Object* object)
{
    if (!object || object->IsDestroyed()) return;
    if (auto* n = dynamic_cast<Node*>(object)) {
        if (n->IsSceneRoot()) return;
        DestroyNodeNow(n);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    }
}

// Runs OnDisable if the component was active, then OnDestroy if it was ever awake, then stops
// routines and takes it off the World's lists. The memory is freed by the caller.
void Node::RunDestroyCallbacks(Component& c)
{
    if (c.mDestroyCalled) return;
    // Set first, so a hook that destroys the same component again does not start a second run.
    c.mDestroyCalled = true;
    auto alive = c.AliveBlock();
    if (c.mActiveState) {
        c.mActiveState = false;
        c.RunHook(Component::Hook::OnDisable);
        if (Dead(alive)) return;
    }
    c.MarkDestroying();
    if (c.mAwoken) c.RunHook(Component::Hook::OnDestroy);
    if (Dead(alive)) return;
    c.StopAllRoutines();
    if (c.mWorld) {
        c.LeaveFrameList();
        c.LeaveFixedList();
        c.mWorld->ForgetComponent(&c);
    }
}

void Node::DestroyComponentNow(Component* c)
{
    Node* node = c->mNode;
    if (!node) {
        // Never attached: whoever made it owns it, so it is left alone.
        Log::Warning("Destroy: the component is not on a node");
        return;
    }
    auto alive = c->AliveBlock();
    RunDestroyCallbacks(*c);
    if (Dead(alive)) return;
    auto& list = node->mComponents;
    // Searched only after the callbacks, because they may change the list and invalidate an
    // earlier iterator.
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Node::DestroyNodeNow(Node* node)
{
    if (node->mDestroying) return;
    auto alive = node->AliveBlock();
    // Parent first, in hierarchy order. Callbacks may add nodes or components to the dying
    // subtree; those get their callbacks in the next round.
    for (int round = 0; round < 8; ++round) {
        std::vector<Ref<Node>> nodes;
        CollectSubtree(node, nodes);
        // The whole tree is marked before any callback runs, so no callback can move a part of
        // it out (SetParent refuses) and leave it half destroyed.
        for (auto& ref : nodes) {
            if (Node* n = ref.Get()) {
                n->mDestroying = true;
                n->MarkDestroying();
            }
        }
        bool any = false;
        for (auto& ref : nodes) {
            Node* n = ref.Get();
            if (!n) continue;
            std::vector<Ref<Component>> comps;
            comps.reserve(n->mComponents.size());
            for (auto& p : n->mComponents) comps.emplace_back(p.get());
            for (auto& cref : comps) {
                Component* c = cref.Get();
                if (!c || c->mDestroyCalled) continue;
                any = true;
                RunDestroyCallbacks(*c);
            }
        }
        // A callback may have destroyed an ancestor and this node with it, after which it may not
        // be touched.
        if (Dead(alive)) return;
        if (!any) break;
    }
    // Detached before the delete, or the parent would keep a pointer to freed memory. The
    // destructor then frees the rest of the subtree.
    if (node->mParent) node->mParent->DetachChild(node);
    delete node;
}

} // namespace rp
