#pragma once
// The platform services the app runs on, chosen once at start-up (real backends by default,
// deterministic ones in tests). Subsystems reach them through Platform::Get().

#include <memory>
#include <optional>
#include <string>

namespace rp {

// Key-value preferences kept between runs.
class IPreferences {
public:
    virtual ~IPreferences() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::optional<int> GetInt(const std::string& key) const = 0;
    virtual std::optional<std::string> GetString(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Writes pending changes; false (with a logged reason) when the store could not be written.
    virtual bool Save() = 0;
};

// Secrets (the account password) kept encrypted at rest.
class ICredentials {
public:
    virtual ~ICredentials() = default;
    virtual std::optional<std::string> Get(const std::string& key) const = 0;
    virtual bool Set(const std::string& key, const std::string& secret) = 0;
    virtual bool Remove(const std::string& key) = 0;
};

// Facts about the device and small system actions.
class ISystem {
public:
    virtual ~ISystem() = default;
    // Locale language, e.g. "zh", "zh-Hans", "zh-Hant", "en", "fr"; empty when the system names none.
    virtual std::string DeviceLanguage() const = 0;
    virtual std::string DeviceIdentifier() const = 0;
    virtual std::string DeviceModel() const = 0;
    // Keeps the screen from dimming while the app runs.
    virtual void SetKeepAwake(bool keepAwake) = 0;
    // Opens an http or https address in the system browser. Any other address is refused
    // (IsBrowsableUrl); false, logged, when refused or when no browser could be started.
    // A system without a browser refuses every address.
    virtual bool OpenUrl(const std::string& url);
    // The system clipboard's text; a system without one forgets it.
    virtual void SetClipboardText(const std::string& text);
    virtual std::string ClipboardText() const;
};

struct PlatformServices {
    std::unique_ptr<IPreferences> Preferences;
    std::unique_ptr<ICredentials> Credentials;
    std::unique_ptr<ISystem> System;
};

class Platform {
public:
    // Services in use; installed by the app at start (or by a test fixture).
    static PlatformServices& Get();
    static void Install(PlatformServices services);
};

} // namespace rp
