/*
 * Fills a component registry so that scene files can name the UI components and set their fields.
 * RegisterUiComponents first brings in the engine's element types, then adds the UI component, the
 * forms and the widgets, each under a string name with a binder that ties JSON keys to members.
 * Plain members are bound directly, while curves and groups pass through the two converters at the
 * top. The key strings are the contract with the scene files: renaming a member is harmless,
 * renaming its string is not.
 */
#include "ui/UiComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/ui/UISystem.h"
#include "ui/EventTriggerRelay.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/forms/UIDialogForm.h"
#include "ui/forms/UILaunchForm.h"
#include "ui/forms/UILoadingForm.h"
#include "ui/forms/UINetLoadingForm.h"
#include "ui/forms/UITipForm.h"
#include "ui/widgets/Decorations.h"
#include "ui/widgets/HitErrorBar.h"
#include "ui/widgets/TabControl.h"
#include "ui/widgets/book/UIBook.h"
#include "ui/widgets/ZeltoToggle.h"
#include "ui/widgets/ZeltoToggleGroup.h"

#include <stdexcept>

namespace rp {

namespace {

// Builds a curve from a JSON array of keys, in the order given. A missing number counts as 0, so
// {"Time": 1, "Value": 1} becomes a key at (1, 1) with flat tangents; an empty array gives a curve
// without keys.
AnimationCurve CurveFrom(const nlohmann::json& j)
{
    std::vector<AnimationCurve::Key> keys;
    for (const auto& k : j) {
        AnimationCurve::Key key;
        key.Time = k.value("Time", 0.f);
        key.Value = k.value("Value", 0.f);
        key.InTangent = k.value("InTangent", 0.f);
        key.OutTangent = k.value("OutTangent", 0.f);
        keys.push_back(key);
    }
    return AnimationCurve(std::move(keys));
}

// Reads the group list, where Id is required and at() throws without it. BaseOrder falls back to 0
// and Group to an empty path. One bad entry throws, so no partial list reaches the component.
std::vector<UIGroup> GroupsFrom(const nlohmann::json& j)
{
    std::vector<UIGroup> groups;
    for (const auto& g : j) {
        UIGroup group;
        const int id = g.at("Id").get<int>();
        const int order = g.value("BaseOrder", 0);
        // Checked while still int, because the casts below would wrap silently: an Id of 256 would
        // become 0 and pass for another group, and a BaseOrder of 65536 would become 0 too. The
        // limits 255 and 65535 are the largest values the two casts can hold.
        if (id < 0 || id > 255 || order < 0 || order > 65535)
            throw std::out_of_range("UI group id or base order out of range");
        group.Id = static_cast<uint8_t>(id);
        group.BaseOrder = static_cast<uint16_t>(order);
        group.GroupPath = g.value("Group", std::string());
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace

void RegisterUiComponents(ComponentRegistry& registry)
{
    // The scene's UI node holds canvases, so the element types come along.
    RegisterUIComponents(registry);
    // The groups and the two curves use Custom because their JSON has to be converted first; each
    // converter's result replaces the member's former value as a whole.
    registry.Register<UIComponent>(
        "UIComponent",
        FieldBinder<UIComponent>{}
            .Field("StandardWidth", &UIComponent::StandardWidth)
            .Field("StandardHeight", &UIComponent::StandardHeight)
            .Custom("UIGroups", [](UIComponent& c, const nlohmann::json& j) { c.UIGroups = GroupsFrom(j); })
            .Custom("UIAnimCurveNormal",
                    [](UIComponent& c, const nlohmann::json& j) { c.UIAnimCurveNormal = CurveFrom(j); })
            .Custom("UIAnimCurveDap", [](UIComponent& c, const nlohmann::json& j) { c.UIAnimCurveDap = CurveFrom(j); })
            .Field("ClearInterval", &UIComponent::ClearInterval)
            .Field("UIExpire", &UIComponent::UIExpire)
            .Field("UIPoolMaxCount", &UIComponent::UIPoolMaxCount)
            .Field("StartFormId", &UIComponent::StartFormId)
            .Field("StartFormName", &UIComponent::StartFormName)
            .Field("StartFormGroup", &UIComponent::StartFormGroup)
            .Field("WebTipSeconds", &UIComponent::WebTipSeconds));

    registry.Register<EventTriggerRelay>("EventTriggerRelay");

    // The forms start from the field set that UIFormFields builds for their type, so a field
    // common to forms is added there and not in each line here.
    registry.Register<UITipForm>("UITipForm", UIFormFields<UITipForm>());
    registry.Register<UIDialogForm>("UIDialogForm", UIFormFields<UIDialogForm>());
    registry.Register<UILaunchForm>("UILaunchForm", UIFormFields<UILaunchForm>());
    registry.Register<UINetLoadingForm>("UINetLoadingForm", UIFormFields<UINetLoadingForm>());
    // Extends the shared form fields with one of its own; the chained call keeps both in the same
    // binder.
    registry.Register<UILoadingForm>("UILoadingForm",
                                     UIFormFields<UILoadingForm>().Field("progress", &UILoadingForm::progress));

    registry.Register<ZeltoToggle>("ZeltoToggle", FieldBinder<ZeltoToggle>{}
                                                      .Field("Selectable", &ZeltoToggle::Selectable)
                                                      .Field("NeedCallBack", &ZeltoToggle::NeedCallBack)
                                                      .Field("isOn", &ZeltoToggle::isOn));
    registry.Register<ZeltoToggleGroup>(
        "ZeltoToggleGroup", FieldBinder<ZeltoToggleGroup>{}.Field("AllowSwitchOff", &ZeltoToggleGroup::AllowSwitchOff));
    registry.Register<TabControl>("TabControl");
    registry.Register<HitErrorBar>("HitErrorBar");
    // The book registers itself through its own function, so changes to its scene fields belong
    // there.
    UIBook::Register(registry);
    registry.Register<TabControlEntity>("TabControlEntity",
                                        FieldBinder<TabControlEntity>{}.Field("Id", &TabControlEntity::Id));
    registry.Register<AutoAnim>("AutoAnim", FieldBinder<AutoAnim>{}
                                                .Field("Interval", &AutoAnim::Interval)
                                                .Field("sprites", &AutoAnim::sprites)
                                                .Field("IsLoop", &AutoAnim::IsLoop)
                                                .Field("IsAuto", &AutoAnim::IsAuto));
    registry.Register<RandomAnim>(
        "RandomAnim",
        FieldBinder<RandomAnim>{}.Field("Interval", &RandomAnim::Interval).Field("Count", &RandomAnim::Count));
    registry.Register<AutoLayout>("AutoLayout",
                                  FieldBinder<AutoLayout>{}.Field("X", &AutoLayout::X).Field("Y", &AutoLayout::Y));
    // The empty binder declares no scene fields for this type.
    registry.Register<AutoSize>("AutoSize", FieldBinder<AutoSize>{});
    registry.Register<Shine>("Shine", FieldBinder<Shine>{}.Field("Duration", &Shine::Duration));
}

} // namespace rp
