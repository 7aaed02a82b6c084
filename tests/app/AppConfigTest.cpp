// The user config file laid over the main scene's settings, against the reference server on a
// loopback port.

#include "AppTestKit.h"

#include "app/AppConfig.h"
#include "app/AppRunner.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "session/ProcedureComponent.h"
#include "ui/UIComponent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <thread>

namespace rp::test {
namespace {

// Starts a whole app in-process for each test, with a scratch user directory and an optional
// config file, and looks at what the settings became or at the error that stopped the start. Start
// hands its result back, so the same helper serves tests that expect success and tests that expect
// a message. The component getters read the live scene and are usable only after a start that
// succeeded. Beyond the start itself, one test steps the app until the log-on state against a real
// server, and another applies a config directly to the running node tree.
class AppConfigTest : public ::testing::Test {
protected:
    // Returns the error rather than asserting on it. mApp stays set when the start fails, so
    // TearDown also calls Stop on an app that never came up.
    tl::expected<void, std::string> Start(const std::string& config)
    {
        AppOptions options;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mScratch / "user";
        // An empty string means no config file at all, which leaves the scene's own settings in
        // force; it is not the same as an empty file.
        if (!config.empty()) options.ConfigFile = mScratch.Write("config.json", config);
        mApp = std::make_unique<AppRunner>(options);
        return mApp->Start();
    }
    // Neither the node nor the component is checked for null, so call this only once the scene is
    // loaded.
    HttpComponent* Http() const { return mApp->EntryNode()->Find("Http")->GetComponent<HttpComponent>(); }
    UIComponent* UI() const { return mApp->EntryNode()->Find("UI")->GetComponent<UIComponent>(); }

    void TearDown() override
    {
        if (mApp) mApp->Stop();
    }

    // Declared before mApp and therefore destroyed after it, so the directory outlives the app
    // that uses it.
    ScratchDir mScratch{"rp-app-config"};
    std::unique_ptr<AppRunner> mApp;
};

TEST_F(AppConfigTest, TheWebApiAddressFromTheConfigIsTheOneTheLaunchTalksTo)
{
    LoopbackServer server;
    ASSERT_FALSE(server.Url().empty()) << "rhythmpad-server did not start";
    auto started = Start(R"({"Http": {"WebAccountUrl": ")" + server.Url() +
                         R"(", "IsTest": false}, "UI": {"WebTipSeconds": 2.5}})");
    // The text after << is evaluated only when the assertion fails, so error() is not called on a
    // result that holds no error.
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(Http()->WebAccountUrl, server.Url());
    EXPECT_FLOAT_EQ(UI()->WebTipSeconds, 2.5f);
    // Other settings of the scene stay as the scene has them.
    EXPECT_EQ(Http()->TestWebAccountUrl, "http://127.0.0.1:8686");

    // The reply comes from another process: give it real time while the virtual clock waits.
    mApp->StepFrame();
    // Three ways out: the log-on state, a failed launch, or 20000 frames. The sleep applies only
    // in the Launch state, where the reply is awaited, so a server that stays silent costs at
    // least 20 seconds of real time before the test gives up; later states run at full speed.
    for (int frame = 0;
         frame < 20000 && !mApp->LaunchFailed() && GameEntry::Procedure->CurrProcedureState() != ProcedureState::LogOn;
         ++frame) {
        mApp->StepFrame();
        if (GameEntry::Procedure->CurrProcedureState() == ProcedureState::Launch)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Checked apart from the state below, so that a launch that failed can be told from one that
    // ran out of frames.
    EXPECT_FALSE(mApp->LaunchFailed());
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::LogOn);
    EXPECT_EQ(mApp->LoadedTables().size(), 9u);
    // The app's keep-alive connection closes before the server stops.
    mApp->Stop();
}

// Message is a part of the expected error, not the whole of it, so a case can pin down just the
// words that matter.
struct BadConfig {
    const char* Text;
    const char* Message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadConfig's namespace.
// Without it a case would be listed as raw bytes.
void PrintTo(const BadConfig& c, std::ostream* os)
{
    *os << c.Text;
}

class AppConfigErrors : public AppConfigTest, public ::testing::WithParamInterface<BadConfig> {};

TEST_P(AppConfigErrors, ABadConfigStopsTheStartWithWhatIsWrong)
{
    auto started = Start(GetParam().Text);
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find(GetParam().Message), std::string::npos) << started.error();
}

