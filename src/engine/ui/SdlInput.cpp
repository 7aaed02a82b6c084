/*
 * Converts one SDL event at a time into the UI's own input event, keeping no state between calls.
 * Mouse and touch end up as the same pointer events in output coordinates, told apart by how they
 * are scaled. Key events pass through two small mapping helpers, and events with no counterpart
 * yield an empty optional.
 */
#include "engine/ui/SdlInput.h"

namespace rp {
namespace {
UIKey MapKey(SDL_Keycode k)
{
    switch (k) {
        case SDLK_LEFT:
            return UIKey::Left;
        case SDLK_RIGHT:
            return UIKey::Right;
        case SDLK_UP:
            return UIKey::Up;
        case SDLK_DOWN:
            return UIKey::Down;
        case SDLK_HOME:
            return UIKey::Home;
        case SDLK_END:
            return UIKey::End;
        case SDLK_BACKSPACE:
            return UIKey::Backspace;
        case SDLK_DELETE:
            return UIKey::Delete;
        case SDLK_RETURN:
        // The keypad's Enter counts as the main one.
        case SDLK_KP_ENTER:
            return UIKey::Enter;
        case SDLK_ESCAPE:
        // Android's back button arrives as this key, so it acts as Escape.
        case SDLK_AC_BACK:
            return UIKey::Escape;
        case SDLK_TAB:
            return UIKey::Tab;
        case SDLK_a:
            return UIKey::A;
        case SDLK_c:
            return UIKey::C;
        case SDLK_v:
            return UIKey::V;
        case SDLK_x:
            return UIKey::X;
        default:
            // Unlisted keys are still reported, as Other, rather than dropped.
            return UIKey::Other;
    }
}
KeyMods MapMods(Uint16 m)
{
    KeyMods out = KeyMods::None;
    if (m & KMOD_SHIFT) out = out | KeyMods::Shift;
    // The GUI key, Command on a Mac, counts as Ctrl, so shortcuts work with either.
    if (m & (KMOD_CTRL | KMOD_GUI)) out = out | KeyMods::Ctrl;
    if (m & KMOD_ALT) out = out | KeyMods::Alt;
    return out;
}
} // namespace

// The size w, h applies to touches only, and the factors sx, sy to the mouse only. With w = 1080 a
// touch at x = 0.5 lands on 540; with sx = 2 a mouse x of 100 lands on 200.
std::optional<InputEvent> TranslateSdlEvent(const SDL_Event& ev, int w, int h, float sx, float sy)
{
    InputEvent e;
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left button acts as a pointer; other buttons give no event.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            e.Kind = ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
            e.Position = {ev.button.x * sx, ev.button.y * sy};
            return e;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            e.Kind = InputEvent::Type::PointerMove;
            e.Position = {ev.motion.x * sx, ev.motion.y * sy};
            return e;
        case SDL_MOUSEWHEEL:
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            e.Kind = InputEvent::Type::Wheel;
            e.Wheel = {static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)};
            {
                int mx = 0, my = 0;
                // The position is taken from the current mouse state, not from the wheel event,
                // and needs the same scaling as other mouse coordinates.
                SDL_GetMouseState(&mx, &my);
                e.Position = {mx * sx, my * sy};
            }
            return e;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            e.Kind = ev.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                     : ev.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                               : InputEvent::Type::PointerMove;
            // SDL finger ids are 64-bit. Keeping the low 31 bits gives a non-negative int, and the
            // same finger gets the same id from down through motion to up.
            e.PointerId = static_cast<int>(ev.tfinger.fingerId & 0x7fffffff);
            e.Position = {ev.tfinger.x * w, ev.tfinger.y * h};
            return e;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.Kind = ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            e.Key = MapKey(ev.key.keysym.sym);
            e.Mods = MapMods(ev.key.keysym.mod);
            return e;
        case SDL_TEXTINPUT:
            e.Kind = InputEvent::Type::TextInput;
            e.Text = ev.text.text;
            return e;
        case SDL_TEXTEDITING:
            e.Kind = InputEvent::Type::TextEditing;
            e.Text = ev.edit.text;
            e.EditCursor = ev.edit.start;
            return e;
        default:
            return std::nullopt;
    }
}

} // namespace rp
