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
#include "ui/UIComponent.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace rp::test {
namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        mApp->EntryNode()->Find("Http")->GetComponent<HttpComponent>()->SetClient(std::make_unique<FakeHttpClient>(
            [](const HttpRequest&) { return HttpResponse{true, 0, "Couldn't connect to server", {}}; }));
        mApp->StepFrames(5);
        ASSERT_TRUE(mApp->LaunchFailed());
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
    void Frame()
    {
        mApp->PumpEvents();
        mApp->StepFrame();
    }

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

} // namespace
} // namespace rp::test
