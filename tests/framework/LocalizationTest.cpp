/*
 * Checks how the text language is picked from the device and the scene, and how a key becomes a
 * formatted string. The tests build a small GameEntry scene from JSON through MakeScene and work
 * on the component that GameEntry exposes after one frame. The device language has to be installed
 * before the scene is built, because the choice is already made when MakeScene returns. Lookups go
 * through the component's Manager, which holds no table until a test sets one.
 */
#include "FrameworkFixture.h"

#include "engine/Template.h"
#include "framework/FrameworkComponents.h"
#include "framework/LocalizationComponent.h"

#include <map>
#include <unordered_map>

namespace rp::test {
namespace {

class LocalizationTest : public FrameworkTest {
protected:
    // The argument is pasted unescaped into the template as the component's "fields" value, so it
    // must be a complete JSON object; the default "{}" leaves every field at its built-in value.
    // Load and Instantiate failures are reported with their error text.
    LocalizationComponent* MakeScene(const std::string& fields = "{}")
    {
        BindFrameworkProperties();
        RegisterFrameworkComponents(Host().GetWorld().Registry());
        auto scene = Template::Load(R"({"name": "GameEntry", "components": [{"type": "GameEntry"}],
            "children": [{"name": "Localization", "components": [{"type": "LocalizationComponent", "fields": )" +
                                    fields + "}]}]}");
        EXPECT_TRUE(scene) << scene.error();
        auto root = scene->Instantiate();
        EXPECT_TRUE(root) << root.error();
        Host().Step(0.02f);
        return GameEntry::Localization;
    }
};

TEST_F(LocalizationTest, TheDeviceLanguageChoosesTheTextLanguage)
{
    struct Case {
        std::string Device;
        std::string SceneSetting;
        Language Expected;
    };
    // A device language counts when its code is "zh" or "en" alone or followed by '-' or '_'. It
    // then beats the scene setting: "zh_TW" with "English" gives Chinese. "zhx", "eng", "fr" and
    // the empty string match neither, so the scene setting decides.
    const std::vector<Case> cases = {
        {"zh", "Chinese", Language::Chinese},          {"zh-Hans", "English", Language::Chinese},
        {"zh-Hant", "English", Language::Chinese},     {"zh_CN.UTF-8", "English", Language::Chinese},
        {"zh_TW", "English", Language::Chinese},       {"en", "Chinese", Language::English},
        {"en-US", "Chinese", Language::English},       {"en_GB.UTF-8", "Chinese", Language::English},
        {"fr", "Chinese", Language::Chinese},          {"fr", "English", Language::English},
        {"de_DE.UTF-8", "English", Language::English}, {"", "English", Language::English},
        {"zhx", "English", Language::English},         {"eng", "Chinese", Language::Chinese},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that one case's services do not leak into the next. The host
        // is reset at the end of the body, before these services are destroyed.
        TestServices caseServices;
        InstallSystem(c.Device);
        mHost = std::make_unique<HeadlessHost>();
        LocalizationComponent* loc = MakeScene(R"({"currLanguage": ")" + c.SceneSetting + R"("})");
        ASSERT_NE(loc, nullptr) << c.Device;
        EXPECT_EQ(loc->CurrLanguage(), c.Expected) << "device " << c.Device << ", scene " << c.SceneSetting;
        mHost.reset();
    }
}

TEST_F(LocalizationTest, WithoutASettingTheDefaultIsChinese)
{
    InstallSystem("fr");
    LocalizationComponent* loc = MakeScene();
    ASSERT_NE(loc, nullptr);
    EXPECT_EQ(loc->CurrLanguage(), Language::Chinese);
}

TEST_F(LocalizationTest, GetStringLooksUpAndFormats)
{
    LocalizationComponent* loc = MakeScene();
    ASSERT_NE(loc, nullptr);
    EXPECT_EQ(loc->GetString("anything"), std::nullopt) << "no table yet";

    // Declared const and local to the test, and alive for every lookup below, since the manager is
    // handed its address.
    const std::unordered_map<std::string, std::string> table = {
        {"Welcome", "欢迎{0}"},
        {"Score", "{0}分 {1:F1}%"},
        {"Plain", "练习"},
        {"Braces", "{{x}}"},
    };
    loc->Manager().SetDictionary(&table);
    struct Case {
        std::string Key;
        std::vector<FormatArg> Args;
        std::optional<std::string> Expected;
    };
    // Score pins the rounding: 87.25 is exact in binary and lies halfway, and F1 must give 87.3,
    // not the 87.2 of round-half-to-even. Braces shows that doubled braces collapse even with no
    // arguments. An unknown key and an empty key both give nullopt rather than the key itself or
    // an empty text.
    const std::vector<Case> cases = {
        {"Welcome", {"小明"}, "欢迎小明"},
        {"Score", {95, 87.25}, "95分 87.3%"},
        {"Plain", {}, "练习"},
        {"Braces", {}, "{x}"},
        {"Missing", {1}, std::nullopt},
        {"", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loc->GetString(c.Key, std::span<const FormatArg>(c.Args)), c.Expected) << c.Key;
    EXPECT_EQ(loc->GetString("Welcome", 7), "欢迎7");

    // The map type is spelled out because nullptr carries no type to deduce it from. Clearing the
    // table brings back the state before any table was set.
    loc->Manager().SetDictionary<std::unordered_map<std::string, std::string>>(nullptr);
    EXPECT_EQ(loc->GetString("Welcome", 7), std::nullopt);
}

TEST_F(LocalizationTest, AnyLookupCanStandInForTheTable)
{
    LocalizationComponent* loc = MakeScene();
    ASSERT_NE(loc, nullptr);
    // std::less<> makes find accept the string_view directly, without building a std::string for
    // the key. The lambda returns a pointer into this map, so the map must outlive the lookups and
    // the entry must not be erased meanwhile.
    std::map<std::string, std::string, std::less<>> ordered = {{"k", "v{0}"}};
    loc->Manager().SetLookup([&](std::string_view key) -> const std::string* {
        auto it = ordered.find(key);
        return it == ordered.end() ? nullptr : &it->second;
    });
    EXPECT_EQ(loc->GetString("k", "!"), "v!");
}

} // namespace
} // namespace rp::test
