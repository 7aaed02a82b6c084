#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Platform.h"

namespace rp {

// Preferences kept as one JSON object in "<folder>/preferences.json". Changes stay in memory
// until Save() (or the store's end), which replaces the file atomically: a crash or a full disk mid-write leaves the
// previous file as it was. A file that cannot be read or parsed is moved aside (logged) and the
// store starts empty.
class JsonPreferences : public IPreferences {
public:
    explicit JsonPreferences(std::filesystem::path folder);
    // Writes what is still pending, as the app's last act.
    ~JsonPreferences() override;
    // The user's config folder (PlatformPaths::FromEnvironment).
    static std::filesystem::path DefaultFolder();

    const std::filesystem::path& FilePath() const { return mPath; }

    bool HasKey(const std::string& key) const override;
    std::optional<int> GetInt(const std::string& key) const override;
    std::optional<std::string> GetString(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    bool Save() override;

private:
    void Load();

    std::filesystem::path mFolder;
    std::filesystem::path mPath;
    nlohmann::json mValues = nlohmann::json::object();
    bool mDirty = false;
};

} // namespace rp
