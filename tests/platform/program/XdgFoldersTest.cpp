/*
 * Checks how the XDG variables and HOME decide the user folders, first through XdgHome and
 * XdgFolder and then through PlatformPaths. The environment belongs to the whole process, so each
 * test changes it through an XdgEnv, whose destructor undoes the changes. The variables have to be
 * set before the folder functions are called.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformPaths.h"
#include "platform/program/XdgFolders.h"

namespace rp {
namespace {

// Sets environment variables for one test and puts the old values back.
class XdgEnv {
public:
    // A null value unsets the variable. The old value is copied into a string first, because
    // setenv may invalidate the pointer that getenv returned.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        mSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Undoes the changes newest first, which matters when one variable was set more than once. If
    // it began unset and was set to /x/set and then to an empty text, going back restores /x/set
    // and then unsets it; going forward would leave /x/set behind.
    ~XdgEnv()
    {
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    // One entry for each call of Set. An empty optional means the variable was unset, which
    // differs from a variable set to an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

TEST(XdgFolders, EachKindFollowsItsVariableElseItsPlaceUnderHome)
{
    struct Case {
        XdgKind Kind;
        const char* Variable;
        const char* UnderHome;
    };
    const Case kinds[] = {{XdgKind::Config, "XDG_CONFIG_HOME", "/home/u/.config"},
                          {XdgKind::Data, "XDG_DATA_HOME", "/home/u/.local/share"},
                          {XdgKind::Cache, "XDG_CACHE_HOME", "/home/u/.cache"},
                          {XdgKind::State, "XDG_STATE_HOME", "/home/u/.local/state"}};
    for (const Case& c : kinds) {
        SCOPED_TRACE(c.Variable);
        // Made anew in each round, so one kind's variable is restored before the next kind is
        // tried.
        XdgEnv env;
        env.Set("HOME", "/home/u");
        env.Set(c.Variable, "/x/set");
        EXPECT_EQ(XdgHome(c.Kind), "/x/set");
        EXPECT_EQ(XdgFolder(c.Kind, "rhythmpad-server"), "/x/set/rhythmpad-server");
        for (const char* ignored : {"", "relative/folder"}) { // the rules allow absolute paths only
            env.Set(c.Variable, ignored);
            EXPECT_EQ(XdgHome(c.Kind), c.UnderHome) << '"' << ignored << '"';
        }
        // An unset variable has to give the same fallback as the empty and relative values above.
        env.Set(c.Variable, nullptr);
        EXPECT_EQ(XdgFolder(c.Kind, "rhythmpad"), std::string(c.UnderHome) + "/rhythmpad");
    }
}

TEST(XdgFolders, WithoutHomeTheAccountsHomeIsUsed)
{
    XdgEnv env;
    env.Set("HOME", nullptr);
    env.Set("XDG_CACHE_HOME", nullptr);
    // The account's home differs between machines, so the checks cover the form of the path and
    // not its full text.
    const std::filesystem::path home = XdgHome(XdgKind::Cache);
    EXPECT_TRUE(home.is_absolute()) << home;
    EXPECT_EQ(home.filename(), ".cache");
}

// The app's own two folders on them.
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
        // A null in the table reaches Set as a request to unset, so the second case has neither
        // variable while the third has both set but empty.
        XdgEnv env;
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
    XdgEnv env;
    env.Set("HOME", "/home/u");
    env.Set("XDG_CONFIG_HOME", "/x/config");
    env.Set("XDG_DATA_HOME", "/x/data");
    // Three spellings of the default data folder. A trailing slash or a dot step must not make it
    // count as a chosen folder, or the config folder would move into it.
    for (const char* usual : {"/x/data/rhythmpad", "/x/data/rhythmpad/", "/x/data/./rhythmpad"}) {
        PlatformPaths paths = PlatformPaths::ForUserDir(usual);
        EXPECT_EQ(paths.ConfigFolder, "/x/config/rhythmpad") << usual;
        EXPECT_EQ(paths.DataFolder, "/x/data/rhythmpad") << usual;
    }
    // This folder is not the default one, so config and data both land in it and the XDG variables
    // have no say.
    PlatformPaths chosen = PlatformPaths::ForUserDir("/tmp/profile");
    EXPECT_EQ(chosen.ConfigFolder, "/tmp/profile");
    EXPECT_EQ(chosen.DataFolder, "/tmp/profile");
}

} // namespace
} // namespace rp
