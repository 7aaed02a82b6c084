/*
 * Tells the component registry which UI components exist under which names, and which JSON keys
 * fill which of their members. A registration gives a name and usually a FieldBinder; three
 * templates build the keys that several types share, and callers append their own before moving
 * the binder into the registry. Plain members are bound by pointer, while values that need a
 * setter go through a small lambda. The UISystem constructor calls this on the shared registry, so
 * repeated calls have to be harmless.
 */
#include "engine/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace rp {
namespace {

// Start of the binder for Image and Text, which add their own keys to the returned copy. T must
// offer SetColor and RaycastTarget, or the instantiation does not compile.
template<class T>
FieldBinder<T> GraphicFields()
{
    FieldBinder<T> b;
    // Goes through SetColor instead of a member pointer, so loading a colour takes the same path
    // as setting it from code.
    b.Custom("Color", [](T& g, const nlohmann::json& j) { g.SetColor(j.get<Color>()); });
    // Text inherits RaycastTarget, so this expression is a pointer into the base class, not into
    // T; naming bool leaves no value type to deduce from it. The template keyword is required
    // because the type of b depends on T.
    b.template Field<bool>("RaycastTarget", &T::RaycastTarget);
    return b;
}

// Start of the binder for Button, Toggle, Slider and InputField. TargetGraphic is bound with Ref
// instead of Field because it refers to another object and is not a plain value.
template<class T>
FieldBinder<T> SelectableFields()
{
    FieldBinder<T> b;
    b.template Field<bool>("Interactable", &T::Interactable);
    b.template Ref<Graphic>("TargetGraphic", &T::TargetGraphic);
    return b;
}

// Serves the horizontal and the vertical group alike. The members are named through their common
// base B, so T has to derive from it; the grid does not use this and lists its keys itself.
template<class T>
FieldBinder<T> RowFields()
{
    using B = HorizontalOrVerticalLayoutGroup;
    FieldBinder<T> b;
    b.template Field<RectOffset>("Padding", &B::Padding)
        .template Field<TextAnchor>("ChildAlignment", &B::ChildAlignment)
        .template Field<float>("Spacing", &B::Spacing)
        .template Field<bool>("ChildControlWidth", &B::ChildControlWidth)
        .template Field<bool>("ChildControlHeight", &B::ChildControlHeight)
        .template Field<bool>("ChildForceExpandWidth", &B::ChildForceExpandWidth)
        .template Field<bool>("ChildForceExpandHeight", &B::ChildForceExpandHeight)
        .template Field<bool>("ReverseArrangement", &B::ReverseArrangement);
    return b;
}

} // namespace

