// UI frame costs on the offscreen software renderer at 720x1280: a steady frame of a busy form,
// the layout pass, a text change, and routing a click; and the busy form in a real window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {
using namespace rp;

// The form that most of these benchmarks draw: background, title, a masked scrolling list of
// twenty rows and four buttons, with an optional dim. It owns its scratch folder, renderer, host
// and UI; the constructor leaves everything laid out and drawn once, so the caller's loop starts
// from a warm state.
struct BusyForm {
    std::filesystem::path Dir;
    std::unique_ptr<SdlRenderer> Renderer;
    std::unique_ptr<HeadlessHost> Host;
    std::unique_ptr<UISystem> UI;
    // The name text of each row in order, so Labels[3] is the fourth row. The pointers do not own
    // the components, which belong to the nodes.
    std::vector<Text*> Labels;
    // Ends up as the last button of the bottom row. The member hides the class of the same name
    // inside this struct, which is why the components below are spelled rp::Button.
    Node* Button = nullptr;

    // With `dim`, a half-transparent black layer over everything, as behind every dialog.
    // With `renderer`, drawn there instead of offscreen.
    explicit BusyForm(bool dim = false, std::unique_ptr<SdlRenderer> renderer = nullptr)
    {
        // The random suffix keeps runs at the same time from sharing a folder, which the
        // destructor of either would remove.
        Dir = std::filesystem::temp_directory_path() / ("rp-bench-ui-" + std::to_string(std::random_device{}()));
        // The folder has to exist before the files are written, since ofstream does not create it.
        // Each stream is a temporary that closes at the end of its statement, so the art is on
        // disk before anything loads it.
        std::filesystem::create_directories(Dir);
        // A rounded panel with a border, the usual sliced art.
        std::ofstream(Dir / "panel.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='72' height='72' viewBox='0 0 72 72'>"
               "<rect x='2' y='2' width='68' height='68' rx='24' fill='#ffffff' stroke='#264653' "
               "stroke-width='4'/></svg>";
        std::ofstream(Dir / "star.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>"
               "<path d='M32 4 L40 24 L62 24 L44 38 L50 60 L32 46 L14 60 L20 38 L2 24 L24 24 Z' fill='#f4a261'/></svg>";
        Renderer = renderer ? std::move(renderer) : std::move(*SdlRenderer::CreateOffscreen(720, 1280));
        // The host is given the folder of the art, and the images below name their sprites by file
        // name alone.
        Host = std::make_unique<HeadlessHost>(Dir);
        UI = std::make_unique<UISystem>(Host->GetWorld(), Renderer.get());
        // Keeps Host->Step from drawing as well, so frames are drawn only where a Render call is
        // written and a timed iteration holds exactly one.
        UI->RenderEachFrame = false;
        Node* root = Node::Create("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        Node* bg = Node::Create("Bg", root);
        bg->Rect().Stretch();
        bg->AddComponent<Image>()->SetColor(Color::FromBytes(255, 244, 214));
        Node* title = Node::Create("Title", root);
        title->Rect().anchorMin = {0, 1};
        title->Rect().anchorMax = {1, 1};
        title->Rect().pivot = {0.5f, 1};
        title->Rect().sizeDelta = {0, 100};
        auto* tt = title->AddComponent<Text>();
        tt->SetText("今日练习 · Today's practice");
        tt->FontSize = 44;
        tt->Alignment = TextAnchor::MiddleCenter;
        tt->SetColor(Color::Black());

        Node* view = Node::Create("List", root);
        view->Rect().Stretch();
        // Stretched, a negative size is an inset: on a 720 x 1280 canvas the list is 680 x 980,
        // leaving 150 above and below, enough for the title of 100 and the button row of 130.
        view->Rect().sizeDelta = {-40, -300};
        view->AddComponent<Image>()->SetColor(Color::FromBytes(238, 238, 238));
        view->AddComponent<RectMask>();
        Node* content = Node::Create("Content", view);
        content->Rect().anchorMin = {0, 1};
        content->Rect().anchorMax = {1, 1};
        content->Rect().pivot = {0.5f, 1};
        auto* v = content->AddComponent<VerticalLayoutGroup>();
        v->Spacing = 12;
        v->Padding = {12, 12, 12, 12};
        v->ChildControlWidth = true;
        v->ChildForceExpandWidth = true;
        // The content takes its height from its rows. At 110 each that is 20 x 110 + 19 x 12
        // spacing + 24 padding = 2452, far taller than the view, so the mask has rows to cut off,
        // as in a real list.
        content->AddComponent<ContentSizeFitter>()->VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
        view->AddComponent<ScrollRect>()->Content = content;
        for (int i = 0; i < 20; ++i) {
            Node* item = Node::Create("Item" + std::to_string(i), content);
            item->Rect().sizeDelta = {0, 110};
            auto* img = item->AddComponent<Image>();
            img->Sprite = "panel.svg";
            img->Type = Image::ImageType::Sliced;
            // The corner arcs of the panel art end 26 units in (inset 2 plus radius 24), so a
            // border of 30 keeps them whole and leaves a plain middle of 72 - 60 = 12 to stretch.
            img->Border = {30, 30, 30, 30};
            img->SetColor(i % 2 ? Color::FromBytes(233, 196, 106) : Color::FromBytes(42, 157, 143));
            item->AddComponent<rp::Button>();
            Node* icon = Node::Create("Icon", item);
            icon->Rect().anchorMin = icon->Rect().anchorMax = {0, 0.5f};
            icon->Rect().anchoredPosition = {60, 0};
            icon->Rect().sizeDelta = {72, 72};
            icon->AddComponent<Image>()->Sprite = "star.svg";
            Node* name = Node::Create("Name", item);
            name->Rect().Stretch();
            // About a centred pivot, 140 narrower and shifted right by 50 leaves 120 free on the
            // left, where the icon sits, and 20 on the right.
            name->Rect().sizeDelta = {-140, -20};
            name->Rect().anchoredPosition = {50, 0};
            auto* t = name->AddComponent<Text>();
            // Each row gets its own string mixing Chinese, Latin and digits, so no two rows can
            // share one piece of laid-out text. Row index 3 reads lesson 4 with 21 points.
            t->SetText("第" + std::to_string(i + 1) + "课 四分音符 Quarter notes " + std::to_string(i * 7 % 100) +
                       "分");
            t->FontSize = 30;
            t->Alignment = TextAnchor::MiddleLeft;
            t->SetColor(Color::White());
            Labels.push_back(t);
        }
        Node* grid = Node::Create("Buttons", root);
        grid->Rect().anchorMin = {0, 0};
        grid->Rect().anchorMax = {1, 0};
        grid->Rect().pivot = {0.5f, 0};
        grid->Rect().sizeDelta = {0, 130};
        auto* g = grid->AddComponent<GridLayoutGroup>();
        // Four cells of 160 and three gaps of 16 take 688, so all the buttons fit in one line
        // across 720.
        g->CellSize = {160, 96};
        g->Spacing = {16, 0};
        g->ChildAlignment = TextAnchor::MiddleCenter;
        for (const char* label : {"返回", "开始", "设置", "排行"}) {
            Node* b = Node::Create(std::string("Btn") + label, grid);
            b->AddComponent<Image>()->SetColor(Color::FromBytes(231, 111, 81));
            b->AddComponent<rp::Button>();
            Node* l = Node::Create("Label", b);
            l->Rect().Stretch();
            auto* t = l->AddComponent<Text>();
            t->SetText(label);
            t->FontSize = 34;
            t->Alignment = TextAnchor::MiddleCenter;
            Button = b;
        }
        // Added as the last child of the root, so it comes after everything it has to cover.
        if (dim) {
            Node* d = Node::Create("Dim", root);
            d->Rect().Stretch();
            d->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.5f));
        }
        Host->Step(1.f / 60);
        UI->Render(); // warm the caches
    }
    // The world is shut down while the UI is still there, and the UI goes before the host whose
    // world it was built on. The renderer, to which the UI has a plain pointer, is destroyed last,
    // with the members after this body.
    ~BusyForm()
    {
        Host->GetWorld().Shutdown();
        UI.reset();
        Host.reset();
        std::error_code ec;
        // With an error code a failed removal is ignored; the throwing overload would end the
        // program from inside a destructor.
        std::filesystem::remove_all(Dir, ec);
    }
};

void BM_SteadyFrameBusyForm(benchmark::State& state)
{
    BusyForm f;
    // Nothing changes between frames and the host is not stepped, so this is drawing alone, with
    // the caches already filled.
    for (auto _ : state) f.UI->Render();
    state.counters["draw_calls"] = static_cast<double>(f.Renderer->DrawCalls());
}
BENCHMARK(BM_SteadyFrameBusyForm)->Unit(benchmark::kMillisecond);

void BM_SteadyFrameBusyFormWithDim(benchmark::State& state)
{
    BusyForm f(true);
    for (auto _ : state) f.UI->Render();
    state.counters["draw_calls"] = static_cast<double>(f.Renderer->DrawCalls());
}
BENCHMARK(BM_SteadyFrameBusyFormWithDim)->Unit(benchmark::kMillisecond);

// The busy form in a 720x1280 window on the X11 display in DISPLAY (an Xvfb will do), presented
// every frame. First arg 0: the software renderer; 1: what CreateWindow picks. Second arg 0: a
// steady frame; 1: every frame changes one label; 2: under the dim.
void BM_WindowFrameBusyForm(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY (start Xvfb :N and set DISPLAY=:N)");
        return;
    }
    // Has to be set before SDL starts its video driver, so before CreateWindow. The last argument
    // replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlRenderer::WindowOptions options;
    options.Software = state.range(0) == 0;
    // With vsync each frame would wait for the display, and the result would show its refresh rate
    // instead of the cost of drawing.
    options.VSync = false;
    options.Resizable = false;
    auto window = SdlRenderer::CreateWindow(options);
    if (!window) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo((*window)->Native(), &info);
    // Copied into a string because the label is set after the inner scope has destroyed the
    // renderer that was asked for its name.
    const std::string name = info.name ? info.name : "?";
    {
        // The form takes over the window's renderer; the window result must not be used for
        // drawing after this.
        BusyForm f(state.range(1) == 2, std::move(*window));
        SDL_PumpEvents();
        int n = 0;
        for (auto _ : state) {
            // The running number makes every string new, so the text has to be laid out again each
            // frame and cannot come from a cache.
            if (state.range(1) == 1) f.Labels[3]->SetText("第4课 得分 " + std::to_string(n++));
            f.UI->Render();
            // Inside the timing on purpose of a real frame loop: a window has to keep taking its
            // events, and their cost belongs to the frame.
            SDL_PumpEvents();
        }
        // Reported because a window can come out at another size than asked for, which would make
        // its times incomparable with the offscreen ones.
        state.counters["output_w"] = f.Renderer->OutputWidth();
        state.counters["output_h"] = f.Renderer->OutputHeight();
    }
    state.SetLabel(name);
}
// Six runs, each renderer choice with each kind of frame. Real time is used since part of the work
// may happen in the X server or the driver, outside this thread's CPU time.
BENCHMARK(BM_WindowFrameBusyForm)->ArgsProduct({{0, 1}, {0, 1, 2}})->UseRealTime()->Unit(benchmark::kMillisecond);

