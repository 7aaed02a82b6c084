#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IAlphaSource.h"

namespace rp {

// Base of the interactive elements: hover, press and selection state with the usual looks — the
// target graphic 10 % darker while pressed, the whole element at 40 % opacity when not
// interactable.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IAlphaSource {
public:
    static constexpr float PressedBrightness = 0.9f;
    static constexpr float DisabledAlpha = 0.4f;

    bool Interactable = true;
    Ref<Graphic> TargetGraphic; // defaults to the Graphic on the same node

    // Its own flag, enabled, and no CanvasGroup at or above it turning interaction off.
    bool IsInteractable() const;
    void SetInteractable(bool value);
    bool IsPressed() const { return mPressed; }
    bool IsHighlighted() const { return mHover; }
    bool IsSelected() const { return mSelected; }
    // Makes this the event system's selected element.
    void Select();

    void Awake() override;
    void OnDisable() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

    float SubtreeAlpha() const override { return IsInteractable() ? 1.f : DisabledAlpha; }

protected:
    virtual void UpdateVisual();

    bool mPressed = false;
    bool mHover = false;
    bool mSelected = false;
};

} // namespace rp
