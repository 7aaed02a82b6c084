#pragma once

#include <cstdint>

namespace rp {

// What the dialog form shows: a message with confirm, with confirm and cancel, or the input box
// of an account action.
enum class DialogFormType : int32_t {
    Normal = 0,
    Confirm = 1,
    Bind = 2,
    LogOut = 3,
    ChangeNick = 4,
};

} // namespace rp
