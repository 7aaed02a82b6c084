/*
 * Checks the mapping from locale names to language tags, and which environment variable decides
 * the device language. The environment belongs to the whole process, so the second test saves the
 * four variables, clears them, and puts them back at the end.
 */
#include "platform/system/LinuxSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace rp {
namespace {

TEST(DeviceLanguage, LocaleNamesGiveTheirLanguageAndTheCLocaleNone)
{
    // The codeset and modifier are dropped, the underscore becomes a hyphen, and a colon list
    // gives its first entry.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh-CN"},
        {"zh_TW", "zh-TW"},
        {"en_GB.UTF-8@euro", "en-GB"},
        {"fr_FR", "fr-FR"},
        {"zh_CN:en_US", "zh-CN"},
        {"C.UTF-8", ""},
        {"C", ""},
        {"POSIX", ""},
        {"", ""},
    };
    for (auto [locale, language] : cases) EXPECT_EQ(LinuxSystem::LanguageFromLocale(locale), language) << locale;
}

TEST(DeviceLanguage, TheFirstVariableThatNamesALanguageLeads)
{
    struct Saved {
        const char* Name;
        // A copy, because the pointer from getenv may not outlive the later setenv and unsetenv
        // calls.
        std::string Value;
        bool Had;
    };
    std::vector<Saved> saved;
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(v);
        saved.push_back({v, value ? value : "", value != nullptr});
        ::unsetenv(v);
    }
    // One object answers after each change below, so the variables must be read on each call.
    LinuxSystem system;
    EXPECT_EQ(system.DeviceLanguage(), "") << "no locale at all: the app keeps its own language";
    ::setenv("LANG", "C.UTF-8", 1);
    EXPECT_EQ(system.DeviceLanguage(), "");
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(system.DeviceLanguage(), "zh-CN");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(system.DeviceLanguage(), "zh-CN") << "the C locale names no language, so LANG still counts";
    ::setenv("LANGUAGE", "en_US:zh_CN", 1);
    EXPECT_EQ(system.DeviceLanguage(), "en-US");
    for (const auto& s : saved) {
        if (s.Had)
            ::setenv(s.Name, s.Value.c_str(), 1);
        else
            ::unsetenv(s.Name);
    }
}

} // namespace
} // namespace rp
