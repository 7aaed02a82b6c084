/*
 * Loads and unloads scenes from JSON files in a scratch folder and checks in which frame their
 * nodes appear and go away. The fixture writes the files, points a headless host at the folder and
 * registers a probe component whose hooks log node and frame to a shared journal. Requests go to
 * the scene manager from the test or from a routine and finish as the host steps. A table of bad
 * scenes checks that a failed load leaves no node and logs a useful error.
 */
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Recorder.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// Probes are created by type name from the scene file, so they are not handed a journal and reach
// it through this pointer.
Journal* gSceneJournal = nullptr;

struct SceneProbe : Component {
    void Awake() override
    {
        gSceneJournal->push_back(GetNode()->Name + ".Awake@" + std::to_string(Time::frameCount()));
    }
    void OnDestroy() override
    {
        gSceneJournal->push_back(GetNode()->Name + ".OnDestroy@" + std::to_string(Time::frameCount()));
    }
};

struct Scenes : ::testing::Test {
    Journal J;
    ScratchDir Scratch{"rp-scenes"};
    fs::path Dir = Scratch.Path();
    std::unique_ptr<HeadlessHost> Host;
    Scenes()
    {
        gSceneJournal = &J;
        fs::create_directories(Dir / "scenes");
        Write("scenes/Level.json", R"({"name": "Level", "components": [{"type": "SceneProbe"}],
                                       "children": [{"name": "Player", "components": [{"type": "SceneProbe"}]}]})");
        Write("scenes/Broken.json", "{\"name\": \"Broken\",\n \"children\": [}");
        Write("scenes/Unknown.json", R"({"name": "Unknown", "components": [{"type": "NoSuchThing"}]})");
        Host = std::make_unique<HeadlessHost>(Dir);
        Host->GetWorld().Registry().Register<SceneProbe>("SceneProbe");
    }
    ~Scenes() override
    {
        // The host goes first: tearing it down can run OnDestroy on probes, which write through
        // gSceneJournal without a null check.
        Host.reset();
        gSceneJournal = nullptr;
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // scene is loaded from it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(Dir / rel) << text; }
    SceneManager& S() { return Host->GetWorld().Scenes(); }
};

TEST_F(Scenes, LoadsOnTheNextFrameBesideWhatIsThere)
{
    Node* app = Node::Create("App");
    auto op = S().LoadSceneAsync("Level");
    EXPECT_FALSE(op.IsDone());
    EXPECT_FALSE(S().IsLoaded("Level"));
    Host->Step(0.1f);
    ASSERT_TRUE(op.IsDone());
    Node* level = op.Result().Get();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(S().GetScene("Level"), level);
    EXPECT_EQ(Host->GetWorld().Roots(), (std::vector<Node*>{app, level}));
    EXPECT_EQ(Join(J), "Level.Awake@1 Player.Awake@1");
    EXPECT_EQ(S().LoadedScenes(), (std::vector<std::string>{"Level"}));

    auto again = S().LoadSceneAsync("Level");
    Host->Step(0.1f);
    EXPECT_EQ(again.Result().Get(), level) << "a loaded scene is not loaded twice";
    EXPECT_EQ(Host->GetWorld().Roots().size(), 2u);
}

TEST_F(Scenes, UnloadDestroysAtTheEndOfTheFrameAndCompletesOnTheNext)
{
    Ref<Node> level = S().LoadScene("Level");
    ASSERT_TRUE(level);
    J.clear();
    // Unloading has two stages: the scene stops counting as loaded at once, while its nodes live
    // until the frame is stepped.
    auto op = S().UnloadSceneAsync("Level");
    EXPECT_FALSE(S().IsLoaded("Level"));
    EXPECT_TRUE(level) << "still there during this frame";
    EXPECT_FALSE(op.IsDone());
    Host->Step(0.1f);
    EXPECT_FALSE(level);
    ASSERT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Result());
    EXPECT_EQ(Join(J), "Level.OnDestroy@1 Player.OnDestroy@1");

    Log::Capture cap;
    auto none = S().UnloadSceneAsync("Level");
    Host->StepFrames(2);
    EXPECT_FALSE(none.Result());
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "'Level' is not loaded"));
}

Routine PlayLevel(SceneManager& scenes, std::vector<std::string>& out)
{
    // Each await costs one frame here: asked in frame 0, loaded in 1, unloaded in 2 and refused in
    // 3. A missing scene gives an empty Ref and no exception, so the routine runs on.
    Ref<Node> level = co_await scenes.LoadSceneAsync("Level");
    out.push_back((level ? level->Name : std::string("null")) + "@" + std::to_string(Time::frameCount()));
    bool gone = co_await scenes.UnloadSceneAsync("Level");
    out.push_back(std::string(gone ? "unloaded" : "not") + "@" + std::to_string(Time::frameCount()));
    Ref<Node> missing = co_await scenes.LoadSceneAsync("Nowhere");
    out.push_back((missing ? "found" : std::string("null")) + "@" + std::to_string(Time::frameCount()));
}

TEST_F(Scenes, ARoutineWaitsForLoadsAndUnloads)
{
    std::vector<std::string> out;
    Log::Capture cap;
    Host->GetWorld().StartRoutine(PlayLevel(S(), out));
    Host->StepFrames(5);
    EXPECT_EQ(out, (std::vector<std::string>{"Level@1", "unloaded@2", "null@3"}));
}

struct BadScene {
    // Also used as the test's name suffix, where GoogleTest accepts letters, digits and
    // underscores.
    const char* Name;
    std::vector<std::string> Expected;
};

class SceneErrors : public Scenes, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneErrors, NullAndAClearError)
{
    Log::Capture cap;
    auto op = S().LoadSceneAsync(GetParam().Name);
    Host->Step(0.1f);
    ASSERT_TRUE(op.IsDone());
    EXPECT_FALSE(op.Result());
    EXPECT_FALSE(S().IsLoaded(GetParam().Name));
    EXPECT_TRUE(Host->GetWorld().Roots().empty());
    auto errors = cap.Texts(LogLevel::Error);
    // An ASSERT because back() below needs at least one entry.
    ASSERT_FALSE(errors.empty());
    for (auto& part : GetParam().Expected)
        EXPECT_NE(errors.back().find(part), std::string::npos) << "'" << part << "' not in: " << errors.back();
}

// The texts of a row must be found together in the last logged error: which scene, which file and
// why. Component numbers in it start at 1.
const BadScene kBad[] = {
    {"Missing", {"scene 'Missing'", "scenes/Missing.json", "does not exist"}},
    {"Broken", {"scene 'Broken'", "scenes/Broken.json:2:", "invalid JSON"}},
    {"Unknown",
     {"scene 'Unknown'", "scenes/Unknown.json", "node 'Unknown', component #1",
      "unknown component type 'NoSuchThing'"}},
};

INSTANTIATE_TEST_SUITE_P(Engine, SceneErrors, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace rp::test
