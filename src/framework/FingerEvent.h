#pragma once

#include "framework/FingerGestures.h"
#include "framework/ZeltoOtherComponent.h"

namespace rp {

// Touch-gesture relay of the event component: subscribed to every gesture while enabled. Its
// handlers send nothing; the ids FingerDown..FingerDragEnd are reserved for it.
class FingerEvent : public ZeltoOtherComponent {
public:
    void OnEnable() override;
    void OnDisable() override;

    bool Subscribed() const { return mSubscribed; }

    void OnFingerDown(const FingerGestureData&) {}
    void OnFingerUp(const FingerGestureData&) {}
    void OnDragBegin(const FingerGestureData&) {}
    void OnDragMove(const FingerGestureData&) {}
    void OnDragEnd(const FingerGestureData&) {}
    void OnSwipe(const FingerGestureData&) {}
    void OnTap(const FingerGestureData&) {}
    void OnStationaryBegin(const FingerGestureData&) {}
    void OnStationary(const FingerGestureData&) {}
    void OnStationaryEnd(const FingerGestureData&) {}
    void OnLongPress(const FingerGestureData&) {}

private:
    template<class Fn>
    void ForEachHandler(Fn&& fn);
    bool mSubscribed = false;
};

} // namespace rp
