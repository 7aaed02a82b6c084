/*
 * Sets texts, images and sliders and searches the node tree, doing nothing when the element is
 * null. The text overloads in the header all lead to the SetText here, which converts written line
 * breaks and then either sets the text at once or hands it to a typing tween. Pictures held in
 * memory are first registered with the sprite library and then take the same path as named
 * sprites. The two point functions are pure arithmetic.
 */
#include "ui/widgets/MethodExtensionForScene.h"

#include "engine/World.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/Tweens.h"

#include <cmath>
#include <cstdio>

namespace rp {

std::string MethodExtensionForScene::LineBreaks(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash before any other character, or at the very end, is copied as it is. There is
        // no escape: two backslashes and an n give one backslash and a line break.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

std::string MethodExtensionForScene::NumberText(double number)
{
    char buf[64];
    // Fifteen significant digits drop trailing zeros, so 5.0 reads 5, but a float widened to
    // double shows its rounding: 0.1f reads 0.100000001490116. From 1e15 upwards the form is
    // exponential.
    std::snprintf(buf, sizeof buf, "%.15g", number);
    return buf;
}

void MethodExtensionForScene::SetText(Text* text, const std::optional<std::string>& value, bool isAnima, float time,
                                      ScrambleMode scrambleMode)
{
    if (!text) return;
    const std::string shown = value ? LineBreaks(*value) : std::string();
    if (!isAnima) {
        text->SetText(shown);
        return;
    }
    // The old text must go first, or it could still be seen before the typing starts.
    text->SetText(std::string());
    auto tween = Tweens::TypeText(text, shown, time);
    tween->SetRichText(true);
    tween->SetScramble(scrambleMode);
    tween->SetAutoKill(true);
    tween->PlayForward();
}

void MethodExtensionForScene::SetImage(Image* image, const std::string& sprite, bool setNative)
{
    if (!image) return;
    image->Sprite = sprite;
    // The native size depends on the sprite, so the sprite has to be set before this.
    if (setNative) image->SetNativeSize();
}

void MethodExtensionForScene::SetImage(Image* image, const std::string& name, std::vector<uint8_t> bytes,
                                       bool setNative)
{
    if (!image) return;
    // The picture is registered under the bare name and shown with an @ in front of it. If
    // registering fails, the image keeps what it had.
    if (SpriteLibrary::Shared().Register(name, std::move(bytes))) SetImage(image, "@" + name, setNative);
}

void MethodExtensionForScene::SetImageValue(Image* image, float value)
{
    if (image) image->SetFillAmount(value);
}

void MethodExtensionForScene::SetSliderValue(Slider* slider, float value)
{
    if (slider) slider->SetValue(value);
}

Node* MethodExtensionForScene::SetActive(Node* node, bool value)
{
    if (node) node->SetActive(value);
    return node;
}

Node* MethodExtensionForScene::Find(Node* element, std::string_view name)
{
    if (!element) return nullptr;
    // The element's own lookup comes before any descent, so a direct child wins over a deeper node
    // of the same name under an earlier sibling.
    if (Node* direct = element->Find(name)) return direct;
    for (Node* child : element->Children())
        if (Node* found = Find(child, name)) return found;
    return nullptr;
}

Vector3 MethodExtensionForScene::RotatePoint(Vector3 pos, Vector3 center, Vector3 axis, float angle)
{
    // Rodrigues' rotation formula needs a unit axis, so the axis may be passed in at any length
    // other than zero. For example, (1, 0, 0) turned 90 degrees about z around the origin gives
    // (0, 1, 0).
    const Vector3 k = axis.Normalized();
    const Vector3 v = pos - center;
    const float rad = angle * 3.14159265358979f / 180.f;
    const float c = std::cos(rad), s = std::sin(rad);
    const Vector3 cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    const float dot = Vector3::Dot(k, v);
    return center + v * c + cross * s + k * (dot * (1 - c));
}

Vector3 MethodExtensionForScene::ExtendPoint(Vector3 pos, Vector3 target, float dis)
{
    // The distance is not limited by the target: from 0 towards 3 on one axis, a dis of 5 ends at
    // 5, and a negative dis moves away.
    return pos + (target - pos).Normalized() * dis;
}

} // namespace rp