void RegisterUIComponents(ComponentRegistry& r)
{
    // Makes later calls return early, for example when a second UISystem is created. Both names
    // must be present: with only one of them registered, the whole list runs again.
    if (r.Has("Canvas") && r.Has("ScrollRect")) return;
    // The strings are the keys that data files use, so renaming a C++ member leaves existing data
    // valid, while changing a string does not.
    r.Register<Canvas>("Canvas", FieldBinder<Canvas>{}.Field("SortingOrder", &Canvas::SortingOrder));
    // UISystem looks for the scaler on the canvas's own node; if it is missing or disabled, the
    // canvas gets scale 1 and these values have no effect.
    r.Register<CanvasScaler>("CanvasScaler", FieldBinder<CanvasScaler>{}
                                                 .Field("UIScaleMode", &CanvasScaler::UIScaleMode)
                                                 .Field("ReferenceResolution", &CanvasScaler::ReferenceResolution)
                                                 .Field("MatchWidthOrHeight", &CanvasScaler::MatchWidthOrHeight)
                                                 .Field("ScreenMatchMode", &CanvasScaler::ScreenMatchMode)
                                                 .Field("ScaleFactor", &CanvasScaler::ScaleFactor));
    // Keys belong to one component's binder, so Interactable here does not clash with the key of
    // the same name on selectables.
    r.Register<CanvasGroup>("CanvasGroup", FieldBinder<CanvasGroup>{}
                                               .Field("Alpha", &CanvasGroup::Alpha)
                                               .Field("Interactable", &CanvasGroup::Interactable)
                                               .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts));
    // Has no keys of its own: the mask clips to its node's rectangle, which comes from the node.
    r.Register<RectMask>("RectMask");

    auto image = GraphicFields<Image>();
    // Appends to the shared graphic keys. FillAmount alone uses a lambda here, so that the number
    // passes through SetFillAmount instead of being written straight to a member.
    image.Field("Sprite", &Image::Sprite)
        .Field("Type", &Image::Type)
        .Field("FillMethod", &Image::FillMethod)
        .Field("FillOrigin", &Image::FillOrigin)
        .Custom("FillAmount", [](Image& i, const nlohmann::json& j) { i.SetFillAmount(j.get<float>()); })
        .Field("FillClockwise", &Image::FillClockwise)
        .Field("PreserveAspect", &Image::PreserveAspect)
        .Field("Border", &Image::Border)
        .Field("PixelsPerUnitMultiplier", &Image::PixelsPerUnitMultiplier);
    r.Register<Image>("Image", std::move(image));

    auto text = GraphicFields<Text>();
    // The string goes through SetText because mText is private. The other keys can write their
    // members directly, since Text compares them with its cached layout key at each use and lays
    // out again when one differs. A JSON value that is not a string makes get throw.
    text.Custom("Text", [](Text& t, const nlohmann::json& j) { t.SetText(j.get<std::string>()); })
        .Field("FontSize", &Text::FontSize)
        .Field("Alignment", &Text::Alignment)
        .Field("HorizontalOverflow", &Text::HorizontalOverflow)
        .Field("VerticalOverflow", &Text::VerticalOverflow)
        .Field("LineSpacing", &Text::LineSpacing)
        .Field("Style", &Text::Style)
        .Field("RichText", &Text::RichText);
    r.Register<Text>("Text", std::move(text));

    // Adds nothing to the selectable keys.
    r.Register<Button>("Button", SelectableFields<Button>());

    auto toggle = SelectableFields<Toggle>();
    // The key Graphic fills the member CheckGraphic. IsOn uses the setter without notification, so
    // loading fires no listener and skips the group's rules; the group hears of it in OnEnable.
    // Awake refreshes the checkmark again, so it does not matter whether IsOn or Graphic is read
    // first.
    toggle.Ref("Graphic", &Toggle::CheckGraphic).Custom("IsOn", [](Toggle& t, const nlohmann::json& j) {
        t.SetIsOnWithoutNotify(j.get<bool>());
    });
    r.Register<Toggle>("Toggle", std::move(toggle));
    r.Register<ToggleGroup>("ToggleGroup",
                            FieldBinder<ToggleGroup>{}.Field("AllowSwitchOff", &ToggleGroup::AllowSwitchOff));

    auto slider = SelectableFields<Slider>();
    // Passing false for notify keeps loading a start value from firing OnValueChanged. Direction
    // takes the names listed in Slider.h, such as BottomToTop.
    slider.Field("MinValue", &Slider::MinValue)
        .Field("MaxValue", &Slider::MaxValue)
        .Field("WholeNumbers", &Slider::WholeNumbers)
        .Field("Direction", &Slider::Direction)
        .Custom("Value", [](Slider& s, const nlohmann::json& j) { s.SetValue(j.get<float>(), false); });
    r.Register<Slider>("Slider", std::move(slider));

    auto input = SelectableFields<InputField>();
    // Text is set without notification, for the same reason as the slider's value. This key is
    // separate from the one on the Text component, which holds the shown string.
    input.Field("CharacterLimit", &InputField::CharacterLimit)
        .Field("ContentType", &InputField::ContentType)
        .Field("LineType", &InputField::LineType)
        .Field("ReadOnly", &InputField::ReadOnly)
        .Field("AsteriskChar", &InputField::AsteriskChar)
        .Field("CaretBlinkRate", &InputField::CaretBlinkRate)
        .Field("CaretWidth", &InputField::CaretWidth)
        .Field("CaretColor", &InputField::CaretColor)
        .Field("SelectionColor", &InputField::SelectionColor)
        .Custom("Text", [](InputField& f, const nlohmann::json& j) { f.SetTextWithoutNotify(j.get<std::string>()); });
    r.Register<InputField>("InputField", std::move(input));

    // This name is one of the two the early return looks for. If it were renamed here only, the
    // check would never succeed and each new UISystem would register everything again.
    r.Register<ScrollRect>("ScrollRect", FieldBinder<ScrollRect>{}
                                             .Field("Horizontal", &ScrollRect::Horizontal)
                                             .Field("Vertical", &ScrollRect::Vertical)
                                             .Field("MovementType", &ScrollRect::MovementType)
                                             .Field("Elasticity", &ScrollRect::Elasticity)
                                             .Field("Inertia", &ScrollRect::Inertia)
                                             .Field("DecelerationRate", &ScrollRect::DecelerationRate)
                                             .Field("ScrollSensitivity", &ScrollRect::ScrollSensitivity)
                                             .Field("WheelStep", &ScrollRect::WheelStep));

    r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", RowFields<HorizontalLayoutGroup>());
    r.Register<VerticalLayoutGroup>("VerticalLayoutGroup", RowFields<VerticalLayoutGroup>());
    // Padding and ChildAlignment spell out their value types, as in RowFields, while the remaining
    // types are deduced from the member pointers.
    r.Register<GridLayoutGroup>("GridLayoutGroup",
                                FieldBinder<GridLayoutGroup>{}
                                    .Field<RectOffset>("Padding", &GridLayoutGroup::Padding)
                                    .Field<TextAnchor>("ChildAlignment", &GridLayoutGroup::ChildAlignment)
                                    .Field("CellSize", &GridLayoutGroup::CellSize)
                                    .Field("Spacing", &GridLayoutGroup::Spacing)
                                    .Field("StartCorner", &GridLayoutGroup::StartCorner)
                                    .Field("StartAxis", &GridLayoutGroup::StartAxis)
                                    .Field("Constraint", &GridLayoutGroup::Constraint)
                                    .Field("ConstraintCount", &GridLayoutGroup::ConstraintCount));
    r.Register<LayoutElement>("LayoutElement", FieldBinder<LayoutElement>{}
                                                   .Field("IgnoreLayout", &LayoutElement::IgnoreLayout)
                                                   .Field("PreferredWidth", &LayoutElement::PreferredWidth)
                                                   .Field("PreferredHeight", &LayoutElement::PreferredHeight));
    // UISystem applies these deepest node first, after the aspect fitters.
    r.Register<ContentSizeFitter>("ContentSizeFitter", FieldBinder<ContentSizeFitter>{}
                                                           .Field("HorizontalFit", &ContentSizeFitter::HorizontalFit)
                                                           .Field("VerticalFit", &ContentSizeFitter::VerticalFit));
    // Applied parents first, once the canvases know their scale.
    r.Register<AspectRatioFitter>("AspectRatioFitter", FieldBinder<AspectRatioFitter>{}
                                                           .Field("AspectMode", &AspectRatioFitter::AspectMode)
                                                           .Field("AspectRatio", &AspectRatioFitter::AspectRatio)
                                                           .Field("FollowSprite", &AspectRatioFitter::FollowSprite));
}

} // namespace rp
