#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/SdlInput.h"
#include "UiTestKit.h"

namespace rp {
namespace {

TEST(SdlInput, TranslatesPointerKeyAndTextEvents)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    auto down = TranslateSdlEvent(e, 720, 1280);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->Kind, InputEvent::Type::PointerDown);
    EXPECT_EQ(down->PointerId, InputEvent::MousePointer);
    EXPECT_EQ(down->Position, Vector2(100, 200));

    // High-DPI: window coordinates scaled to output pixels.
    auto scaled = TranslateSdlEvent(e, 1440, 2560, 2.f, 2.f);
    EXPECT_EQ(scaled->Position, Vector2(200, 400));

    // Mouse events SDL makes up from touches are dropped: the finger events carry them.
    e.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(TranslateSdlEvent(e, 720, 1280));
    e.button.which = 0;
    e.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(TranslateSdlEvent(e, 720, 1280));

    SDL_Event f{};
    f.type = SDL_FINGERUP;
    f.tfinger.fingerId = 3;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    auto up = TranslateSdlEvent(f, 720, 1280);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->Kind, InputEvent::Type::PointerUp);
    EXPECT_EQ(up->PointerId, 3);
    EXPECT_EQ(up->Position, Vector2(360, 320));

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_a;
    k.key.keysym.mod = KMOD_LCTRL;
    auto key = TranslateSdlEvent(k, 720, 1280);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->Key, UIKey::A);
    EXPECT_TRUE(HasMod(key->Mods, KeyMods::Ctrl));
    EXPECT_FALSE(HasMod(key->Mods, KeyMods::Shift));

    SDL_Event t{};
    t.type = SDL_TEXTEDITING;
    std::snprintf(t.edit.text, sizeof t.edit.text, "%s", "jie zou");
    t.edit.start = 3;
    auto comp = TranslateSdlEvent(t, 720, 1280);
    ASSERT_TRUE(comp);
    EXPECT_EQ(comp->Kind, InputEvent::Type::TextEditing);
    EXPECT_EQ(comp->Text, "jie zou");
    EXPECT_EQ(comp->EditCursor, 3);

    SDL_Event q{};
    q.type = SDL_QUIT;
    EXPECT_FALSE(TranslateSdlEvent(q, 720, 1280));
}

// The window backend, on SDL's offscreen video driver (no display needed).
TEST(SdlRenderer, WindowBackendDrawsAndCapturesFrames)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlRenderer::WindowOptions o;
    o.Width = 360;
    o.Height = 640;
    o.Software = true;
    o.VSync = false;
    auto r = SdlRenderer::CreateWindow(o);
    if (!r) GTEST_SKIP() << "no window on this machine: " << r.error();
    auto& w = **r;
    EXPECT_EQ(w.Kind(), RendererKind::Window);
    EXPECT_EQ(w.OutputWidth(), 360);
    EXPECT_EQ(w.OutputHeight(), 640);
    Log::Capture log;
    EXPECT_FALSE(w.SaveScreenshot("never.png")); // frames are kept only when asked for
    w.CaptureFrames = true;
    w.BeginFrame(Color(0, 0, 1));
    w.FillRect({10, 10, 20, 20}, Color(1, 0, 0));
    w.EndFrame();
    auto px = w.ReadPixels();
    ASSERT_EQ(px.size(), 360u * 640u);
    EXPECT_EQ(px[15 * 360 + 15] & 0xffffff, 0xff0000u);
    EXPECT_EQ(px[100 * 360 + 100] & 0xffffff, 0x0000ffu);
}

// Xvfb's GL is Mesa's, rasterising on the processor: slower than the software renderer there, so
// a window gets the software one unless a render driver is asked for. It still draws.
TEST(SdlRenderer, AWindowOnAProcessorOnlyGlDrawsWithTheSoftwareRenderer)
{
    const char* display = std::getenv("RP_TEST_XDISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no test X server (./dev.sh test starts Xvfb)";
    setenv("DISPLAY", display, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlRenderer::WindowOptions o;
    o.Width = 200;
    o.Height = 100;
    o.VSync = false;
    {
        auto r = SdlRenderer::CreateWindow(o);
        ASSERT_TRUE(r) << r.error();
        SDL_RendererInfo info{};
        SDL_GetRendererInfo((*r)->Native(), &info);
        EXPECT_TRUE((*r)->IsSoftware()) << info.name;
        (*r)->CaptureFrames = true;
        (*r)->BeginFrame(Color(0, 0, 1));
        (*r)->FillRect({0, 0, 200, 100}, Color(1, 1, 1, 0.5f));
        (*r)->EndFrame();
        const auto px = (*r)->ReadPixels();
        ASSERT_EQ(px.size(), 200u * 100u);
        EXPECT_EQ(px[50 * 200 + 100] & 0xFFFFFF, 0x8080FFu);
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    {
        auto r = SdlRenderer::CreateWindow(o);
        ASSERT_TRUE(r) << r.error();
        SDL_RendererInfo info{};
        SDL_GetRendererInfo((*r)->Native(), &info);
        if (std::string(info.name) == "software") GTEST_SKIP() << "no GL on this X server";
        EXPECT_FALSE((*r)->IsSoftware());
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

} // namespace
} // namespace rp
