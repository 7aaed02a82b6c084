/*
 * Factories that wrap a property of a node or component in a getter and a setter and register the
 * resulting tween with the target's World. Make does the shared work: it finds the manager, builds
 * the tween and adds it. The tween reads its start value through the getter when it first plays,
 * not when it is made here. On a missing target or World an error is logged and the caller still
 * gets a tween, one that is already killed, so chained calls on the result need no null check.
 */
#include "engine/tween/Tweens.h"

#include <string>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "engine/tween/TweenManager.h"

namespace rp {

TweenManager* Tweens::ManagerFor(Object* target, const char* what)
{
    World* world = nullptr;
    // A dynamic_cast of null gives null, so a null target falls through both casts and uses the
    // current World. An object that is neither a node nor a component finds no World.
    if (auto* n = dynamic_cast<Node*>(target))
        world = n->GetWorld();
    else if (auto* c = dynamic_cast<Component*>(target))
        world = c->GetWorld();
    else if (!target)
        world = World::Current();
    if (!world) {
        Log::Error(std::string("Tweens::") + what + ": " +
                   (target ? "the target is not in a World" : "there is no World") + "; the tween will not play");
        return nullptr;
    }
    return &world->Tweens();
}

void Tweens::Add(const std::shared_ptr<Tween>& tween)
{
    // A tween without a manager is not registered anywhere; it lives as long as the caller holds
    // it.
    if (tween && tween->Manager()) tween->Manager()->Add(tween);
}

namespace {
template<class V>
std::shared_ptr<ValueTween<V>> Make(Object* target, const char* what, typename ValueTween<V>::Getter get,
                                    typename ValueTween<V>::Setter set, V to, float duration)
{
    // A null target must not reach ManagerFor, which would accept it and pick the current World;
    // the tween would then play and call accessors on a null pointer.
    TweenManager* manager = target ? Tweens::ManagerFor(target, what) : nullptr;
    if (!target) Log::Error(std::string("Tweens::") + what + ": no target; the tween will not play");
    auto t = std::make_shared<ValueTween<V>>(manager, target, std::move(get), std::move(set), to, duration);
    Tweens::Add(t);
    return t;
}
} // namespace

std::shared_ptr<ValueTween<Vector2>> Tweens::MoveAnchored(Node* node, Vector2 to, float duration)
{
    // The lambdas hold the raw node pointer. That relies on the node also being the watched
    // target: the tween checks it is alive before it calls them.
    return Make<Vector2>(
        node, "MoveAnchored", [node] { return node->Rect().anchoredPosition; },
        [node](const Vector2& v) { node->Rect().anchoredPosition = v; }, to, duration);
}

std::shared_ptr<ValueTween<Vector3>> Tweens::MoveLocal(Node* node, Vector3 to, float duration)
{
    return Make<Vector3>(
        node, "MoveLocal", [node] { return node->Rect().localPosition; },
        [node](const Vector3& v) { node->Rect().localPosition = v; }, to, duration);
}

std::shared_ptr<ValueTween<float>> Tweens::MoveLocalY(Node* node, float y, float duration)
{
    // Writes y alone, so x and z can be changed by others meanwhile, whereas MoveLocal overwrites
    // the whole vector.
    return Make<float>(
        node, "MoveLocalY", [node] { return node->Rect().localPosition.y; },
        [node](const float& v) { node->Rect().localPosition.y = v; }, y, duration);
}

std::shared_ptr<ValueTween<Vector3>> Tweens::ScaleTo(Node* node, Vector3 to, float duration)
{
    return Make<Vector3>(
        node, "ScaleTo", [node] { return node->Rect().localScale; },
        [node](const Vector3& v) { node->Rect().localScale = v; }, to, duration);
}

std::shared_ptr<ValueTween<Vector3>> Tweens::ScaleTo(Node* node, float uniform, float duration)
{
    // One factor for all axes: 0.5 becomes (0.5, 0.5, 0.5).
    return ScaleTo(node, Vector3{uniform, uniform, uniform}, duration);
}

std::shared_ptr<ValueTween<Vector2>> Tweens::SizeTo(Node* node, Vector2 sizeDelta, float duration)
{
    return Make<Vector2>(
        node, "SizeTo", [node] { return node->Rect().sizeDelta; },
        [node](const Vector2& v) { node->Rect().sizeDelta = v; }, sizeDelta, duration);
}

std::shared_ptr<ValueTween<float>> Tweens::RotateTo(Node* node, float degrees, float duration)
{
    // Drives the z component alone; x and y of the rotation stay as they are.
    return Make<float>(
        node, "RotateTo", [node] { return node->Rect().localRotation.z; },
        [node](const float& v) { node->Rect().localRotation.z = v; }, degrees, duration);
}

std::shared_ptr<ValueTween<Color>> Tweens::ColorOf(Component* owner, IColorTarget* target, Color to, float duration)
{
    // Only owner is watched, while the lambdas use target, so target must not be destroyed before
    // owner; normally both are the same component.
    return Make<Color>(
        owner, "ColorTo", [target] { return target->GetColor(); }, [target](const Color& c) { target->SetColor(c); },
        to, duration);
}

std::shared_ptr<ValueTween<float>> Tweens::FadeOf(Component* owner, IColorTarget* target, float alpha, float duration)
{
    // The setter reads the colour afresh each time and replaces its alpha, so a change of red,
    // green or blue during the fade is kept.
    return Make<float>(
        owner, "FadeTo", [target] { return target->GetColor().a; },
        [target](const float& a) { target->SetColor(target->GetColor().WithAlpha(a)); }, alpha, duration);
}

std::shared_ptr<ValueTween<float>> Tweens::FillOf(Component* owner, IFillTarget* target, float amount, float duration)
{
    return Make<float>(
        owner, "FillTo", [target] { return target->GetFillAmount(); },
        [target](const float& v) { target->SetFillAmount(v); }, amount, duration);
}

std::shared_ptr<TextTween> Tweens::TextOf(Component* owner, ITextTarget* target, std::string text, float duration)
{
    // Repeats Make's null check, since Make builds a ValueTween and this needs a TextTween.
    TweenManager* manager = owner ? ManagerFor(owner, "TypeText") : nullptr;
    if (!owner) Log::Error("Tweens::TypeText: no target; the tween will not play");
    auto t = std::make_shared<TextTween>(
        manager, owner, [target] { return target->GetText(); }, [target](const std::string& s) { target->SetText(s); },
        std::move(text), duration);
    Add(t);
    return t;
}

} // namespace rp
