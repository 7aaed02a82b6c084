#pragma once

#include "engine/Component.h"
#include "engine/Node.h"

namespace rp {

// Delivery of UI notifications to components implementing an event interface.
namespace ExecuteEvents {

// True when the node has an active, enabled component implementing I.
template<class I>
bool CanHandle(const Node* node)
{
    if (!node || !node->ActiveInHierarchy()) return false;
    for (auto& c : node->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// Calls fn on every active, enabled component of the node implementing I; true if any.
// Components added or removed by a handler are not visited in this call.
template<class I, class F>
bool Execute(Node* node, F&& fn)
{
    if (!node || !node->ActiveInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : node->Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    for (auto& t : targets)
        if (Component* c = t.Get(); c && c->IsActiveAndEnabled()) fn(*dynamic_cast<I*>(c));
    return !targets.empty();
}

// The node itself or its nearest ancestor that can handle I; null when none.
template<class I>
Node* GetEventHandler(Node* node)
{
    for (Node* n = node; n; n = n->GetParent())
        if (CanHandle<I>(n)) return n;
    return nullptr;
}

// Sends to the nearest handler of I at or above the node; returns the node that took it.
template<class I, class F>
Node* ExecuteHierarchy(Node* node, F&& fn)
{
    Node* target = GetEventHandler<I>(node);
    if (target) Execute<I>(target, fn);
    return target;
}

} // namespace ExecuteEvents
} // namespace rp
