// Every template the app ships names only component types and fields the app registers, so a
// typo in a template is a failing test here rather than a log line when the form first opens.

#include "app/AppComposition.h"
#include "engine/ComponentRegistry.h"
#include "framework/Services.h"
#include "engine/Template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace rp {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(RP_TEST_DATA) / ".." / ".." / "content";

std::vector<fs::path> TemplatesUnder(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class TemplatesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAppComponents(mRegistry, mServices); }
    Services mServices;
    ComponentRegistry mRegistry;
};

TEST_F(TemplatesTest, EveryShippedTemplateNamesKnownComponentsAndFields)
{
    const auto files = TemplatesUnder(kContent / "ui");
    ASSERT_FALSE(files.empty()) << "no templates under " << (kContent / "ui");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        auto tmpl = Template::LoadFile(file);
        ASSERT_TRUE(tmpl) << tmpl.error();
        auto checked = tmpl->Check(mRegistry);
        EXPECT_TRUE(checked) << checked.error();
    }
}

TEST_F(TemplatesTest, EveryShippedSceneNamesKnownComponentsAndFields)
{
    for (const fs::path& file : TemplatesUnder(kContent / "scenes")) {
        SCOPED_TRACE(file.string());
        auto tmpl = Template::LoadFile(file);
        ASSERT_TRUE(tmpl) << tmpl.error();
        auto checked = tmpl->Check(mRegistry);
        EXPECT_TRUE(checked) << checked.error();
    }
}

// The check itself: a misspelt field and an unknown component are refused with the file, the
// node and the name.
TEST_F(TemplatesTest, AMisspeltFieldOrComponentIsRefusedWithFileAndNode)
{
    struct Case {
        const char* Json;
        const char* Expected;
    };
    const Case cases[] = {
        {R"({"name":"UITipForm","components":[{"type":"UITipForm","fields":{"txtContnet":"x"}}]})",
         "unknown field 'txtContnet'"},
        {R"({"name":"Root","children":[{"name":"Panel","components":[{"type":"UITipFrom"}]}]})",
         "unknown component type 'UITipFrom'"},
    };
    for (const Case& c : cases) {
        auto tmpl = Template::Load(c.Json, "forms/Broken.json");
        ASSERT_TRUE(tmpl) << tmpl.error();
        auto checked = tmpl->Check(mRegistry);
        ASSERT_FALSE(checked) << c.Json;
        EXPECT_NE(checked.error().find("forms/Broken.json"), std::string::npos) << checked.error();
        EXPECT_NE(checked.error().find("node '"), std::string::npos) << checked.error();
        EXPECT_NE(checked.error().find(c.Expected), std::string::npos) << checked.error();
    }
}

} // namespace
} // namespace rp
