/*
 * Builds and takes down the headless UI world in which the form tests run. Build copies the built
 * data into a scratch folder, creates host, UI system and driver, registers the component types,
 * instantiates a scene tree and waits until the data tables have loaded; types must be registered
 * before the tree that names them is instantiated. It begins with TearDown, so a test may call it
 * again for a fresh world. The Write helpers put templates into the scratch folder, which Build
 * empties, so they are called after it and before the form is first opened. A log capture shared
 * by these functions lives from Build to TearDown.
 */
#include "FormFixture.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/FrameworkComponents.h"
#include "framework/GameEntry.h"
#include "framework/SysEventId.h"
#include "network/HttpComponent.h"
#include "network/NetworkComponents.h"
#include "session/DataComponent.h"
#include "session/SessionComponents.h"
#include "tables/DataTableComponent.h"
#include "tables/TablesComponents.h"
#include "ui/UIFormFields.h"
#include "ui/UiComponents.h"

#include <fstream>
#include <unistd.h>

namespace rp::test {

namespace {

// The refs are paths from the root node, the Group paths start below the UI node. Base orders lie
// 300 apart and forms ten apart, so group 1 starts with 110 and could stack 30 forms before it
// reached group 2's base of 400.
constexpr const char* kScene = R"json({
  "name": "GameEntry",
  "components": [{"type": "GameEntry"}],
  "children": [
    {"name": "Data", "components": [{"type": "DataComponent", "fields": {"ChannelId": 1, "InnerVersion": 1}}]},
    {"name": "DataTable", "components": [{"type": "DataTableComponent", "fields": {"LocalFilePath": "DataTables"}}]},
    {"name": "Event", "components": [{"type": "EventComponent"}]},
    {"name": "Http", "components": [{"type": "HttpComponent", "fields": {"WebAccountUrl": "http://127.0.0.1:9"}}]},
    {"name": "Pool", "components": [{"type": "PoolComponent"}]},
    {"name": "Resource", "components": [{"type": "ResourceComponent", "fields": {
      "UIFormPath": "ui/forms/", "UIItemPath": "ui/items/", "UISourcePath": "ui/sprites/"}}]},
    {"name": "Time", "components": [{"type": "TimeComponent"}]},
    {"name": "UI",
     "components": [{"type": "UIComponent", "fields": {
       "UIRootCanvas": {"ref": "UI/UIRoot"}, "UIRootCanvasScaler": {"ref": "UI/UIRoot"},
       "UIGroups": [{"Id": 1, "BaseOrder": 100, "Group": "UIRoot/Screens"},
                    {"Id": 2, "BaseOrder": 400, "Group": "UIRoot/Popups"},
                    {"Id": 3, "BaseOrder": 700, "Group": "UIRoot/Tips"}]}}],
     "children": [
       {"name": "UIRoot", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "fields": {"ReferenceResolution": [720, 1280]}}],
        "children": [
          {"name": "Screens", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"name": "Popups", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"name": "Tips", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]}]}
  ]
})json";

// Returns a reference to the pointer, so Build and TearDown can replace it. It is null while no
// world is built.
Log::Capture*& Capture()
{
    static Log::Capture* capture = nullptr;
    return capture;
}

} // namespace

// Creates missing folders and overwrites an existing file, so a test can also replace a template
// that came with the copied data.
void FormFixture::WriteFile(const std::string& rel, const std::string& text)
{
    const auto path = mData / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Names and style go into the JSON as they are, without escaping, so they must not contain quotes
// or backslashes.
void FormFixture::WriteRecordingForm(const std::string& name, const std::string& showStyle,
                                     const std::vector<std::string>& buttons, float duration)
{
    std::string children;
    float y = 400;
    for (const auto& b : buttons) {
        if (!children.empty()) children += ",";
        children += R"({"name": ")" + b + R"(", "rect": {"anchoredPosition": [0, )" + std::to_string(y) +
                    R"(], "sizeDelta": [240, 96]}, "components": [{"type": "Image"}, {"type": "Button"}]})";
        // Buttons 96 high at steps of 160 never overlap, so a click meets just one. Three buttons
        // lie at 400, 240 and 80.
        y -= 160;
    }
    WriteFile("ui/forms/" + name + ".json",
              R"({"name": ")" + name + R"(", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                  "components": [{"type": "Canvas"}, {"type": "RecordingForm", "fields": {"UIShowStyle": ")" +
                  showStyle + R"(", "Duration": )" + std::to_string(duration) + R"(}}],
                  "children": [)" +
                  children + "]}");
}

