#pragma once

#include <nlohmann/json.hpp>

#include "engine/MemberList.h"
#include "engine/ui/JsonEnum.h"

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIAction.h"

namespace rp {

// A value between MinValue and MaxValue set by dragging (or pressing) along the slider, or with
// the arrow keys while selected (a tenth of the range a step, 1 for whole numbers). FillRect
// stretches from the start to the value, HandleRect sits at the value.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler, public IMoveHandler {
public:
    enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float MinValue = 0.f;
    float MaxValue = 1.f;
    bool WholeNumbers = false;
    SliderDirection Direction = SliderDirection::LeftToRight;
    RP_REFS((Node, FillRect), (Node, HandleRect))
    UIAction<float> OnValueChanged;

    float Value() const { return mValue; }
    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;

private:
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    bool Horizontal() const
    {
        return Direction == SliderDirection::LeftToRight || Direction == SliderDirection::RightToLeft;
    }
    bool Reversed() const
    {
        return Direction == SliderDirection::RightToLeft || Direction == SliderDirection::TopToBottom;
    }

    float mValue = 0.f;
};

RP_JSON_ENUM(Slider::SliderDirection, {{Slider::SliderDirection::LeftToRight, "LeftToRight"},
                                       {Slider::SliderDirection::RightToLeft, "RightToLeft"},
                                       {Slider::SliderDirection::BottomToTop, "BottomToTop"},
                                       {Slider::SliderDirection::TopToBottom, "TopToBottom"}})

} // namespace rp
