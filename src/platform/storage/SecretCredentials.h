#pragma once

#include <string>

#include "platform/Platform.h"

namespace rp {

// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet ...) through libsecret, as items
// of the schema "org.rhythmpad.Credential" told apart by the attributes "key" and "scope". The
// scope is the app's data folder, so two profiles of the app (--user-dir) keep their own secrets.
class SecretCredentials : public ICredentials {
public:
    static constexpr const char* kSchemaName = "org.rhythmpad.Credential";

    explicit SecretCredentials(std::string scope = {}) : mScope(std::move(scope)) {}
    const std::string& Scope() const { return mScope; }

    // True when a Secret Service answers on the session bus and has a default collection;
    // otherwise false and `reason` says why.
    static bool ServiceAvailable(std::string* reason = nullptr);

    std::optional<std::string> Get(const std::string& key) const override;
    bool Set(const std::string& key, const std::string& secret) override;
    bool Remove(const std::string& key) override;

private:
    std::string mScope;
};

} // namespace rp
