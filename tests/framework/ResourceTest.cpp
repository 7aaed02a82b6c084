/*
 * Checks how a category and a name become an asset path, and how assets are loaded from a scratch
 * data folder. DataDir writes the files, MakeScene builds a scene with a pool and the path
 * prefixes, and LoadAsset then delivers through a callback while the host steps frames. A failed
 * load also calls back, with a null pointer, so the tests record arrival separately from the
 * result. Loader routines come from the class object pool, which is why the scene needs a
 * PoolComponent.
 */
#include "FrameworkFixture.h"
#include "TestFiles.h"

#include "engine/Template.h"
#include "framework/FrameworkComponents.h"
#include "framework/PoolComponent.h"
#include "framework/ResourceComponent.h"

namespace rp::test {
namespace {

class ResourceTest : public FrameworkTest {
protected:
    // Reads the member mData, so it can be called once this fixture is constructed but not from
    // the base class constructor. Broken.json is cut off on purpose to make parsing fail; names in
    // requests carry no extension, while the files on disk do.
    std::filesystem::path DataDir() override
    {
        mData.Write("UI/Forms/UILogOnForm.json", R"({"name": "UILogOnForm", "children": [{"name": "BtnLogOn"}]})");
        mData.Write("UI/Items/UICourseItem.json", R"({"name": "UICourseItem"})");
        mData.Write("UI/Items/Broken.json", R"({"name": )");
        mData.Write("UI/Source/star.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 26, 10});
        mData.Write("Game/Animator/Prefab/expo.json", R"({"name": "expo"})");
        mData.Write("Notes/readme.txt", "plain text");
        return mData.Path();
    }

    // The prefixes end in a slash because the name is appended as it is, with no separator put
    // between. Sounds/ and Music/ have no files behind them: they serve the path test, which
    // touches no disk.
    ResourceComponent* MakeScene()
    {
        BindFrameworkProperties();
        RegisterFrameworkComponents(Host().GetWorld().Registry());
        auto scene = Template::Load(R"({"name": "GameEntry", "components": [{"type": "GameEntry"}],
            "children": [
              {"name": "Pool", "components": [{"type": "PoolComponent"}]},
              {"name": "Resource", "components": [{"type": "ResourceComponent", "fields": {
                "UIFormPath": "UI/Forms/", "UIItemPath": "UI/Items/", "UISourcePath": "UI/Source/",
                "GameTemplatePath": "Game/", "AudioEfPath": "Sounds/", "AudioBgPath": "Music/"}}]}]})");
        EXPECT_TRUE(scene) << scene.error();
        auto root = scene->Instantiate();
        EXPECT_TRUE(root) << root.error();
        Host().Step(0.02f);
        return GameEntry::Resource;
    }

