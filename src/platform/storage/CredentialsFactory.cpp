#include "platform/storage/CredentialsFactory.h"

#include "engine/Log.h"
#include "platform/storage/FileCredentials.h"
#include "platform/storage/SecretCredentials.h"

namespace rp {

namespace {

// Secrets kept in the file while no Secret Service ran move into the service once it does, so a
// desktop that gains a keyring does not lose the saved password. The file goes only when every
// secret arrived.
void MoveFileSecrets(FileCredentials& file, SecretCredentials& service)
{
    if (!file.Exists()) return;
    auto stored = file.Keys();
    if (!stored) return;
    const std::vector<std::string>& keys = *stored;
    size_t moved = 0;
    for (const std::string& key : keys) {
        auto secret = file.Get(key);
        if (secret && service.Set(key, *secret)) ++moved;
    }
    if (moved != keys.size()) {
        Log::Error("credentials: " + std::to_string(keys.size() - moved) + " of " + std::to_string(keys.size()) +
                   " secrets stay in " + file.FilePath().string() + " until the next start");
        return;
    }
    if (file.Erase())
        Log::Info("credentials: moved " + std::to_string(moved) + " secrets from the file to the Secret Service");
}

} // namespace

std::unique_ptr<ICredentials> MakeCredentials(const std::filesystem::path& dataFolder)
{
    std::string reason;
    if (SecretCredentials::ServiceAvailable(&reason)) {
        Log::Info("credentials: Secret Service");
        std::error_code ec;
        std::filesystem::path scope = std::filesystem::absolute(dataFolder, ec);
        auto service = std::make_unique<SecretCredentials>((ec ? dataFolder : scope).lexically_normal().string());
        FileCredentials file(dataFolder);
        MoveFileSecrets(file, *service);
        return service;
    }
    Log::Warning("credentials: no Secret Service (" + reason + "); the password is kept in " +
                 (dataFolder / "credentials.json").string() +
                 ", readable only by this user but not encrypted: it is as safe as this account");
    return std::make_unique<FileCredentials>(dataFolder);
}

} // namespace rp
