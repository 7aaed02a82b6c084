#pragma once

#include <cstdint>
#include <string>

#include "engine/Math.h"

namespace rp {

// Keys the UI reacts to; everything else arrives as Other.
enum class UIKey : uint8_t {
    Other,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    Backspace,
    Delete,
    Enter,
    Escape,
    Tab,
    A,
    C,
    V,
    X
};

enum class KeyMods : uint8_t { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
constexpr KeyMods operator|(KeyMods a, KeyMods b)
{
    return KeyMods(uint8_t(a) | uint8_t(b));
}
constexpr bool HasMod(KeyMods m, KeyMods bit)
{
    return (uint8_t(m) & uint8_t(bit)) != 0;
}

// One input event in the UI's terms, fed by the host from SDL events (SdlInput.h) or made by the
// automation driver. Positions are in output pixels, origin top-left, y down (as SDL reports).
struct InputEvent {
    enum class Type : uint8_t {
        PointerDown,
        PointerUp,
        PointerMove,
        Wheel,
        KeyDown,
        KeyUp,
        TextInput,   // committed text (after IME composition)
        TextEditing, // IME composition in progress; Text is the whole composition
    };
    static constexpr int MousePointer = -1;

    Type Kind = Type::PointerMove;
    int PointerId = MousePointer; // touch fingers: 0, 1, ...
    Vector2 Position;
    Vector2 Wheel; // scroll amount, y positive = away from the user
    UIKey Key = UIKey::Other;
    KeyMods Mods = KeyMods::None;
    std::string Text;
    int EditCursor = 0; // caret inside the composition, in code points

    static InputEvent Down(Vector2 p, int pointer = MousePointer)
    {
        InputEvent e;
        e.Kind = Type::PointerDown;
        e.Position = p;
        e.PointerId = pointer;
        return e;
    }
    static InputEvent Up(Vector2 p, int pointer = MousePointer)
    {
        InputEvent e;
        e.Kind = Type::PointerUp;
        e.Position = p;
        e.PointerId = pointer;
        return e;
    }
    static InputEvent Move(Vector2 p, int pointer = MousePointer)
    {
        InputEvent e;
        e.Kind = Type::PointerMove;
        e.Position = p;
        e.PointerId = pointer;
        return e;
    }
    static InputEvent Scroll(Vector2 p, Vector2 amount)
    {
        InputEvent e;
        e.Kind = Type::Wheel;
        e.Position = p;
        e.Wheel = amount;
        return e;
    }
    static InputEvent KeyPress(UIKey k, KeyMods m = KeyMods::None)
    {
        InputEvent e;
        e.Kind = Type::KeyDown;
        e.Key = k;
        e.Mods = m;
        return e;
    }
    static InputEvent TextIn(std::string t)
    {
        InputEvent e;
        e.Kind = Type::TextInput;
        e.Text = std::move(t);
        return e;
    }
    static InputEvent Compose(std::string t, int cursor)
    {
        InputEvent e;
        e.Kind = Type::TextEditing;
        e.Text = std::move(t);
        e.EditCursor = cursor;
        return e;
    }
};

} // namespace rp