    // Lives as long as the fixture, so the files are there for every frame a load may need.
    ScratchFolder mData;
};

TEST_F(ResourceTest, ThePathIsThePrefixFollowedByTheName)
{
    ResourceComponent* res = MakeScene();
    ASSERT_NE(res, nullptr);
    struct Case {
        ResourceCategory Category;
        std::string Name;
        std::string Expected;
    };
    // The name may itself contain folders, as in "Game/" plus "Animator/Prefab/expo". None and a
    // number outside the listed categories give an empty path rather than the bare name, and no
    // case adds an extension.
    const std::vector<Case> cases = {
        {ResourceCategory::UIForm, "UILogOnForm", "UI/Forms/UILogOnForm"},
        {ResourceCategory::UIItem, "UICourseItem", "UI/Items/UICourseItem"},
        {ResourceCategory::UISource, "star", "UI/Source/star"},
        {ResourceCategory::GameTemplate, "Animator/Prefab/expo", "Game/Animator/Prefab/expo"},
        {ResourceCategory::AudioEf, "click", "Sounds/click"},
        {ResourceCategory::AudioBg, "bg", "Music/bg"},
        {ResourceCategory::None, "UILogOnForm", ""},
        {static_cast<ResourceCategory>(42), "x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(res->AssetPath(c.Category, c.Name), c.Expected) << c.Name;
}

// Seven requests go out together, three of which succeed. An absent category, a missing file,
// broken JSON and a picture asked for as a template all end in null, so callers have one failure
// form to handle.
TEST_F(ResourceTest, LoadsDeliverTheAssetOrNullOnALaterFrame)
{
    ResourceComponent* res = MakeScene();
    ASSERT_NE(res, nullptr);
    struct Result {
        bool Done = false;
        std::string Name; // template name, or "null"
    };
    // Keyed by label, not by asset name, because "UILogOnForm" is requested under two categories
    // with different outcomes.
    std::map<std::string, Result> results;
    auto load = [&](ResourceCategory category, const std::string& name, const std::string& label) {
        // The label is captured by copy since the helper has returned by the time the callback
        // runs; results is captured by reference and outlives the stepped frames.
        res->LoadAsset<Template>(category, name, [&results, label](std::shared_ptr<Template> t) {
            results[label] = {true, t ? t->Name() : "null"};
        });
    };
    load(ResourceCategory::UIForm, "UILogOnForm", "form");
    load(ResourceCategory::UIItem, "UICourseItem", "item");
    load(ResourceCategory::GameTemplate, "Animator/Prefab/expo", "game");
    load(ResourceCategory::None, "UILogOnForm", "none");
    load(ResourceCategory::UIForm, "Missing", "missing");
    load(ResourceCategory::UIItem, "Broken", "broken");
    load(ResourceCategory::UISource, "star", "picture-as-template");
    EXPECT_TRUE(results.empty()) << "nothing arrives in the frame of the request";
    // Begins before the frames are stepped, because the parse error is logged while the load runs
    // and not when it is requested.
    Log::Capture capture;
    Host().StepFrames(3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "UI/Items/Broken.json")) << "a broken template names its file";
    const std::map<std::string, std::string> expected = {
        {"form", "UILogOnForm"},
        {"item", "UICourseItem"},
        {"game", "expo"},
        {"none", "null"},
        {"missing", "null"},
        {"broken", "null"},
        {"picture-as-template", "null"},
    };
    for (const auto& [label, name] : expected) {
        // operator[] adds a default entry with Done false for a label that did not arrive, so a
        // callback that did not run is told apart from one that delivered null.
        ASSERT_TRUE(results[label].Done) << label;
        EXPECT_EQ(results[label].Name, name) << label;
    }
}

TEST_F(ResourceTest, OtherAssetKindsAndTheLoaderGoesBackToThePool)
{
    ResourceComponent* res = MakeScene();
    ASSERT_NE(res, nullptr);
    // Held outside the callback so that the picture is still alive when it is checked after the
    // frames.
    std::shared_ptr<PictureBytes> picture;
    std::shared_ptr<TextAsset> text;
    bool pictureDone = false, textDone = false;
    res->LoadAsset<PictureBytes>(ResourceCategory::UISource, "star", [&](std::shared_ptr<PictureBytes> p) {
        picture = std::move(p);
        pictureDone = true;
    });
    res->LoadAsset<TextAsset>(ResourceCategory::GameTemplate, "../Notes/readme", [&](std::shared_ptr<TextAsset> t) {
        text = std::move(t);
        textDone = true;
    });
    Host().StepFrames(3);
    ASSERT_TRUE(pictureDone);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Path, "UI/Source/star.png");
    EXPECT_TRUE(textDone);
    EXPECT_EQ(text, nullptr) << "paths leaving the data folder are refused";
    // Both loads are under way at the same time, so they use two routines, and both are idle
    // afterwards, the one that delivered null included. One load after the other could have reused
    // a single routine.
    EXPECT_EQ(GameEntry::Pool->ClassObjectPool().IdleCount<ResourceLoaderRoutine>(), 2u);
}

} // namespace
} // namespace rp::test
