/*
 * Builds two service sets, one backed by the user's folders and one held in memory. The caller
 * receives the set and still has to pass it to Platform::Install before Platform::Get returns it.
 */
#include "platform/PlatformFactory.h"

#include "platform/storage/CredentialsFactory.h"
#include "platform/storage/JsonPreferences.h"
#include "platform/storage/MemoryCredentials.h"
#include "platform/storage/MemoryPreferences.h"
#include "platform/system/FakeSystem.h"
#include "platform/system/LinuxSystem.h"

namespace rp {

PlatformServices MakeDefaultPlatform(const PlatformPaths& paths)
{
    PlatformServices services;
    services.Preferences = std::make_unique<JsonPreferences>(paths.ConfigFolder);
    services.Credentials = MakeCredentials(paths.DataFolder);
    LinuxSystem::Options system;
    system.DataFolder = paths.DataFolder;
    services.System = std::make_unique<LinuxSystem>(std::move(system));
    return services;
}

PlatformServices MakeDefaultPlatform(const std::filesystem::path& userDir)
{
    // The default data folder gives the split folders; with any other folder, preferences and
    // credentials share that one.
    return MakeDefaultPlatform(PlatformPaths::ForUserDir(userDir));
}

PlatformServices MakeTestPlatform()
{
    PlatformServices services;
    services.Preferences = std::make_unique<MemoryPreferences>();
    services.Credentials = std::make_unique<MemoryCredentials>();
    services.System = std::make_unique<FakeSystem>();
    return services;
}

} // namespace rp
