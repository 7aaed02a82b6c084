/*
 * Keeps secrets in a map and lets a test make writes fail, so that callers' error paths can be
 * run.
 */
#pragma once

#include <map>

#include "platform/Platform.h"

namespace rp {

// Secrets held in memory only; for tests.
class MemoryCredentials : public ICredentials {
public:
    std::optional<std::string> Get(const std::string& key) const override
    {
        auto it = mSecrets.find(key);
        if (it == mSecrets.end()) return std::nullopt;
        return it->second;
    }
    bool Set(const std::string& key, const std::string& secret) override
    {
        // Refused before the map is touched, so the old secret remains and Get still returns it.
        if (FailWrites) return false;
        mSecrets[key] = secret;
        return true;
    }
    bool Remove(const std::string& key) override
    {
        if (FailWrites) return false;
        mSecrets.erase(key);
        return true;
    }

    bool FailWrites = false;

private:
    std::map<std::string, std::string> mSecrets;
};

} // namespace rp