INSTANTIATE_TEST_SUITE_P(
    Files, AppConfigErrors,
    ::testing::Values(
        BadConfig{R"({"Http": {"WebAccountUrl": )", "is not JSON"},
        BadConfig{R"(["Http"])", "must hold an object of node names"},
        BadConfig{R"({"Htttp": {"WebAccountUrl": "x"}})", "the scene has no node Htttp"},
        BadConfig{R"({"Http": {"WebAcountUrl": "x"}})", "no component of Http has the field WebAcountUrl"},
        BadConfig{R"({"Http": "x"})", "Http must hold an object of fields"},
        BadConfig{R"({"Http": {"IsTest": "yes"}})", "Http.IsTest cannot take \"yes\""},
        BadConfig{R"({"UI": {"UIRootCanvas": {"ref": "UI"}}})", "UI.UIRootCanvas refers to scene objects"},
        // Values a setting cannot sensibly take name the setting and what it allows.
        BadConfig{R"({"Http": {"StallTimeoutSeconds": 0}})",
                  "Http.StallTimeoutSeconds cannot take 0: must be from 1 to 3600"},
        BadConfig{R"({"Http": {"ConnectTimeoutSeconds": -5}})",
                  "Http.ConnectTimeoutSeconds cannot take -5: must be from 1 to 300"},
        BadConfig{R"({"Http": {"RequestTimeoutSeconds": 99999999999}})",
                  "Http.RequestTimeoutSeconds cannot take 99999999999: must be from 1 to 3600"},
        BadConfig{R"({"Http": {"StallTimeoutSeconds": 2.5}})", "must be a whole number from 1 to 3600"},
        BadConfig{R"({"Http": {"MaxReplyBytes": 10}})", "Http.MaxReplyBytes cannot take 10: must be from 1024 to"},
        BadConfig{R"({"Bluetooth": {"Backend": "bluetooth"}})",
                  "Bluetooth.Backend cannot take \"bluetooth\": must be one of auto, sim, bluez"},
        BadConfig{R"({"Http": {"WebAccountUrl": "http://127.0.0.1:1\u0000/x"}})", "Http.WebAccountUrl cannot take"},
        BadConfig{R"({"Http": {"WebAccountUrl": "http://127.0.0.1:1\u0000/x"}})", "must not hold control characters"}));

// Builds the options by hand because Start writes the file it names, while this case needs a path
// where nothing exists.
TEST_F(AppConfigTest, AMissingConfigFileIsAnError)
{
    AppOptions options;
    options.DataDir = RP_BUILD_DATA;
    options.UserDir = mScratch / "user";
    options.ConfigFile = mScratch / "absent.json";
    mApp = std::make_unique<AppRunner>(options);
    auto started = mApp->Start();
    ASSERT_FALSE(started);
    EXPECT_NE(started.error().find("cannot read the config file"), std::string::npos) << started.error();
}

TEST_F(AppConfigTest, AConfigWithOneBadValueChangesNothing)
{
    ASSERT_TRUE(Start(""));
    const std::string before = Http()->WebAccountUrl;
    // The good address comes before the bad value, also in the sorted key order of nlohmann::json.
    // An apply that set values while still checking would have changed the address by the time it
    // met "long".
    const auto config =
        nlohmann::json::parse(R"({"Http": {"WebAccountUrl": "http://10.0.0.1:1"}, "UI": {"WebTipSeconds": "long"}})");
    auto applied = ApplyAppConfig(*mApp->EntryNode(), config, mApp->GetWorld().Registry());
    ASSERT_FALSE(applied);
    EXPECT_NE(applied.error().find("UI.WebTipSeconds"), std::string::npos) << applied.error();
    EXPECT_EQ(Http()->WebAccountUrl, before);

    // Paths reach nodes below the entry's children.
    auto nested = ApplyAppConfig(*mApp->EntryNode(),
                                 nlohmann::json::parse(R"({"UI/UIRoot": {"ReferenceResolution": [800, 1200]}})"),
                                 mApp->GetWorld().Registry());
    EXPECT_TRUE(nested) << nested.error();
}

} // namespace
} // namespace rp::test
