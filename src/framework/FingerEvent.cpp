/*
 * Connects one handler per gesture to the shared dispatcher on enable and disconnects it on
 * disable. Both directions walk the same gesture-to-handler table, so a pair added there is
 * subscribed and removed alike.
 */
#include "framework/FingerEvent.h"

namespace rp {

// The template can be defined in this source file because only the two methods below instantiate
// it.
template<class Fn>
void FingerEvent::ForEachHandler(Fn&& fn)
{
    fn(FingerGesture::Down, &FingerEvent::OnFingerDown);
    fn(FingerGesture::Up, &FingerEvent::OnFingerUp);
    fn(FingerGesture::DragBegin, &FingerEvent::OnDragBegin);
    fn(FingerGesture::DragMove, &FingerEvent::OnDragMove);
    fn(FingerGesture::DragEnd, &FingerEvent::OnDragEnd);
    fn(FingerGesture::Swipe, &FingerEvent::OnSwipe);
    fn(FingerGesture::Tap, &FingerEvent::OnTap);
    fn(FingerGesture::StationaryBegin, &FingerEvent::OnStationaryBegin);
    fn(FingerGesture::Stationary, &FingerEvent::OnStationary);
    fn(FingerGesture::StationaryEnd, &FingerEvent::OnStationaryEnd);
    fn(FingerGesture::LongPress, &FingerEvent::OnLongPress);
}

void FingerEvent::OnEnable()
{
    // Repeated enables stop here, which keeps each subscription matched by one removal in
    // OnDisable.
    if (mSubscribed) return;
    mSubscribed = true;
    ForEachHandler([this](FingerGesture g, void (FingerEvent::*m)(const FingerGestureData&)) {
        FingerGestures::Events().AddEventListener(static_cast<uint16_t>(g), this, m);
    });
}

void FingerEvent::OnDisable()
{
    if (!mSubscribed) return;
    mSubscribed = false;
    ForEachHandler([this](FingerGesture g, void (FingerEvent::*m)(const FingerGestureData&)) {
        FingerGestures::Events().RemoveEventListener(static_cast<uint16_t>(g), this, m);
    });
}

} // namespace rp
