#pragma once

#include <optional>

#include <SDL.h>

#include "engine/ui/InputEvent.h"

namespace rp {

// Turns an SDL event into the UI's input event; nothing for events the UI does not take.
// Touch positions arrive normalised and are scaled to `outputW` x `outputH`. Mouse events that SDL
// synthesises from touches are dropped, so a finger counts once.
std::optional<InputEvent> TranslateSdlEvent(const SDL_Event& event, int outputW, int outputH, float mouseScaleX = 1.f,
                                            float mouseScaleY = 1.f);

} // namespace rp
