#pragma once

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/tween/TextTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rp {

// The helpers every form uses to fill texts and images and to find and switch elements. A null
// element is always ignored.
class MethodExtensionForScene {
public:
    // The two characters backslash and n become a line break. With isAnima the text is typed over
    // `time` seconds (rich text on); otherwise it is set at once. No value leaves the text empty.
    static void SetText(Text* text, const std::optional<std::string>& value, bool isAnima = false, float time = 0.2f,
                        ScrambleMode scrambleMode = ScrambleMode::None);
    static void SetText(Text* text, const char* value, bool isAnima = false, float time = 0.2f,
                        ScrambleMode scrambleMode = ScrambleMode::None)
    {
        SetText(text, value ? std::optional<std::string>(value) : std::nullopt, isAnima, time, scrambleMode);
    }
    static void SetText(Text* text, const std::string& value, bool isAnima = false, float time = 0.2f,
                        ScrambleMode scrambleMode = ScrambleMode::None)
    {
        SetText(text, std::optional<std::string>(value), isAnima, time, scrambleMode);
    }
    // A number in its general decimal form.
    template<class N, class = std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>>
    static void SetText(Text* text, N number, bool isAnima = false, float time = 0.2f,
                        ScrambleMode scrambleMode = ScrambleMode::None)
    {
        SetText(text, std::optional<std::string>(NumberText(static_cast<double>(number))), isAnima, time, scrambleMode);
    }
    static std::string NumberText(double number);
    static std::string LineBreaks(std::string_view value);

    // Shows a sprite of the data folder; setNative sizes the element to the sprite.
    static void SetImage(Image* image, const std::string& sprite, bool setNative = false);
    // Shows a picture held in memory (a download) under `name`.
    static void SetImage(Image* image, const std::string& name, std::vector<uint8_t> bytes, bool setNative = false);
    static void SetImageValue(Image* image, float value);
    static void SetSliderValue(Slider* slider, float value);

    static Node* SetActive(Node* node, bool value);
    template<class C, class = std::enable_if_t<std::is_base_of_v<Component, C>>>
    static C* SetActive(C* component, bool value)
    {
        if (component && component->GetNode()) component->GetNode()->SetActive(value);
        return component;
    }
    template<class T>
    static std::vector<T>& SetActive(std::vector<T>& elements, bool value)
    {
        for (auto& e : elements) SetActive(Raw(e), value);
        return elements;
    }
    template<class T>
    static void SetNull(std::vector<T>& elements)
    {
        for (auto& e : elements) e = T{};
    }

    // The child with that name or path, else the first match depth-first, else null.
    static Node* Find(Node* element, std::string_view name);
    // A direct match gives its T (or null); otherwise each child is searched the same way in order.
    template<class T>
    static T* Find(Node* element, std::string_view name)
    {
        if (!element) return nullptr;
        if (Node* direct = element->Find(name)) return direct->GetComponent<T>();
        for (Node* child : element->Children())
            if (T* found = Find<T>(child, name)) return found;
        return nullptr;
    }
    template<class T>
    static T* GetOrAddComponent(Node* node)
    {
        if (!node) return nullptr;
        if (T* t = node->GetComponent<T>()) return t;
        return node->AddComponent<T>();
    }

    // center + (rotation of `angle` degrees about `axis`) applied to (pos - center).
    static Vector3 RotatePoint(Vector3 pos, Vector3 center, Vector3 axis, float angle);
    // pos moved `dis` towards target.
    static Vector3 ExtendPoint(Vector3 pos, Vector3 target, float dis);

private:
    template<class T>
    static T* Raw(T* p)
    {
        return p;
    }
    template<class T>
    static T* Raw(const Ref<T>& r)
    {
        return r.Get();
    }
};

} // namespace rp
