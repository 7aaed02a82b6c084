#pragma once

#include <map>
#include <variant>

#include "platform/Platform.h"

namespace rp {

// Preferences that live as long as the object; for tests. Save() counts its calls and can be
// told to fail.
class MemoryPreferences : public IPreferences {
public:
    bool HasKey(const std::string& key) const override { return mValues.count(key) > 0; }
    std::optional<int> GetInt(const std::string& key) const override;
    std::optional<std::string> GetString(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override { mValues[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { mValues[key] = value; }
    void DeleteKey(const std::string& key) override { mValues.erase(key); }
    bool Save() override
    {
        ++SaveCount;
        return !FailSave;
    }

    int SaveCount = 0;
    bool FailSave = false;

private:
    std::map<std::string, std::variant<int, std::string>> mValues;
};

} // namespace rp
