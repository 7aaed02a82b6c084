/*
 * Pins down what GameEntry::Log and LogError write for a given message and arguments. Log resolves
 * escapes, fills placeholders and may wrap the text in a colour tag chosen by category, while
 * LogError neither unescapes nor wraps. Log::Capture collects the lines by level for comparison,
 * and the last test reads them back from a real file.
 */
#include "FrameworkFixture.h"
#include "TestFiles.h"

#include <fstream>
#include <sstream>

#include "framework/BaseParams.h"
#include "framework/LogCategory.h"

namespace rp::test {
namespace {

using LogTest = FrameworkTest;

TEST_F(LogTest, LogUnescapesFormatsAndWrapsByCategory)
{
    struct Case {
        LogCategory Category;
        std::string Message;
        std::vector<FormatArg> Args;
        std::string Expected;
    };
    // The doubled backslashes put a real backslash and letter in the message, so "a\\tb" reaches
    // Log as four characters and leaves as three. A category value with no colour, such as 7,
    // passes through unwrapped. 2.25 under F1 gives 2.3, a half rounded away from zero.
    const std::vector<Case> cases = {
        {LogCategory::NORMAL, "a\\tb", {}, "a\tb"},
        {LogCategory::PROCEDURE, "x", {}, "<color=#ffffff>x</color>"},
        {LogCategory::PROTO, "x", {}, "x"},
        {LogCategory::RESOURCE, "x", {}, "<color=#ace44a>x</color>"},
        {static_cast<LogCategory>(7), "x", {}, "x"},
        {LogCategory::NORMAL, "进入{0}: {1:F1}", {"Launch", 2.25}, "进入Launch: 2.3"},
        {LogCategory::PROCEDURE, "line\\n{0}", {5}, "<color=#ffffff>line\n5</color>"},
        // Without arguments nothing is formatted, so braces stay as written.
        {LogCategory::NORMAL, "{\"code\":1}", {}, "{\"code\":1}"},
        {LogCategory::NORMAL, "\\u4F60\\u597D", {}, "你好"},
    };
    for (const auto& c : cases) {
        // A new capture per row keeps the line count at exactly one.
        Log::Capture capture;
        GameEntry::Log(c.Category, c.Message, std::span<const FormatArg>(c.Args));
        auto lines = capture.Texts(LogLevel::Info);
        ASSERT_EQ(lines.size(), 1u) << c.Message;
        EXPECT_EQ(lines[0], c.Expected) << c.Message;
        EXPECT_EQ(capture.Count(LogLevel::Error), 0u) << c.Message;
    }
}

TEST_F(LogTest, VariadicFormsMatchTheListForms)
{
    Log::Capture capture;
    // Int, unsigned and float arguments mix freely, and 3.5 prints without padding zeros.
    GameEntry::Log(LogCategory::NORMAL, "{0}+{1}={2}", 1, 2u, 3.5f);
    GameEntry::LogError("item {0} 不存在", "UICourseItem");
    EXPECT_EQ(capture.Texts(LogLevel::Info), (std::vector<std::string>{"1+2=3.5"}));
    EXPECT_EQ(capture.Texts(LogLevel::Error), (std::vector<std::string>{"item UICourseItem 不存在"}));
}

TEST_F(LogTest, LogErrorFormatsOnlyWithArgumentsAndDoesNotUnescape)
{
    Log::Capture capture;
    GameEntry::LogError("物体为空");
    // With no arguments both the backslash sequence and {0} must survive as typed.
    GameEntry::LogError("a\\tb {0}");
    EXPECT_EQ(capture.Texts(LogLevel::Error), (std::vector<std::string>{"物体为空", "a\\tb {0}"}));
    EXPECT_EQ(capture.Count(LogLevel::Info), 0u);
}

TEST_F(LogTest, AMismatchedFormatIsReportedAndTheMessageWrittenUnformatted)
{
    Log::Capture capture;
    // One argument fills index 0 only, so {1} has no value. The raw text is still written at Info
    // level, and a separate Error line names the placeholder.
    GameEntry::Log(LogCategory::NORMAL, "x {1}", 1);
    EXPECT_EQ(capture.Texts(LogLevel::Info), (std::vector<std::string>{"x {1}"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "{1}"));
}

TEST_F(LogTest, BaseParamsTextsFormatAsTextOrEmpty)
{
    BaseParams p;
    // Only the first text is set; the unset second one formats as nothing between its brackets.
    p.SetString("张三");
    Log::Capture capture;
    GameEntry::Log(LogCategory::NORMAL, "[{0}][{1}]", p.StringParam1, p.StringParam2);
    EXPECT_EQ(capture.Texts(LogLevel::Info), (std::vector<std::string>{"[张三][]"}));
}

TEST_F(LogTest, LinesReachTheLogFileInTheDataFolder)
{
    ScratchFolder folder;
    const auto file = folder.Path() / "logs" / "rhythmpad.log";
    ASSERT_TRUE(Log::OpenFile(file));
    GameEntry::Log(LogCategory::PROCEDURE, "进入{0}", "Preload");
    GameEntry::Log(LogCategory::RESOURCE, "a\\tb");
    GameEntry::LogError("item {0} 不存在", "UISongItem");
    // Closing comes before reading so that buffered lines are on disk. The checks below use find,
    // so whatever the log adds around a message does not matter.
    Log::CloseFile();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string written = text.str();
    EXPECT_NE(written.find("<color=#ffffff>进入Preload</color>"), std::string::npos) << written;
    EXPECT_NE(written.find("<color=#ace44a>a\tb</color>"), std::string::npos) << "escapes are resolved";
    EXPECT_NE(written.find("item UISongItem 不存在"), std::string::npos) << written;
}

} // namespace
} // namespace rp::test
