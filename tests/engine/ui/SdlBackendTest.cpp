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

// Fills that meet at a fraction of a pixel share the pixel edge between them, so nothing shows
// through (beams of neighbouring notes while the staff scrolls); a sliver keeps a pixel.
TEST(SdlRenderer, FillsThatMeetShareTheirPixelEdge)
{
    struct Case {
        SDL_FRect Rect;
        SDL_FRect Snapped;
    } cases[] = {
        {{10.2f, 5.0f, 27.6f, 8.0f}, {10, 5, 28, 8}}, // 10.2..37.8
        {{37.8f, 5.0f, 32.0f, 8.0f}, {38, 5, 32, 8}}, // starts where the one before ends
        {{10.6f, 0.5f, 2.8f, 0.9f}, {11, 1, 2, 1}},   {{4.4f, 4.4f, 0.2f, 0.2f}, {4, 4, 1, 1}}, // a sliver
        {{-3.4f, 0.0f, 2.0f, 1.0f}, {-3, 0, 2, 1}},                                             // off the left edge
    };
    for (const Case& c : cases) {
        const SDL_FRect s = SdlRenderer::SnapToPixels(c.Rect);
        EXPECT_EQ(s.x, c.Snapped.x) << c.Rect.x;
        EXPECT_EQ(s.y, c.Snapped.y) << c.Rect.x;
        EXPECT_EQ(s.w, c.Snapped.w) << c.Rect.x;
        EXPECT_EQ(s.h, c.Snapped.h) << c.Rect.x;
    }
    // Pieces laid end to end at every tenth of a pixel leave no gap and never overlap.
    for (int k = 0; k < 10; ++k) {
        float x = 100.0f + 0.1f * float(k);
        float end = SdlRenderer::SnapToPixels({x, 0, 63.3f, 8}).x;
        for (int piece = 0; piece < 6; ++piece, x += 63.3f) {
            const SDL_FRect s = SdlRenderer::SnapToPixels({x, 0, 63.3f, 8});
            EXPECT_EQ(s.x, end) << "piece " << piece << " from " << x;
            end = s.x + s.w;
        }
    }
}

} // namespace
} // namespace rp
