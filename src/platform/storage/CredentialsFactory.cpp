#include "platform/storage/CredentialsFactory.h"

#include "engine/Log.h"
#include "platform/storage/FileCredentials.h"
#include "platform/storage/SecretCredentials.h"

namespace rp {

std::unique_ptr<ICredentials> MakeCredentials(const std::filesystem::path& dataFolder)
{
    std::string reason;
    if (SecretCredentials::ServiceAvailable(&reason)) {
        Log::Info("credentials: Secret Service");
        return std::make_unique<SecretCredentials>();
    }
    Log::Info("credentials: encrypted file in " + dataFolder.string() + " (" + reason + ")");
    return std::make_unique<FileCredentials>(dataFolder);
}

}  // namespace rp
