/*
 * Checks how PlatformPaths picks the config and data folders, from the environment with
 * FromEnvironment or from a given folder with ForUserDir. Each test sets HOME and the XDG
 * variables through an EnvGuard before asking for the paths, and the guard restores them when it
 * goes out of scope.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/PlatformPaths.h"

namespace rp {
namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // Null unsets the variable. Its present value is saved on each call, even if this guard has
    // changed it before.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        mSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard()
    {
        // Runs backwards so that the value saved first, the one from before the test, is put back
        // last and wins.
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    // The optional tells a variable that was unset from one that was empty, so each is restored as
    // it was.
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

TEST(PlatformPathsTest, FollowsTheXdgFoldersWithFallbacksUnderHome)
{
    struct Case {
        const char* Config;
        const char* Data;
        const char* ExpectConfig;
        const char* ExpectData;
    };
    const Case cases[] = {
        {"/x/config", "/x/data", "/x/config/rhythmpad", "/x/data/rhythmpad"},
        {nullptr, nullptr, "/home/u/.config/rhythmpad", "/home/u/.local/share/rhythmpad"},
        {"", "", "/home/u/.config/rhythmpad", "/home/u/.local/share/rhythmpad"},
        {"relative/cfg", "/x/data", "/home/u/.config/rhythmpad", "/x/data/rhythmpad"}, // must be absolute
    };
    for (const Case& c : cases) {
        // Lives for one round, so a variable left unset by one case cannot be seen through a value
        // from the case before.
        EnvGuard env;
        env.Set("HOME", "/home/u");
        env.Set("XDG_CONFIG_HOME", c.Config);
        env.Set("XDG_DATA_HOME", c.Data);
        PlatformPaths paths = PlatformPaths::FromEnvironment();
        EXPECT_EQ(paths.ConfigFolder, c.ExpectConfig);
        EXPECT_EQ(paths.DataFolder, c.ExpectData);
    }
}

TEST(PlatformPathsTest, AChosenUserFolderHoldsEverythingTheDefaultOneSplits)
{
    EnvGuard env;
    env.Set("HOME", "/home/u");
    env.Set("XDG_CONFIG_HOME", "/x/config");
    env.Set("XDG_DATA_HOME", "/x/data");
    // All three name the default data folder, so config must stay in its own folder however the
    // path is spelled.
    for (const char* usual : {"/x/data/rhythmpad", "/x/data/rhythmpad/", "/x/data/./rhythmpad"}) {
        PlatformPaths paths = PlatformPaths::ForUserDir(usual);
        EXPECT_EQ(paths.ConfigFolder, "/x/config/rhythmpad") << usual;
        EXPECT_EQ(paths.DataFolder, "/x/data/rhythmpad") << usual;
    }
    // Any other folder takes both kinds, even though XDG_CONFIG_HOME is still set.
    PlatformPaths chosen = PlatformPaths::ForUserDir("/tmp/profile");
    EXPECT_EQ(chosen.ConfigFolder, "/tmp/profile");
    EXPECT_EQ(chosen.DataFolder, "/tmp/profile");
}

} // namespace
} // namespace rp