// The same frames offscreen, for comparison.
void BM_OffscreenFrameBusyForm(benchmark::State& state)
{
    // The argument has the meaning of the second one above: 0 steady, 1 one label changed, 2 under
    // the dim.
    BusyForm f(state.range(0) == 2);
    int n = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) f.Labels[3]->SetText("第4课 得分 " + std::to_string(n++));
        f.UI->Render();
    }
}
BENCHMARK(BM_OffscreenFrameBusyForm)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_LayoutPass(benchmark::State& state)
{
    BusyForm f;
    // No property changes between passes, so this is the cost of a layout pass over a form that is
    // already in place.
    for (auto _ : state) f.UI->UpdateLayout();
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMicrosecond);

void BM_FrameWithOneTextChange(benchmark::State& state)
{
    BusyForm f;
    int n = 0;
    for (auto _ : state) {
        f.Labels[3]->SetText("第4课 得分 " + std::to_string(n++));
        f.UI->Render();
    }
}
BENCHMARK(BM_FrameWithOneTextChange)->Unit(benchmark::kMillisecond);

void BM_ClickRouting(benchmark::State& state)
{
    BusyForm f;
    Vector2 p{360, 1280 - 65};
    // Each iteration sends a full press and release at one point, so no press is carried over into
    // the next one.
    for (auto _ : state) {
        f.UI->Feed(InputEvent::Down(p));
        f.UI->Feed(InputEvent::Up(p));
    }
}
BENCHMARK(BM_ClickRouting)->Unit(benchmark::kMicrosecond);

} // namespace

// The floor: clearing and finishing a 720x1280 frame with nothing on it.
void BM_EmptyFrame(benchmark::State& state)
{
    auto r = std::move(*SdlRenderer::CreateOffscreen(720, 1280));
    for (auto _ : state) {
        r->BeginFrame(Color::Black());
        r->EndFrame();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// One full-screen opaque fill and one full-screen blended fill.
void BM_FullScreenFills(benchmark::State& state)
{
    auto r = std::move(*SdlRenderer::CreateOffscreen(720, 1280));
    for (auto _ : state) {
        r->BeginFrame(Color::Black());
        // Argument 0 fills with alpha 1 and argument 1 with alpha 0.5, the same alpha as the dim.
        // Taking BM_EmptyFrame away from either leaves the cost of the fill.
        r->FillRect({0, 0, 720, 1280}, Color(1, 1, 1, state.range(0) ? 0.5f : 1.f));
        r->EndFrame();
    }
}
BENCHMARK(BM_FullScreenFills)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
