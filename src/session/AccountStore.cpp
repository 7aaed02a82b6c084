/*
 * Sends each account value to one of two stores by its key: the password goes to the credential
 * store, any other key to the preferences. The stores are looked up in Platform on each call, so a
 * service installed later is picked up. A preference change is saved at once, and the result of
 * that save is what the caller gets. The log-on helpers are built on these keyed calls, while the
 * migration works on both stores directly because it must reach the password key inside the
 * preferences.
 */
#include "session/AccountStore.h"

#include "engine/Log.h"
#include "platform/Platform.h"
#include "session/CommonConst.h"

namespace rp {

namespace {

bool IsPassword(std::string_view key)
{
    // Compares the characters, not the pointers, since one side is a string_view; a key built at
    // run time is routed the same way.
    return key == CommonConst::Pwd;
}

std::string Name(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

} // namespace

bool AccountStore::HasKey(std::string_view key)
{
    auto& services = Platform::Get();
    // Presence is tested by fetching the password itself and dropping it.
    if (IsPassword(key)) return services.Credentials && services.Credentials->Get(std::string(key)).has_value();
    return services.Preferences && services.Preferences->HasKey(std::string(key));
}

std::optional<std::string> AccountStore::GetString(std::string_view key)
{
    auto& services = Platform::Get();
    if (IsPassword(key)) return services.Credentials ? services.Credentials->Get(std::string(key)) : std::nullopt;
    return services.Preferences ? services.Preferences->GetString(std::string(key)) : std::nullopt;
}

bool AccountStore::SetString(std::string_view key, const std::string& value)
{
    auto& services = Platform::Get();
    if (IsPassword(key)) {
        if (!services.Credentials) {
            Log::Error("account value " + Name(key) + " not kept: no credential store");
            return false;
        }
        return services.Credentials->Set(std::string(key), value);
    }
    if (!services.Preferences) {
        Log::Error("account value " + Name(key) + " not kept: no preference store");
        return false;
    }
    services.Preferences->SetString(std::string(key), value);
    return services.Preferences->Save();
}

bool AccountStore::DeleteKey(std::string_view key)
{
    auto& services = Platform::Get();
    // Without a store there is nothing to delete, which counts as success, unlike in SetString.
    if (IsPassword(key)) return !services.Credentials || services.Credentials->Remove(std::string(key));
    if (!services.Preferences) return true;
    // A missing key returns before Save, so deleting twice does not rewrite the preferences.
    if (!services.Preferences->HasKey(std::string(key))) return true;
    services.Preferences->DeleteKey(std::string(key));
    return services.Preferences->Save();
}

bool AccountStore::SaveMobileLogOn(const std::string& mobile, const std::string& pwd)
{
    // Both writes run before their results are combined, so a failed first one does not skip the
    // second. False can therefore mean that one of the two was kept.
    bool mobileKept = SetString(CommonConst::Mobile, mobile);
    bool pwdKept = SetString(CommonConst::Pwd, pwd);
    return mobileKept && pwdKept;
}

bool AccountStore::ForgetLogOn(bool appleLogOn)
{
    if (appleLogOn) return DeleteKey(CommonConst::AppleId);
    bool mobileGone = DeleteKey(CommonConst::Mobile);
    bool pwdGone = DeleteKey(CommonConst::Pwd);
    return mobileGone && pwdGone;
}

bool AccountStore::MigratePlainPassword()
{
    auto& services = Platform::Get();
    // Asks the preferences directly, because HasKey would route this key to the credential store.
    if (!services.Preferences || !services.Preferences->HasKey(CommonConst::Pwd)) return true;
    if (!services.Credentials) {
        Log::Error("a plain password is kept in the preferences and there is no credential store to move it to");
        return false;
    }
    return MigratePlainPassword(*services.Preferences, *services.Credentials);
}

bool AccountStore::MigratePlainPassword(IPreferences& prefs, ICredentials& credentials)
{
    if (!prefs.HasKey(CommonConst::Pwd)) return true;
    std::optional<std::string> plain = prefs.GetString(CommonConst::Pwd);
    // Old stores kept an all-digit password as a number.
    if (!plain)
        if (auto number = prefs.GetInt(CommonConst::Pwd)) plain = std::to_string(*number);
    // The password must be in the credential store before the preference entry goes, or a failure
    // would lose the only copy. When neither text nor number could be read, `plain` is null, Set
    // is skipped and the entry is dropped below.
    if (plain && !credentials.Set(CommonConst::Pwd, *plain)) {
        Log::Error("the plain password in the preferences could not be moved to the credential store; "
                   "it stays until the next start");
        return false;
    }
    prefs.DeleteKey(CommonConst::Pwd);
    // False here even though the credential store already has the password, because the saved
    // preferences may still hold the plain one.
    if (!prefs.Save()) {
        Log::Error("the password was moved to the credential store but the preferences could not be rewritten "
                   "without it");
        return false;
    }
    Log::Info(plain ? "moved the saved password from the preferences to the credential store"
                    : "dropped an unreadable saved password from the preferences");
    return true;
}

} // namespace rp
