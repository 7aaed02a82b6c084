#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/tween/IColorTarget.h"
#include "engine/tween/IFillTarget.h"
#include "engine/tween/ITextTarget.h"
#include "engine/tween/TextTween.h"
#include "engine/tween/ValueTween.h"

namespace rp {

class Node;
class World;

// Makes tweens, each paused and registered with the target's World (see Tween). A null target,
// or one without a World, gives an inert tween (it never plays) and logs an error, so callers
// never hold null.
//   mShow = Tweens::ScaleTo(node, Vector3::One(), 0.3f);
//   mFade = Tweens::ColorTo(image, Color::Black(), 2.f);   // image: a Component that is an IColorTarget
class Tweens {
public:
    // The node's rectangle: anchored position (layout), local position (show/hide offsets), local
    // scale.
    static std::shared_ptr<ValueTween<Vector2>> MoveAnchored(Node* node, Vector2 to, float duration);
    static std::shared_ptr<ValueTween<Vector3>> MoveLocal(Node* node, Vector3 to, float duration);
    static std::shared_ptr<ValueTween<float>> MoveLocalY(Node* node, float y, float duration);
    static std::shared_ptr<ValueTween<Vector3>> ScaleTo(Node* node, Vector3 to, float duration);
    static std::shared_ptr<ValueTween<Vector3>> ScaleTo(Node* node, float uniform, float duration);
    // Size delta of the rectangle, and its turn about z in degrees.
    static std::shared_ptr<ValueTween<Vector2>> SizeTo(Node* node, Vector2 sizeDelta, float duration);
    static std::shared_ptr<ValueTween<float>> RotateTo(Node* node, float degrees, float duration);

    // Colour, alpha alone, fill amount and typed text of components that implement the target
    // interfaces (Image, Text).
    template<class T>
    static std::shared_ptr<ValueTween<Color>> ColorTo(T* target, Color to, float duration)
    {
        return ColorOf(AsComponent(target), target, to, duration);
    }
    template<class T>
    static std::shared_ptr<ValueTween<float>> FadeTo(T* target, float alpha, float duration)
    {
        return FadeOf(AsComponent(target), target, alpha, duration);
    }
    template<class T>
    static std::shared_ptr<ValueTween<float>> FillTo(T* target, float amount, float duration)
    {
        return FillOf(AsComponent(target), target, amount, duration);
    }
    // Linear ease and rich text by default; see TextTween.
    template<class T>
    static std::shared_ptr<TextTween> TypeText(T* target, std::string text, float duration)
    {
        return TextOf(AsComponent(target), target, std::move(text), duration);
    }

    // Any value through a getter and setter; `target` (may be null) ends the tween when destroyed.
    // Uses the target's World, or World::Current() without a target.
    template<class V>
    static std::shared_ptr<ValueTween<V>> ValueTo(Object* target, std::function<V()> get,
                                                  std::function<void(const V&)> set, V to, float duration)
    {
        auto t = std::make_shared<ValueTween<V>>(ManagerFor(target, "ValueTo"), target, std::move(get), std::move(set),
                                                 to, duration);
        Add(t);
        return t;
    }

    // Registers a tween made by hand (a custom kind) with its manager.
    static void Add(const std::shared_ptr<Tween>& tween);

    // The World's tween manager for `target` (its World, or the current one); null with an error
    // logged when there is none.
    static TweenManager* ManagerFor(Object* target, const char* what);

private:
    template<class T>
    static Component* AsComponent(T* target)
    {
        static_assert(std::is_base_of_v<Component, T>, "a tween target is a component");
        return target;
    }
    static std::shared_ptr<ValueTween<Color>> ColorOf(Component* owner, IColorTarget* target, Color to, float duration);
    static std::shared_ptr<ValueTween<float>> FadeOf(Component* owner, IColorTarget* target, float alpha,
                                                     float duration);
    static std::shared_ptr<ValueTween<float>> FillOf(Component* owner, IFillTarget* target, float amount,
                                                     float duration);
    static std::shared_ptr<TextTween> TextOf(Component* owner, ITextTarget* target, std::string text, float duration);
};

} // namespace rp