void FormFixture::Build(bool withRenderer, int w, int h, bool mainSceneUi)
{
    TearDown();
    // Comes before the world is made, so errors logged while it is built are caught too.
    Capture() = new Log::Capture();
    // The process id keeps test processes that run side by side out of each other's folders.
    mData =
        std::filesystem::path(::testing::TempDir()) /
        ("rp-ui-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(mData);
    std::filesystem::create_directories(mData);
    const std::filesystem::path built = RP_BUILD_DATA;
    for (const char* folder : {"DataTables", "ui", "scenes"})
        std::filesystem::copy(built / folder, mData / folder, std::filesystem::copy_options::recursive);

    if (withRenderer) {
        auto r = SdlRenderer::CreateOffscreen(w, h);
        ASSERT_TRUE(r) << r.error();
        mRenderer = std::move(*r);
    }
    mHost = std::make_unique<HeadlessHost>(mData);
    World& world = mHost->GetWorld();
    mUi = std::make_unique<UISystem>(world, mRenderer.get());
    // Without a renderer there is no output to take a size from, so the size is set by hand.
    if (!withRenderer) mUi->SetOutputSize(w, h);
    mUi->RenderEachFrame = false;
    mDriver = std::make_unique<AutomationDriver>(*mHost, *mUi);

    ComponentRegistry& registry = world.Registry();
    RegisterFrameworkComponents(registry);
    RegisterTablesComponents(registry);
    RegisterSessionComponents(registry);
    RegisterNetworkComponents(registry);
    RegisterUiComponents(registry);
    // The templates from WriteRecordingForm name this type, which only the tests know.
    registry.Register<RecordingForm>("RecordingForm", UIFormFields<RecordingForm>());

    BindFrameworkProperties();
    GameEntry::BindProperty(GameEntry::Data);
    GameEntry::BindProperty(GameEntry::DataTable);
    GameEntry::BindProperty(GameEntry::Http);
    GameEntry::BindProperty(GameEntry::UI);

    nlohmann::json tree = nlohmann::json::parse(kScene);
    // Swaps only the UI node for the main scene's; the other components stay the fixture's own.
    if (mainSceneUi) {
        auto main = mHost->GetWorld().Assets().ReadText("scenes/Main.json");
        ASSERT_TRUE(main);
        const nlohmann::json mainTree = nlohmann::json::parse(*main);
        for (const auto& child : mainTree.at("children"))
            if (child.value("name", "") == "UI")
                for (auto& mine : tree["children"])
                    if (mine.value("name", "") == "UI") mine = child;
    }
    auto scene = Template::FromJson(tree, "ui-test-scene");
    ASSERT_TRUE(scene) << scene.error();
    auto entry = scene->Instantiate();
    ASSERT_TRUE(entry) << entry.error();
    mEntry = *entry;

    // Lets the components start, after which the UI and Event entries must be set.
    Frames(1);
    ASSERT_NE(GameEntry::UI, nullptr);
    ASSERT_NE(GameEntry::Event, nullptr);
    mTablesLoaded = 0;
    // Listens before the loading starts, so no table's completion can be missed.
    GameEntry::Event->CommonEvent->AddEventListener(
        SysEventId::LoadOneDataTabelComplete,
        CommonEvent::HandlerType(HandlerToken(this), [this](const EventUserData&) { ++mTablesLoaded; }));
    GameEntry::DataTable->LoadDataTableAsync();
    ASSERT_TRUE(mHost->RunUntil([this] { return mTablesLoaded >= 9; }, 5.f));
    // The handler passed here is empty: the listener is recognised by its token, not by its
    // function.
    GameEntry::Event->CommonEvent->RemoveEventListener(
        SysEventId::LoadOneDataTabelComplete,
        CommonEvent::HandlerType(HandlerToken(this), [](const EventUserData&) {}));
}

// Returns false when the time runs out. A form that was just loaded has not yet run its open hook,
// so callers step a frame before they read its content.
bool FormFixture::WaitOpen(int32_t formId)
{
    return mHost->RunUntil([&] { return UI().Manager().IsOpen(formId); }, 2.f);
}

std::vector<std::string> FormFixture::Errors() const
{
    return Capture() ? Capture()->Texts(LogLevel::Error) : std::vector<std::string>{};
}

void FormFixture::ClearLog()
{
    if (Capture()) Capture()->Clear();
}

// Also runs at the start of Build, when everything may still be null. The driver goes first
// because it refers to host and UI system, the UI system goes before the host that owns its world,
// and the renderer follows because the UI system was given a plain pointer to it. The services are
// renewed only after the components are gone, and the log capture outlasts the shutdown.
void FormFixture::TearDown()
{
    mDriver.reset();
    if (mHost) mHost->GetWorld().Shutdown();
    mUi.reset();
    mHost.reset();
    mRenderer.reset();
    mEntry = nullptr;
    mServices.Renew();
    delete Capture();
    Capture() = nullptr;
    if (!mData.empty()) std::filesystem::remove_all(mData);
}

} // namespace rp::test
