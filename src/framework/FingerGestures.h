#pragma once
// The touch-gesture input: whoever reads touches (the engine's input routing, the automation
// driver) dispatches here, and relays such as FingerEvent listen.

#include "engine/Math.h"
#include "framework/EventDispatcher.h"

#include <cstdint>

namespace rp {

enum class FingerGesture : uint16_t {
    Down,
    Up,
    DragBegin,
    DragMove,
    DragEnd,
    Swipe,
    Tap,
    StationaryBegin,
    Stationary,
    StationaryEnd,
    LongPress,
};

struct FingerGestureData {
    int32_t Finger = 0;
    Vector2 Position;
    Vector2 Delta;
};

class FingerGestures {
public:
    using Dispatcher = EventDispatcher<const FingerGestureData&>;

    static Dispatcher& Events()
    {
        static Dispatcher dispatcher;
        return dispatcher;
    }
    static void Raise(FingerGesture gesture, const FingerGestureData& data)
    {
        Events().Dispatch(static_cast<uint16_t>(gesture), data);
    }
};

} // namespace rp
