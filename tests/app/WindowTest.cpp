// The app in a window on SDL's offscreen video driver: SDL events reach the UI, the window's shape
// reaches the form scaler, F12 writes a picture of the window and closing it ends the run.

#include "AppTestKit.h"

#include "app/AppRunner.h"
#include "engine/Node.h"
#include "engine/render/IRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/AutomationDriver.h"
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

#include <cstring>

#include <SDL.h>

#include <gtest/gtest.h>

namespace rp::test {
namespace {

const char* kInitReply =
    R"({"HasError":false,"ErrorCode":0,"Value":"{\"InnerVersion\":\"7\",\"ServerTime\":\"1800000000\",\"SourceUrl\":\"http://127.0.0.1:9/assets/\",\"TDAppId\":\"\",\"IsOpenTD\":\"0\",\"PayServerNo\":\"0\"}"})";

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { Build(HttpResponse{true, 0, "Couldn't connect to server", {}}); }

    void Build(HttpResponse reply)
    {
        if (mApp)
            mApp->Stop();
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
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
            std::make_unique<FakeHttpClient>([reply](const HttpRequest&) { return reply; }));
        mApp->StepFrames(5);
        ASSERT_EQ(mApp->LaunchFailed(), reply.HasError);
    }
    void TearDown() override
    {
        if (mApp)
            mApp->Stop();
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
            GameEventId::GameMidiEventNoteOn, CommonEvent::HandlerType(HandlerToken(this), [this](const EventUserData& d) {
                if (const BaseParams* p = d.Params())
                    mNotes.push_back(std::to_string(p->IntParam1) + ":" + std::to_string(p->IntParam2) + ":" +
                                     std::to_string(p->IntParam3));
            }));
    }
    std::vector<std::string> mNotes;

    ScratchDir mScratch{"rp-app-window"};
    std::unique_ptr<AppRunner> mApp;
};

TEST_F(WindowTest, AMouseClickInTheWindowPressesTheButtonUnderIt)
{
    auto exit = mApp->Driver()->ScreenCenter("UILaunchForm/BtnExit");
    ASSERT_TRUE(exit) << exit.error();
    // Somewhere else first: nothing happens.
    PushButton(SDL_MOUSEBUTTONDOWN, {10, 10});
    PushButton(SDL_MOUSEBUTTONUP, {10, 10});
    Frame();
    EXPECT_FALSE(mApp->QuitRequested());
    PushButton(SDL_MOUSEBUTTONDOWN, *exit);
    PushButton(SDL_MOUSEBUTTONUP, *exit);
    Frame();
    EXPECT_TRUE(mApp->QuitRequested());
}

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

TEST_F(WindowTest, F12WritesAPictureOfTheWindow)
{
    PushKey(SDLK_F12);
    Frame();
    const Picture picture = ReadPng(mScratch / "user" / "screenshots" / "rhythmpad-1.png");
    EXPECT_EQ(picture.Width, mApp->Renderer()->OutputWidth());
    EXPECT_EQ(picture.Height, mApp->Renderer()->OutputHeight());
    EXPECT_GT(picture.DistinctColours(), 50u);
}

TEST_F(WindowTest, TheWindowsShapeReachesTheFormScalerAndClosingEndsTheRun)
{
    SDL_SetWindowSize(Window(), 1280, 720);
    Frame();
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

TEST_F(WindowTest, TextTypedInTheWindowReachesOnlyAFocusedField)
{
    ASSERT_NO_FATAL_FAILURE(Build(HttpResponse{false, 200, {}, kInitReply}));
    // The form table comes with the preload.
    for (int i = 0; i < 600 && GameEntry::Procedure->CurrProcedureState() != ProcedureState::LogOn; ++i)
        mApp->StepFrame();
    ASSERT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::LogOn);
    GameEntry::UI->OpenDialogForm(DialogFormType::Bind, "");
    for (int i = 0; i < 60 && !GameEntry::UI->Manager().IsOpen(UIFormId::UIDialog); ++i)
        mApp->StepFrame();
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

} // namespace
} // namespace rp::test
