// Every template the app ships names only component types and fields the app registers, so a
// typo in a template is a failing test here rather than a log line when the form first opens.

#include "app/AppComposition.h"
#include "engine/ComponentRegistry.h"
#include "framework/Services.h"
#include "engine/Template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

namespace rp {
namespace {

namespace fs = std::filesystem;

// Checks the JSON templates in the source content folder without opening a form. One part
// registers the app's components and lets Template::Check compare each file with the registry, and
// broken samples show that the check does refuse. The other walks the raw JSON, works out each
// node's size from its parent's, and compares sliced images with the height their SVG sprite
// needs.
const fs::path kContent = fs::path(RP_TEST_DATA) / ".." / ".." / "content";

// A missing folder gives an empty list rather than an exception, so the tests on the ui folder
// assert that something was found. Sorting makes the order of failures the same on every run.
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
    // Declared before the registry and so destroyed after it, since registration is handed both.
    Services mServices;
    ComponentRegistry mRegistry;
};

// A round-ended sliced sprite (a pill) drawn shorter than its own height loses the middle of its
// caps, and the ends come out pointed: every such image is at least its sprite's height, scaled by
// its PixelsPerUnitMultiplier. Sizes follow the anchors from a 720 x 1280 form.
float PillHeight(const fs::path& svg)
{
    // Many images share a sprite, so each SVG is read and searched once. A result of 0, meaning
    // not a pill, is remembered too.
    static std::map<fs::path, float> known;
    if (auto it = known.find(svg); it != known.end()) return it->second;
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::smatch rect, ry, h;
    float height = 0;
    // Only the first rect in the file is judged.
    if (std::regex_search(s, rect, std::regex(R"re(<rect[^>]*>)re"))) {
        const std::string r = rect.str();
        // A pill is a rect whose corner radius is half its height, within one unit: rx 20 on
        // height 40 passes with 40 >= 39, rx 12 fails with 24. ry holds the rx attribute, and h is
        // then reused for the height of the whole svg, which is the value returned.
        if (std::regex_search(r, ry, std::regex(R"re(\brx="([0-9.]+)")re")) &&
            std::regex_search(r, h, std::regex(R"re(\bheight="([0-9.]+)")re")) &&
            2 * std::stof(ry[1].str()) >= std::stof(h[1].str()) - 1 &&
            std::regex_search(s, h, std::regex(R"re(<svg[^>]*\bheight="([0-9.]+)")re")))
            height = std::stof(h[1].str());
    }
    return known[svg] = height;
}

// Walks the tree depth first and collects faults instead of failing at once, so one run lists
// every image that is too short.
void CheckPills(const nlohmann::json& node, float parentW, float parentH, const std::string& path,
                std::vector<std::string>& faults)
{
    const std::string here = path + "/" + node.value("name", std::string("?"));
    const nlohmann::json rect = node.value("rect", nlohmann::json::object());
    // A key left out of the rect takes the default given here: anchors in the parent's centre and
    // a size of 100 x 100.
    auto pair = [&](const char* key, float a, float b) {
        const nlohmann::json v = rect.value(key, nlohmann::json::array({a, b}));
        return std::pair<float, float>{v.at(0).get<float>(), v.at(1).get<float>()};
    };
    const auto [minX, minY] = pair("anchorMin", 0.5f, 0.5f);
    const auto [maxX, maxY] = pair("anchorMax", 0.5f, 0.5f);
    const auto [dw, dh] = pair("sizeDelta", 100.f, 100.f);
    // Anchors 0 to 1 with a delta of -40 in a parent 720 wide give 680; with equal anchors the
    // delta is the size itself.
    const float w = parentW * (maxX - minX) + dw, h = parentH * (maxY - minY) + dh;
    for (const auto& c : node.value("components", nlohmann::json::array())) {
        const nlohmann::json f = c.value("fields", nlohmann::json::object());
        if (c.value("type", "") != "Image" || f.value("Type", "") != "Sliced" || !f.contains("Sprite")) continue;
        const float native = PillHeight(kContent / f["Sprite"].get<std::string>());
        const float ppu = f.value("PixelsPerUnitMultiplier", 1.f);
        // A 60-high sprite at multiplier 2 needs 30: a height of 30 gives 60 and passes, 29 gives
        // 58 and is a fault. The half unit absorbs rounding.
        if (native > 0 && h * ppu < native - 0.5f)
            faults.push_back(here + ": " + std::to_string(int(h)) + " tall, its pill needs " +
                             std::to_string(int(native / ppu)));
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) CheckPills(child, w, h, here, faults);
}

TEST(TemplatePills, EveryPillIsDrawnAtLeastAsTallAsItsCaps)
{
    const auto files = TemplatesUnder(kContent / "ui");
    ASSERT_FALSE(files.empty());
    // Guards the detection itself: if the patterns stopped matching, every height would be 0 and
    // no image could fail. The panel shows that an ordinary sprite is not taken for a pill.
    ASSERT_GT(PillHeight(kContent / "ui/sprites/pill_outline.svg"), 0) << "the pill sprite is not recognised";
    EXPECT_EQ(PillHeight(kContent / "ui/sprites/panel.svg"), 0);
    std::vector<std::string> faults;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        CheckPills(nlohmann::json::parse(in), 720, 1280, file.filename().string(), faults);
    }
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

TEST_F(TemplatesTest, EveryShippedTemplateNamesKnownComponentsAndFields)
{
    const auto files = TemplatesUnder(kContent / "ui");
    ASSERT_FALSE(files.empty()) << "no templates under " << (kContent / "ui");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        auto tmpl = Template::LoadFile(file);
        // A file that does not load ends the test, as there is nothing to check; a failed check
        // below is recorded and the loop goes on.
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
    // The first case misspells a field of a known component; the second puts the unknown type on a
    // child, so the check must go below the root.
    const Case cases[] = {
        {R"({"name":"UITipForm","components":[{"type":"UITipForm","fields":{"txtContnet":"x"}}]})",
         "unknown field 'txtContnet'"},
        {R"({"name":"Root","children":[{"name":"Panel","components":[{"type":"UITipFrom"}]}]})",
         "unknown component type 'UITipFrom'"},
    };
    for (const Case& c : cases) {
        auto tmpl = Template::Load(c.Json, "forms/Broken.json");
        // Loading must succeed although the names are wrong: they are refused by Check, which has
        // the registry.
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
