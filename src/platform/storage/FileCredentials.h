#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "platform/Platform.h"

namespace rp {

// Secrets in "<folder>/credentials.bin", encrypted with AES-256-GCM under a random key made at
// the first write and kept in "<folder>/credentials.key"; both files are readable only by the
// user. Used where no Secret Service runs. A file that cannot be decrypted is moved aside (logged)
// and the store starts empty. Every call reads the file again, so several instances agree.
class FileCredentials : public ICredentials {
public:
    explicit FileCredentials(std::filesystem::path folder);

    const std::filesystem::path& FilePath() const { return mPath; }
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
    [[nodiscard]] tl::expected<std::string, std::string> LoadKey(bool create) const;

    std::filesystem::path mFolder;
    std::filesystem::path mPath;
    std::filesystem::path mKeyPath;
};

} // namespace rp
