#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "platform/Platform.h"

namespace rp {

// Secrets in "<folder>/credentials.json", a file only the user can read (0600 in a 0700 folder),
// used where no Secret Service runs. It is not encrypted: any key would have to lie beside it,
// so it is exactly as safe as the user's account, and the log says so. Files of the earlier kind
// (credentials.bin encrypted under credentials.key) are read and replaced at the next write. A
// file that cannot be read is moved aside (logged) and the store starts empty. Every call reads
// the file again, so several instances agree.
class FileCredentials : public ICredentials {
public:
    explicit FileCredentials(std::filesystem::path folder);

    const std::filesystem::path& FilePath() const { return mPath; }
    const std::filesystem::path& LegacyPath() const { return mLegacyPath; }
    const std::filesystem::path& KeyPath() const { return mKeyPath; }

    // Names of the stored secrets; none (logged) when the store cannot be read at all.
    std::optional<std::vector<std::string>> Keys() const;
    // True when the store holds a file of secrets.
    bool Exists() const;
    // Deletes the secrets file and its key; false (logged) when one of them stays.
    bool Erase();

    std::optional<std::string> Get(const std::string& key) const override;
    bool Set(const std::string& key, const std::string& secret) override;
    bool Remove(const std::string& key) override;

private:
    using Secrets = std::map<std::string, std::string>;
    // The stored secrets; an error only when the store cannot be used at all.
    [[nodiscard]] tl::expected<Secrets, std::string> Load() const;
    [[nodiscard]] tl::expected<void, std::string> Store(const Secrets& secrets) const;
    [[nodiscard]] tl::expected<Secrets, std::string> LoadLegacy() const;

    std::filesystem::path mFolder;
    std::filesystem::path mPath;
    std::filesystem::path mLegacyPath;
    std::filesystem::path mKeyPath;
};

} // namespace rp
