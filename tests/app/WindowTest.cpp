// The app in a window on SDL's offscreen video driver: SDL events reach the UI, the window's shape
// reaches the form scaler, F12 writes a picture of the window and closing it ends the run. The
// click, resize and picture tests run once more in a real X11 window on the test X server, their
// input sent to the server and read back through SDL's event queue.

#include "AppTestKit.h"
#include "XTestInput.h"

#include "app/AppRunner.h"
#include "catalogue/UIGameListForm.h"
#include "catalogue/UISongItem.h"
#include "engine/Node.h"
#include "engine/render/IRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/AutomationDriver.h"
#include "engine/ui/UIGeometry.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "platform/http/FakeHttpClient.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEventId.h"
#include "session/ProcedureComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace rp::test {
namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Build(HttpResponse{true, 0, "Couldn't connect to server", {}}); }

    void Build(HttpResponse reply)
    {
        Build([reply](const HttpRequest&) { return reply; }, reply.HasError);
    }
    void Build(std::function<HttpResponse(const HttpRequest&)> answer, bool launchFails)
    {
        if (mApp) mApp->Stop();
        ::setenv("SDL_VIDEODRIVER", mDriver.c_str(), 1);
        AppOptions options;
        options.Headless = false;
        options.HiddenWindowOk = true;
        options.DataDir = RP_BUILD_DATA;
        options.UserDir = mScratch / "user";
        mApp = std::make_unique<AppRunner>(options);
        auto started = mApp->Start();
        ASSERT_TRUE(started) << started.error();
        ASSERT_TRUE(mApp->HasWindow()) << mApp->WindowFallback();
        mApp->EntryNode()->Find("Http")->GetComponent<HttpComponent>()->SetClient(
            std::make_unique<FakeHttpClient>(std::move(answer)));
        mApp->StepFrames(5);
        ASSERT_EQ(mApp->LaunchFailed(), launchFails);
    }
    void TearDown() override
    {
        if (mApp) mApp->Stop();
    }

    bool OnX11() const { return mDriver == "x11"; }

    // A click as a person makes it: on X11 the pointer moves and presses on the X server, which
    // sends the events to the window.
    void Click(Vector2 at)
    {
        if (!OnX11()) {
            PushButton(SDL_MOUSEBUTTONDOWN, at);
            PushButton(SDL_MOUSEBUTTONUP, at);
            return;
        }
        int x = 0, y = 0;
        SDL_GetWindowPosition(Window(), &x, &y);
        mX.Click(x + static_cast<int>(at.x), y + static_cast<int>(at.y));
    }
    void Key(SDL_Keycode key, const char* x11Key)
    {
        if (!OnX11()) {
            PushKey(key);
            return;
        }
        mX.Key(x11Key);
    }
    // Frames until `done`; a real X server answers within a few frames of real time.
    bool FramesUntil(const std::function<bool()>& done, int frames = 400)
    {
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (done()) return true;
            if (OnX11()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    SDL_Window* Window() const { return static_cast<SdlRenderer*>(mApp->Renderer())->Window(); }

    void PushButton(Uint32 type, Vector2 at)
    {
        SDL_Event ev{};
        ev.type = type;
        ev.button.windowID = SDL_GetWindowID(Window());
        ev.button.which = 0;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = static_cast<Sint32>(at.x);
        ev.button.y = static_cast<Sint32>(at.y);
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
    void PushKey(SDL_Keycode key)
    {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event ev{};
            ev.type = type;
            ev.key.windowID = SDL_GetWindowID(Window());
            ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.key.keysym.sym = key;
            ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
            ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
        }
    }
    void PushText(const char* text)
    {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = SDL_GetWindowID(Window());
        std::strncpy(ev.text.text, text, sizeof ev.text.text - 1);
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
    void Frame()
    {
        mApp->PumpEvents();
        mApp->StepFrame();
    }
    // MIDI note-ons as the app hears them: "channel:note:velocity".
    void ListenForNotes()
    {
        GameEntry::Event->CommonEvent->AddEventListener(
            GameEventId::GameMidiEventNoteOn,
            CommonEvent::HandlerType(HandlerToken(this), [this](const EventUserData& d) {
                if (const BaseParams* p = d.Params())
                    mNotes.push_back(std::to_string(p->IntParam1) + ":" + std::to_string(p->IntParam2) + ":" +
                                     std::to_string(p->IntParam3));
            }));
    }
    std::vector<std::string> mNotes;

    std::string mDriver = "offscreen";
    XTestInput mX; // the test's own connection to the X server
    ScratchDir mScratch{"rp-app-window"};
    std::unique_ptr<AppRunner> mApp;
};

TEST_F(WindowTest, DrumKeysPlayMidiNotesOnceEachPress)
{
    ListenForNotes();
    PushKey(SDLK_f);
    PushKey(SDLK_k);
    // A held key repeats in SDL; a repeat is not another stroke.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.windowID = SDL_GetWindowID(Window());
    repeat.key.repeat = 1;
    repeat.key.keysym.sym = SDLK_k;
    SDL_PushEvent(&repeat);
    PushKey(SDLK_q);
    Frame();
    Frame();
    EXPECT_EQ(mNotes, (std::vector<std::string>{"9:36:100", "9:42:100"}));
}

TEST_F(WindowTest, TextTypedInTheWindowReachesOnlyAFocusedField)
{
    ASSERT_NO_FATAL_FAILURE(Build(HttpResponse{false, 200, {}, kInitReply}));
    // The form table comes with the preload.
    for (int i = 0; i < 600 && GameEntry::Procedure->CurrProcedureState() != ProcedureState::LogOn; ++i)
        mApp->StepFrame();
    ASSERT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::LogOn);
    GameEntry::UI->OpenDialogForm(DialogFormType::Bind, "");
    for (int i = 0; i < 60 && !GameEntry::UI->Manager().IsOpen(UIFormId::UIDialog); ++i) mApp->StepFrame();
    mApp->StepFrames(30);
    const char* field = "UIDialogForm/Panel/Body/InputContent";

    ListenForNotes();
    // Nothing focused: letters are drum keys and their text is not typed anywhere.
    PushKey(SDLK_j);
    PushText("j");
    Frame();
    Frame();
    EXPECT_EQ(mNotes, std::vector<std::string>{"9:38:100"});
    auto open = mApp->Driver()->Active(field);
    ASSERT_TRUE(open && *open) << (open ? "inactive" : open.error());
    auto before = mApp->Driver()->Text(field);
    ASSERT_TRUE(before.has_value()) << before.error();
    EXPECT_EQ(*before, "");

    auto at = mApp->Driver()->ScreenCenter(field);
    ASSERT_TRUE(at) << at.error();
    PushButton(SDL_MOUSEBUTTONDOWN, *at);
    PushButton(SDL_MOUSEBUTTONUP, *at);
    Frame();
    PushKey(SDLK_j);
    PushText("j");
    PushText("鼓");
    Frame();
    Frame();
    EXPECT_EQ(mApp->Driver()->Text(field).value_or("?"), "j鼓");
    // Typing plays nothing.
    EXPECT_EQ(mNotes.size(), 1u);
}

// The same window on each video driver: offscreen everywhere, X11 where the test X server runs.
class DriverWindowTest : public WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        mDriver = GetParam();
        if (OnX11()) {
            const char* display = std::getenv("RP_TEST_XDISPLAY");
            if (!display || !*display) GTEST_SKIP() << "no test X server (./dev.sh test starts Xvfb)";
            ::setenv("DISPLAY", display, 1);
            const std::string error = mX.Open(display);
            ASSERT_TRUE(error.empty()) << error;
        }
        WindowTest::SetUp();
        if (OnX11()) {
            ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
            // Mapped and drawn once before input is sent to it.
            mX.Sync();
            FramesUntil([] { return false; }, 20);
        }
    }
};

