#pragma once
// What the account screens share: the signed-in user, the credentials kept between runs, and
// the moves between the log-on screens and the main screens.

#include "framework/BaseAction.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

class AccountEntity;
struct RetAccountLogonProto;
struct RetAccoutRegProto;

class AccountSession {
public:
    // The signed-in user's id (0 when nobody is signed in) and account record (null before the
    // session data runs).
    static int32_t UserId();
    static AccountEntity* Account();

    // The user record of a log-on or registration reply.
    static void ApplyLogOn(const RetAccountLogonProto& reply);
    static void ApplyRegistration(const RetAccoutRegProto& reply);

    // Shows the tip and runs `then` once it has closed. When a tip is already showing (a second
    // tip is dropped) `then` runs at once, so no step waits for a tip that never comes.
    static void TipThen(const std::string& text, BaseAction<> then);

    // The main screens: the procedure moves to WorldMap, then the main form opens (the log-on
    // procedure closes every form when it is left, so the main form comes after).
    static void EnterWorldMap();
    // Forgets the stored credentials of this log-on, closes every form, clears the session's
    // cache and user records and returns to the log-on procedure.
    static void LogOut();

    // RealWebAccount + path in the system browser.
    static void OpenWebPage(const char* path);
    static void QuitApp();
};

} // namespace rp
