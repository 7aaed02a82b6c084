#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "session/CommonConst.h"

namespace rp {

class IPreferences;
class ICredentials;

// The account values kept between runs. "Mobile", "AppleId" and "ShowDealForm" live in the
// preference store; the password ("Pwd") only ever in the credential store, never in plain
// preferences and never in a log line. Works on the services installed in Platform; without
// them reads give none and writes fail (logged).
class AccountStore {
public:
    // Any account key; "Pwd" is routed to the credential store.
    static bool HasKey(std::string_view key);
    static std::optional<std::string> GetString(std::string_view key);
    // False (logged, without the value) when the value could not be kept.
    static bool SetString(std::string_view key, const std::string& value);
    static bool DeleteKey(std::string_view key);

    static std::optional<std::string> Mobile() { return GetString(CommonConst::Mobile); }
    static std::optional<std::string> Pwd() { return GetString(CommonConst::Pwd); }
    static std::optional<std::string> AppleId() { return GetString(CommonConst::AppleId); }
    // The user accepted the agreement ("ShowDealForm" is stored).
    static bool DealAccepted() { return HasKey(CommonConst::ShowDealForm); }
    static bool SetDealAccepted() { return SetString(CommonConst::ShowDealForm, "true"); }

    // After a mobile log-on or registration.
    static bool SaveMobileLogOn(const std::string& mobile, const std::string& pwd);
    // Log-out and account deletion: the platform sign-in forgets "AppleId", a mobile log-on
    // forgets "Mobile" and "Pwd".
    static bool ForgetLogOn(bool appleLogOn);

    // Moves a password that an earlier installation left in plain preferences into the credential
    // store and deletes it from the preferences. When the credential store cannot take it the
    // plain value is left where it is (so nothing is lost) and the move is tried again next run.
    // True when no plain password is left behind.
    static bool MigratePlainPassword();
    static bool MigratePlainPassword(IPreferences& prefs, ICredentials& credentials);
};

} // namespace rp