TEST_P(DriverWindowTest, AMouseClickInTheWindowPressesTheButtonUnderIt)
{
    auto exit = mApp->Driver()->ScreenCenter("UILaunchForm/BtnExit");
    ASSERT_TRUE(exit) << exit.error();
    // Somewhere else first: nothing happens.
    Click({10, 10});
    FramesUntil([] { return false; }, OnX11() ? 20 : 1);
    EXPECT_FALSE(mApp->QuitRequested());
    Click(*exit);
    EXPECT_TRUE(FramesUntil([this] { return mApp->QuitRequested(); }));
}

TEST_P(DriverWindowTest, F12WritesAPictureOfTheWindow)
{
    const auto file = mScratch / "user" / "screenshots" / "rhythmpad-1.png";
    Key(SDLK_F12, "F12");
    ASSERT_TRUE(FramesUntil([&] { return std::filesystem::exists(file); }));
    const Picture picture = ReadPng(file);
    EXPECT_EQ(picture.Width, mApp->Renderer()->OutputWidth());
    EXPECT_EQ(picture.Height, mApp->Renderer()->OutputHeight());
    EXPECT_GT(picture.DistinctColours(), 50u);
}

TEST_P(DriverWindowTest, TheWindowsShapeReachesTheFormScalerAndClosingEndsTheRun)
{
    SDL_SetWindowSize(Window(), 1280, 720);
    ASSERT_TRUE(FramesUntil([] { return GameEntry::UI->CurrScreen() == 1280.f / 720.f; }));
    Frame();
    EXPECT_FLOAT_EQ(GameEntry::UI->CurrScreen(), 1280.f / 720.f);
    // Wider than the design: the forms match the height.
    EXPECT_FLOAT_EQ(GameEntry::UI->UIRootCanvasScaler->MatchWidthOrHeight, 1.f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    mApp->RunWindow();
    EXPECT_TRUE(mApp->QuitRequested());
}

TEST_P(DriverWindowTest, AfterAResizeTheButtonIsWhereTheLayoutPutsItAndStillPresses)
{
    SDL_SetWindowSize(Window(), 1000, 900);
    ASSERT_TRUE(FramesUntil([] { return GameEntry::UI->CurrScreen() == 1000.f / 900.f; }));
    FramesUntil([] { return false; }, 5);
    EXPECT_EQ(mApp->Renderer()->OutputWidth(), 1000);
    EXPECT_EQ(mApp->Renderer()->OutputHeight(), 900);
    auto exit = mApp->Driver()->ScreenCenter("UILaunchForm/BtnExit");
    ASSERT_TRUE(exit) << exit.error();
    EXPECT_TRUE(exit->x > 0 && exit->x < 1000 && exit->y > 0 && exit->y < 900) << exit->x << "," << exit->y;
    Click(*exit);
    EXPECT_TRUE(FramesUntil([this] { return mApp->QuitRequested(); }));
}

// A web API reply whose value is `value`, as the server wraps it.
HttpResponse WebValue(const nlohmann::json& value)
{
    return HttpResponse{
        false, 200, {}, nlohmann::json{{"HasError", false}, {"ErrorCode", 0}, {"Value", value.dump()}}.dump()};
}

// The courses of the first level and three songs of its first course; the launch as usual.
HttpResponse CatalogueReplies(const HttpRequest& request)
{
    if (request.Url.find("/course/music/list") != std::string::npos) {
        nlohmann::json songs{{"size", 3}};
        for (int i = 0; i < 3; ++i)
            songs[std::to_string(i)] = {{"midiFileUrl", ""},  {"musicFileUrl", ""},
                                        {"musicId", 101 + i}, {"musicName", "曲" + std::to_string(i + 1)},
                                        {"sort", i + 1},      {"unlock", true},
                                        {"pass", false}};
        return WebValue(songs);
    }
    if (request.Url.find("/course/list") != std::string::npos)
        return WebValue({{"size", 1},
                         {"0",
                          {{"courseLevelId", 1},
                           {"courseName", "第一课"},
                           {"serialNumber", 1},
                           {"courseId", 1},
                           {"canPlay", true},
                           {"unlock", true}}}});
    return HttpResponse{false, 200, {}, kInitReply};
}

// The song carousel spans the window and opens on its first card, whole and in the middle, at a
// phone's shapes and in a landscape window; a resize keeps that card in the middle.
TEST_P(DriverWindowTest, TheSongCarouselShowsItsFirstCardWholeInTheMiddleAtEveryWindowShape)
{
    ASSERT_NO_FATAL_FAILURE(Build(CatalogueReplies, false));
    // The form table comes with the preload.
    ASSERT_TRUE(FramesUntil([] { return GameEntry::Procedure->CurrProcedureState() == ProcedureState::LogOn; }, 600));
    const std::pair<int, int> shapes[] = {{480, 800}, {1600, 900}, {720, 1280}};
    auto reshape = [&](int w, int h) {
        SDL_SetWindowSize(Window(), w, h);
        ASSERT_TRUE(FramesUntil([&] { return GameEntry::UI->CurrScreen() == float(w) / float(h); }));
        FramesUntil([] { return false; }, OnX11() ? 10 : 3);
        ASSERT_EQ(mApp->Renderer()->OutputWidth(), w);
    };
    ASSERT_NO_FATAL_FAILURE(reshape(shapes[0].first, shapes[0].second));
    BaseParams level;
    level.IntParam1 = 1;
    GameEntry::UI->OpenUIForm(UIFormId::UIGameList, &level);
    UIGameListForm* list = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        list = dynamic_cast<UIGameListForm*>(GameEntry::UI->Manager().GetOpenForm(UIFormId::UIGameList));
        return list && list->SongCards().size() == 3;
    }));
    // The form's slide-in is over.
    FramesUntil([] { return false; }, 60);
    for (auto [w, h] : shapes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ASSERT_NO_FATAL_FAILURE(reshape(w, h));
        const Rect view = UIGeometry::Of(list->songScrollRect->GetNode()).WorldBounds();
        EXPECT_NEAR(view.X, 0, 1.f);
        EXPECT_NEAR(view.XMax(), w, 1.f);
        const Rect first = UIGeometry::Of(list->SongCards().front()->GetNode()).WorldBounds();
        EXPECT_GE(first.X, view.X);
        EXPECT_LE(first.XMax(), view.XMax());
        EXPECT_NEAR(first.X + first.Width / 2, view.X + view.Width / 2, 1.5f);
        EXPECT_EQ(list->curCenterChildIndex, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverWindowTest, ::testing::Values("offscreen", "x11"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace rp::test
