/*
 * Draws small scenes to an offscreen renderer and checks the pixels, and also the counters that
 * tell how much work a frame cost. Picture bundles a scratch directory for sprite files, a scene
 * that reads from it and the last frame's pixels; a test changes nodes, calls Render and samples
 * points with At or measures text with InkIn. SpriteLibrary and TextEngine are shared by the tests
 * of a process, so counts are compared with a value read earlier, and tests that need exact byte
 * counts clear the library first. The last part tests line breaking on TextEngine alone, without
 * drawing.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <fstream>

#include "engine/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextEngine.h"
#include "engine/render/UIRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "UiTestKit.h"

namespace rp {
namespace {

using test::UiScene;

// Colour channels as 0..255 integers; signed, so that differences can go below zero.
struct Rgb {
    int R, G, B;
};

Rgb PixelAt(const std::vector<uint32_t>& px, int w, int x, int y)
{
    // Pixels are stored row by row from the top as ARGB, with red in bits 16 to 23. The index is
    // widened before the multiplication, and at() throws on a point beyond the buffer instead of
    // reading past it.
    uint32_t v = px.at(static_cast<size_t>(y) * w + x);
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

::testing::AssertionResult Near(Rgb got, Rgb want, int tol = 3)
{
    // The tolerance holds for each channel separately, so a colour may be off by 3 in all of them
    // at once and still pass.
    if (std::abs(got.R - want.R) <= tol && std::abs(got.G - want.G) <= tol && std::abs(got.B - want.B) <= tol)
        return ::testing::AssertionSuccess();
    // Both colours go into the message because callers wrap this in EXPECT_TRUE, which by itself
    // would print only false.
    return ::testing::AssertionFailure() << "got (" << got.R << "," << got.G << "," << got.B << ") want (" << want.R
                                         << "," << want.G << "," << want.B << ")";
}

// A rendered scene on the offscreen software renderer, black background.
struct Picture {
    // Declared before Scene, which is built from its path. Members are destroyed in reverse order,
    // so the directory also outlives the scene.
    test::ScratchDir Dir{"rp-ui"};
    UiScene Scene{Dir.Path(), true};
    std::vector<uint32_t> Pixels;
    void Render()
    {
        Scene.UI->Render();
        Pixels = Scene.Renderer->ReadPixels();
        // ASSERT leaves only this function, not the test that called it. The size has to match
        // because At counts on 720 pixels a row and 1280 rows.
        ASSERT_EQ(Pixels.size(), 720u * 1280u);
    }
    // Canvas point (y up) to its pixel.
    Rgb At(Vector2 p) const { return PixelAt(Pixels, 720, static_cast<int>(p.x), 1279 - static_cast<int>(p.y)); }
    void WriteFile(const std::string& name, const std::string& content) { std::ofstream(Dir.Path() / name) << content; }
};

TEST(Render, PanelsDrawInCanvasOrderThenHierarchyOrder)
{
    Picture p;
    Node* formA = Node::Create("FormA", p.Scene.Root);
    formA->Rect().Stretch();
    auto* ca = formA->AddComponent<Canvas>();
    p.Scene.Panel("Red", formA, {300, 640}, {300, 300}, Color(1, 0, 0));
    Node* formB = Node::Create("FormB", p.Scene.Root);
    formB->Rect().Stretch();
    auto* cb = formB->AddComponent<Canvas>();
    p.Scene.Panel("Blue", formB, {420, 640}, {300, 300}, Color(0, 0, 1));
    p.Scene.Panel("Green", formB, {420, 640}, {100, 100}, Color(0, 1, 0));
    // Red covers x 150..450, Blue 270..570 and Green 370..470. At 360 Red and Blue overlap; at 420
    // all three do.
    ca->SortingOrder = 10;
    cb->SortingOrder = 20;
    p.Render();
    EXPECT_TRUE(Near(p.At({360, 640}), {0, 0, 255}));
    EXPECT_TRUE(Near(p.At({420, 640}), {0, 255, 0}));
    EXPECT_TRUE(Near(p.At({200, 640}), {255, 0, 0}));
    EXPECT_TRUE(Near(p.At({20, 20}), {0, 0, 0}));
    // Raising form A puts Red above the whole of form B, Green included, although Green is deeper
    // in the later form.
    ca->SortingOrder = 30;
    p.Render();
    EXPECT_TRUE(Near(p.At({360, 640}), {255, 0, 0}));
    EXPECT_TRUE(Near(p.At({420, 640}), {255, 0, 0}));
}

TEST(Render, RectMaskClipsChildren)
{
    Picture p;
    Node* view = p.Scene.Panel("View", nullptr, {360, 640}, {200, 200}, Color(0.2f, 0.2f, 0.2f));
    view->AddComponent<RectMask>();
    // Centred in the view, the bar would reach from x 60 to 660, but the view covers only
    // 260..460.
    p.Scene.Panel("Wide", view, {100, 100}, {600, 50}, Color(0, 1, 0));
    p.Render();
    EXPECT_TRUE(Near(p.At({360, 640}), {0, 255, 0}));
    // Above the bar the view's own colour shows: 0.2 * 255 = 51.
    EXPECT_TRUE(Near(p.At({360, 700}), {51, 51, 51}));
    EXPECT_TRUE(Near(p.At({500, 640}), {0, 0, 0})); // the bar goes on here but is clipped
}

TEST(Render, FillAmounts)
{
    Picture p;
    Node* h = p.Scene.Panel("Bar", nullptr, {360, 1000}, {400, 100}, Color::White());
    auto* bar = h->GetComponent<Image>();
    bar->Type = Image::ImageType::Filled;
    bar->FillMethod = Image::FillMethodType::Horizontal;
    // The bar spans x 160..560, so half of it ends at 360: the sample at 200 is filled and the one
    // at 500 is not.
    bar->SetFillAmount(0.5f);
    Node* r = p.Scene.Panel("Dial", nullptr, {360, 500}, {400, 400}, Color::White());
    auto* dial = r->GetComponent<Image>();
    dial->Type = Image::ImageType::Filled;
    dial->FillMethod = Image::FillMethodType::Radial360;
    dial->FillOrigin = 2; // from the top
    dial->FillClockwise = true;
    // A quarter turn clockwise from the top covers x 360..560 and y 500..700, the upper right
    // quarter of the dial.
    dial->SetFillAmount(0.25f);
    p.Render();
    EXPECT_TRUE(Near(p.At({200, 1000}), {255, 255, 255}));
    EXPECT_TRUE(Near(p.At({500, 1000}), {0, 0, 0}));
    EXPECT_TRUE(Near(p.At({450, 600}), {255, 255, 255})); // upper right quarter
    EXPECT_TRUE(Near(p.At({270, 600}), {0, 0, 0}));       // upper left
    EXPECT_TRUE(Near(p.At({450, 400}), {0, 0, 0}));       // lower right
    // This point is about 255 from the dial's centre, beyond the 200 of an inscribed circle: the
    // fill is a sector of the square and not of a disc.
    EXPECT_TRUE(Near(p.At({540, 680}), {255, 255, 255})); // the corner of the quarter is filled too
}

TEST(Render, SpritesSlicedAndSvg)
{
    Picture p;
    // A 30x30 PNG: a 10 px blue frame around a yellow middle.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xff0000ff);
    SDL_Rect mid{10, 10, 10, 10};
    SDL_FillRect(s, &mid, 0xffffff00);
    // Saved into the scratch directory that the scene was given, so that the sprite is found by
    // its bare file name.
    IMG_SavePNG(s, (p.Dir.Path() / "frame.png").string().c_str());
    SDL_FreeSurface(s);
    p.WriteFile("dot.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50' viewBox='0 0 100 100'>"
                           "<circle cx='50' cy='50' r='40' fill='#00ff00'/></svg>");

    Node* panel = p.Scene.Panel("Panel", nullptr, {360, 1000}, {400, 200});
    auto* img = panel->GetComponent<Image>();
    img->Sprite = "frame.png";
    img->Type = Image::ImageType::Sliced;
    // The borders match the blue frame. The panel covers x 160..560 and y 900..1100, so the frame
    // stays 10 wide: x 165 is blue and x 175 already yellow.
    img->Border = {10, 10, 10, 10};
    Node* dot = p.Scene.Panel("Dot", nullptr, {360, 400}, {200, 200});
    dot->GetComponent<Image>()->Sprite = "dot.svg";
    Node* plain = p.Scene.Panel("Plain", nullptr, {100, 100}, {60, 60});
    plain->GetComponent<Image>()->Sprite = "frame.png";
    p.Render();
    // Edges keep 10 units, the middle stretches.
    EXPECT_TRUE(Near(p.At({165, 1000}), {0, 0, 255}));
    EXPECT_TRUE(Near(p.At({175, 1000}), {255, 255, 0}));
    EXPECT_TRUE(Near(p.At({360, 1000}), {255, 255, 0}));
    EXPECT_TRUE(Near(p.At({360, 1095}), {0, 0, 255}));
    EXPECT_TRUE(Near(p.At({554, 1000}), {0, 0, 255}));
    // The SVG is rasterised at its drawn size: crisp green disc, transparent corners.
    EXPECT_TRUE(Near(p.At({360, 400}), {0, 255, 0}));
    // The circle has radius 40 in a viewBox of 100, so 80 in a box 200 wide. This corner point
    // lies well outside it and shows the black background.
    EXPECT_TRUE(Near(p.At({265, 305}), {0, 0, 0}));
    // Simple: the whole sprite scaled (frame at 2x: 20 px blue).
    EXPECT_TRUE(Near(p.At({75, 100}), {0, 0, 255}));
    EXPECT_TRUE(Near(p.At({100, 100}), {255, 255, 0}));

    // The native size comes from the picture and is unaffected by the panel's 400 x 200 or by the
    // border.
    EXPECT_EQ(img->NativeSize(), Vector2(30, 30));
    dot->GetComponent<Image>()->SetNativeSize();
    // The SVG's width and height of 50 count here, not its viewBox of 100.
    EXPECT_EQ(dot->Rect().sizeDelta, Vector2(50, 50));
}

TEST(Render, GrowingSlicedPanelsAreDrawnWithoutFillingTheCache)
{
    Picture p;
    p.WriteFile("round.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='60' viewBox='0 0 60 60'>"
                             "<rect x='0' y='0' width='60' height='60' rx='20' fill='#ffffff'/></svg>");
    Node* n = p.Scene.Panel("Panel", nullptr, {360, 640}, {100, 100}, Color(0, 0, 1));
    auto* img = n->GetComponent<Image>();
    img->Sprite = "round.svg";
    img->Type = Image::ImageType::Sliced;
    img->Border = {20, 20, 20, 20};
    p.Render();
    // Read after the first frame, so that the texture for the panel at rest is not counted against
    // the growth below.
    uint64_t made = p.Scene.UI->Drawer()->GetStats().SpriteTexturesCreated;
    for (int i = 0; i < 30; ++i) {
        n->Rect().localScale = {1 + i * 0.1f, 1 + i * 0.1f, 1}; // a show tween growing it
        p.Render();
        EXPECT_TRUE(Near(p.At({360, 640}), {0, 0, 255})) << i;
    }
    // Thirty sizes may add three textures at most. Keeping a composed texture for each size would
    // add about one per step and fail.
    EXPECT_LE(p.Scene.UI->Drawer()->GetStats().SpriteTexturesCreated, made + 3);
    // Scale 3.9: 390 wide; rounded corners stay transparent, the edges are blue.
    EXPECT_TRUE(Near(p.At({167, 447}), {0, 0, 0}));
    // The panel now covers x 165..555 and y 445..835. This point is 5 pixels inside the left edge
    // at mid height, while the one above is 2 pixels in from a corner whose radius is 20 * 3.9 =
    // 78.
    EXPECT_TRUE(Near(p.At({170, 640}), {0, 0, 255}));
    // At rest it is composed once and looks the same.
    p.Render();
    p.Render();
    EXPECT_TRUE(Near(p.At({170, 640}), {0, 0, 255}));
    EXPECT_TRUE(Near(p.At({167, 447}), {0, 0, 0}));
}

// An SVG keeps its aspect when rasterised: one stretched to many lengths (a tie, a triplet
// bracket) is one raster, decoded once, not again at every length in every frame.
TEST(Render, AnSvgStretchedToManyLengthsIsDecodedOnce)
{
    Picture p;
    p.WriteFile("tie.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='16' viewBox='0 0 64 16'>"
                           "<rect x='0' y='0' width='64' height='16' fill='#ff0000'/></svg>");
    // The library's decode count keeps rising over its lifetime, so only differences from a stored
    // value mean anything.
    SpriteLibrary& lib = SpriteLibrary::Shared();
    Node* tie = p.Scene.Panel("Tie", nullptr, {360, 640}, {100, 16});
    tie->GetComponent<Image>()->Sprite = "tie.svg";
    p.Render();
    // Taken after the first frame, which has already decoded the raster for height 16.
    const uint64_t decodes = lib.DecodeCount();
    for (int round = 0; round < 3; ++round)
        for (float width = 90; width < 400; width += 7) {
            tie->Rect().sizeDelta.x = width;
            p.Render();
            EXPECT_TRUE(Near(p.At({360, 640}), {255, 0, 0})) << width;
        }
    EXPECT_EQ(lib.DecodeCount(), decodes);
    // A new height is a new raster.
    tie->Rect().sizeDelta = {200, 32};
    p.Render();
    EXPECT_EQ(lib.DecodeCount(), decodes + 1);
}

// A window a little wider than the canvas asks for a 177 x 88 raster of a 176 x 88 SVG, which the
// rasteriser makes 176 x 88 to keep the aspect: that raster is kept, so the nine-slice is composed
// once instead of falling back to nine separately rounded pieces with seams between them.
TEST(Render, SlicedSvgAtAFractionalScaleIsComposedWithoutSeams)
{
    test::ScratchDir dir{"rp-ui"};
    std::ofstream(dir.Path() / "pill.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='176' height='88' viewBox='0 0 176 88'>"
           "<rect x='0' y='0' width='176' height='88' rx='44' ry='44' fill='#ffffff'/></svg>";
    // 724 / 720 is about 1.0056, so 176 units come to 176.98 pixels and 88 to 88.49, which round
    // to the 177 x 88 named above.
    UiScene scene{dir.Path(), true, 724, 1288};
    // Two pills at different heights, so that their edges can fall on different fractions of a
    // pixel.
    for (float y : {640.f, 840.f}) {
        Node* n = scene.Panel("Pill", nullptr, {360, y}, {520, 96}, Color(0, 0, 1));
        auto* img = n->GetComponent<Image>();
        img->Sprite = "pill.svg";
        img->Type = Image::ImageType::Sliced;
        img->Border = {44, 36, 44, 36};
    }
    auto& lib = SpriteLibrary::Shared();
    scene.UI->Render();
    const uint64_t decodes = lib.DecodeCount();
    // Three more frames must find the raster of the first. Were it refused for being a pixel
    // narrower than asked, each frame would decode it again.
    for (int i = 0; i < 3; ++i) scene.UI->Render();
    EXPECT_EQ(lib.DecodeCount(), decodes);
    auto px = scene.Renderer->ReadPixels();
    ASSERT_EQ(px.size(), 724u * 1288u);
    for (float y : {640.f, 840.f}) {
        // Across the middle row and down the middle column every pixel is the button's.
        Vector2 c = scene.Screen({360, y});
        // The pill is 520 wide, so 250 to either side stops 10 short of its rounded ends.
        Vector2 left = scene.Screen({360 - 250, y}), right = scene.Screen({360 + 250, y});
        for (int x = static_cast<int>(left.x); x <= static_cast<int>(right.x); ++x)
            ASSERT_TRUE(Near(PixelAt(px, 724, x, static_cast<int>(c.y)), {0, 0, 255})) << "column " << x;
        // Window rows count downwards, so the higher canvas point gives the smaller row and the
        // loop runs from top to bottom. 46 of the half height of 48 stays 2 inside the edge.
        Vector2 top = scene.Screen({360, y + 46}), bottom = scene.Screen({360, y - 46});
        for (int row = static_cast<int>(top.y); row <= static_cast<int>(bottom.y); ++row)
            ASSERT_TRUE(Near(PixelAt(px, 724, static_cast<int>(c.x), row), {0, 0, 255})) << "row " << row;
    }
}

// While a panel grows (a dialog's show tween) it is drawn piece by piece; the pieces meet on whole
// pixels, with no seam between them at any scale.
TEST(Render, GrowingSlicedPanelHasNoSeams)
{
    Picture p;
    p.WriteFile("round.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96' viewBox='0 0 96 96'>"
                             "<rect x='0' y='0' width='96' height='96' rx='24' fill='#ffffff'/></svg>");
    Node* n = p.Scene.Panel("Panel", nullptr, {360, 640}, {330, 75}, Color(0, 0, 1));
    auto* img = n->GetComponent<Image>();
    img->Sprite = "round.svg";
    img->Type = Image::ImageType::Sliced;
    img->Border = {32, 32, 32, 32};
    for (int i = 1; i <= 12; ++i) {
        // The odd step puts the edges on fractions of a pixel, where pieces rounded separately
        // would part: at the first scale, 0.4531, the width is 149.5 pixels. The last scale is
        // 1.0372, just past full size.
        const float k = 0.4f + i * 0.0531f;
        n->Rect().localScale = {k, k, 1};
        p.Render();
        // Half-pixel steps cannot skip a pixel, whatever the scale. The range stays inside the
        // half width of 165 * k.
        for (float x = 360 - 130 * k; x <= 360 + 130 * k; x += 0.5f)
            ASSERT_TRUE(Near(p.At({x, 640}), {0, 0, 255})) << "scale " << k << " x " << x;
        // This column crosses the joins between the rows of pieces: with a border of 32 in a half
        // height of 37.5 they lie at 5.5 * k above and below the middle.
        for (float y = 640 - 25 * k; y <= 640 + 25 * k; y += 0.5f)
            ASSERT_TRUE(Near(p.At({360 + 130 * k, y}), {0, 0, 255})) << "scale " << k << " y " << y;
    }
}

TEST(Render, SpritesRegisteredFromMemory)
{
    Picture p;
    auto png = test::WriteSolidPng(p.Dir.Path(), "avatar.png", 8, 8, 0xff00ff00);
    std::ifstream in(png, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // Registration takes the encoded PNG bytes, not decoded pixels, and its result tells whether
    // they could be used.
    ASSERT_TRUE(SpriteLibrary::Shared().Register("avatar-7", bytes));
    Log::Capture log;
    // Three bytes are no picture. Register refuses them and keeps the earlier entry of that name,
    // which the green pixel below confirms.
    EXPECT_FALSE(SpriteLibrary::Shared().Register("avatar-7", {1, 2, 3})); // the good one stays
    // The @ marks a name registered in memory; without it the name would be that of a file.
    p.Scene.Panel("Head", nullptr, {360, 640}, {200, 200})->GetComponent<Image>()->Sprite = "@avatar-7";
    p.Render();
    EXPECT_TRUE(Near(p.At({360, 640}), {0, 255, 0}));
    // The library outlives this test, so the name is taken out again for the tests that follow.
    SpriteLibrary::Shared().Unregister("avatar-7");
}

// Pictures shown one after another, as forms are: the kept sprites and textures stay within their
// budgets, what the current frame draws is never let go, and a trimmed sprite decodes again.
TEST(Render, PicturesShownInTurnStayWithinTheBudgets)
{
    Picture p;
    SpriteLibrary& lib = SpriteLibrary::Shared();
    UIRenderer& drawer = *p.Scene.UI->Drawer();
    // The library's budget is shared with other tests, so the old values are kept and put back at
    // the end.
    const size_t spriteBudget = lib.BudgetBytes, textureBudget = drawer.TextureBudgetBytes;
    // Each picture is 400x400 (640 KB decoded); room for about two of each.
    lib.BudgetBytes = 1400u << 10;
    drawer.TextureBudgetBytes = 1400u << 10;
    const uint32_t colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xff00ffff, 0xffff00ff};
    std::vector<Node*> shown;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "pic" + std::to_string(i) + ".png";
        test::WriteSolidPng(p.Dir.Path(), name, 400, 400, colours[i]);
        Node* n = p.Scene.Panel("Pic" + std::to_string(i), nullptr, {360, 640}, {400, 400});
        n->GetComponent<Image>()->Sprite = name;
        shown.push_back(n);
    }
    auto show = [&](int which) {
        // Exactly one picture is active at a time, so the others are free to be dropped while this
        // frame is drawn.
        for (int i = 0; i < 6; ++i) shown[i]->SetActive(i == which);
        p.Render();
    };
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 6; ++i) {
            show(i);
            const uint32_t c = colours[i];
            EXPECT_TRUE(Near(p.At({360, 640}), {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)}))
                << round << "/" << i;
            // Checked after each frame and not just at the end, since a budget overrun for one
            // frame would otherwise go unseen.
            EXPECT_LE(lib.DecodedBytes(), lib.BudgetBytes) << round << "/" << i;
            EXPECT_LE(drawer.CachedTextureBytes(), drawer.TextureBudgetBytes) << round << "/" << i;
        }
    // Picture 5 was shown last and five others have come since picture 0, while only two fit.
    const uint64_t decodes = lib.DecodeCount();
    show(0); // long trimmed by now: decoded again
    EXPECT_GT(lib.DecodeCount(), decodes);

    // Over budget within one frame: all six drawn at once stay for that frame and draw whole.
    for (Node* n : shown) n->SetActive(true);
    p.Render();
    EXPECT_TRUE(Near(p.At({360, 640}), {255, 0, 255}));
    // Put back for later tests, which would otherwise run with room for two pictures.
    lib.BudgetBytes = spriteBudget;
    drawer.TextureBudgetBytes = textureBudget;
}

// Forms of two pictures and two labels each, one after another: each new picture and text line
// makes room as it is made, so no frame holds the last form's besides its own; each form still
// draws whole.
TEST(Render, AFormsFirstFrameLetsTheLastFormsPicturesGoAsItDecodesItsOwn)
{
    Picture p;
    SpriteLibrary& lib = SpriteLibrary::Shared();
    // Sprites left by earlier tests would count towards the bytes checked below.
    lib.Clear();
    UIRenderer& drawer = *p.Scene.UI->Drawer();
    const size_t spriteBudget = lib.BudgetBytes, textureBudget = drawer.TextureBudgetBytes;
    const size_t picture = 400u * 400u * 4u;
    lib.BudgetBytes = 1400u << 10; // two pictures
    // With no budget, a text texture survives only because the current frame uses it, so the peak
    // shows how soon the last form's lines are let go.
    drawer.TextureBudgetBytes = 0; // only what the frame draws
    const uint32_t colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xff00ffff, 0xffff00ff};
    std::vector<Node*> shown;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "pair" + std::to_string(i) + ".png";
        test::WriteSolidPng(p.Dir.Path(), name, 400, 400, colours[i]);
        Node* n = p.Scene.Panel("Pic" + std::to_string(i), nullptr, {200.f + 320.f * (i % 2), 640}, {300, 300});
        n->GetComponent<Image>()->Sprite = name;
        Node* label = Node::Create("Label", n);
        label->Rect().Stretch();
        auto* t = label->AddComponent<Text>();
        t->SetText("第" + std::to_string(i) + "页");
        t->FontSize = 60;
        shown.push_back(n);
    }
    for (int form = 0; form < 6; ++form) {
        // Forms show the pairs 0 and 1, 2 and 3, 4 and 5, then the same again, so the second half
        // returns to pictures that had to make room. b stays within the six because a is at most
        // 4.
        const int a = form * 2 % 6, b = a + 1;
        for (int i = 0; i < 6; ++i) shown[i]->SetActive(i == a || i == b);
        p.Render();
        // The limit is 1,433,600 + 640,000 = 2,073,600 bytes. Three pictures fit at once,
        // 1,920,000 bytes, but not the four that holding the last form whole would take.
        EXPECT_LE(lib.DecodedBytesPeak(), lib.BudgetBytes + picture) << "form " << form;
        // Its own two lines and at most one of the last form's, not both.
        EXPECT_GT(drawer.CachedTextureBytes(), 0u);
        // The lines of all forms are about the same size, so keeping both old ones beside both new
        // ones would reach twice the final figure.
        EXPECT_LT(drawer.CachedTextureBytesPeak(), 2 * drawer.CachedTextureBytes()) << "form " << form;
        for (int i : {a, b}) {
            const uint32_t c = colours[i];
            // Sampled at y 760, which is 120 above the centre and still inside the picture's
            // 490..790.
            EXPECT_TRUE(
                Near(p.At({200.f + 320.f * (i % 2), 760}), {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)}))
                << "form " << form << " picture " << i;
        }
    }
    lib.BudgetBytes = spriteBudget;
    drawer.TextureBudgetBytes = textureBudget;
}

// An SVG drawn smaller than its native size keeps only the raster it is drawn with, and still
// knows its native size.
TEST(Render, AnSvgDrawnSmallerKeepsOnlyItsDrawnRaster)
{
    Picture p;
    SpriteLibrary& lib = SpriteLibrary::Shared();
    // The byte counts below are exact, so nothing from other tests may be left in the library.
    lib.Clear();
    p.WriteFile("big.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000' viewBox='0 0 10 10'>"
                           "<rect width='10' height='10' fill='#00ff00'/></svg>");
    Node* n = p.Scene.Panel("Big", nullptr, {360, 640}, {200, 200});
    n->GetComponent<Image>()->Sprite = "big.svg";
    p.Render();
    // A second frame, so that the bytes are read once the drawing has settled.
    p.Render();
    EXPECT_TRUE(Near(p.At({360, 640}), {0, 255, 0}));
    // 160,000 bytes for the drawn raster; one at native size would take 4,000,000.
    EXPECT_EQ(lib.DecodedBytes(), 200u * 200u * 4u);
    // Asked on purpose before the bytes are read again, as finding the size could have brought in
    // the large raster.
    EXPECT_EQ(n->GetComponent<Image>()->NativeSize(), Vector2(1000, 1000));
    EXPECT_EQ(lib.DecodedBytes(), 200u * 200u * 4u) << "asking the size keeps no native raster";
}

TEST(Render, AnSvgEnvelopingTheWindowRasterisesOnlyWhatShows)
{
    Picture p;
    SpriteLibrary& lib = SpriteLibrary::Shared();
    lib.Clear();
    // The window shows columns 840..1560: red at its left edge, blue at its right, green between.
    p.WriteFile("wide.svg",
                "<svg xmlns='http://www.w3.org/2000/svg' width='2400' height='1280' viewBox='0 0 2400 1280'>"
                "<rect width='2400' height='1280' fill='#00ff00'/>"
                "<rect x='840' y='0' width='60' height='1280' fill='#ff0000'/>"
                "<rect x='1500' y='0' width='60' height='1280' fill='#0000ff'/></svg>");
    // Centred on x 360, the picture reaches from -840 to 1560, so the window's 720 columns start
    // at its column 840.
    Node* n = p.Scene.Panel("Wide", nullptr, {360, 640}, {2400, 1280});
    n->GetComponent<Image>()->Sprite = "wide.svg";
    // Read before the native size is asked for, so that a decode made just to learn the size would
    // show.
    const uint64_t decodes = lib.DecodeCount();
    EXPECT_EQ(n->GetComponent<Image>()->NativeSize(), Vector2(2400, 1280));
    EXPECT_EQ(lib.DecodeCount(), decodes) << "the root element tells the size";
    p.Render();
    // The window's share is 3,686,400 bytes against 12,288,000 for the whole picture. The peak is
    // checked because a full raster that was cut and dropped would leave no trace in the final
    // count.
    EXPECT_LE(lib.DecodedBytesPeak(), 720u * 1280u * 4u);
    p.Render();
    // One decode over both frames: the second frame finds the part made by the first.
    EXPECT_EQ(lib.DecodeCount(), decodes + 1);
    EXPECT_EQ(lib.DecodedBytes(), 720u * 1280u * 4u);
    for (float y : {2.f, 640.f, 1277.f}) {
        EXPECT_TRUE(Near(p.At({2, y}), {255, 0, 0}));
        EXPECT_TRUE(Near(p.At({57, y}), {255, 0, 0}));
        // The samples at 57 and 62 sit on either side of the join at 60, and those at 657 and 662
        // around 660, so a part shifted or scaled by a few pixels would show.
        EXPECT_TRUE(Near(p.At({62, y}), {0, 255, 0}));
        EXPECT_TRUE(Near(p.At({360, y}), {0, 255, 0}));
        EXPECT_TRUE(Near(p.At({657, y}), {0, 255, 0}));
        EXPECT_TRUE(Near(p.At({662, y}), {0, 0, 255}));
        EXPECT_TRUE(Near(p.At({717, y}), {0, 0, 255}));
    }
}

TEST(Render, OnlyAnSvgKeepingItsAspectIsRasterisedInPart)
{
    Picture p;
    SpriteLibrary& lib = SpriteLibrary::Shared();
    lib.Clear();
    // The size is 2:1, so 400 x 200 keeps the aspect and 400 x 300 does not.
    p.WriteFile("box.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='0 0 20 10'>"
                           "<rect width='20' height='10' fill='#00ff00'/></svg>");
    // Also 2:1, but sized in millimetres and without a viewBox, so no part is made even where the
    // aspect is kept.
    p.WriteFile("mm.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20mm' height='10mm'>"
                          "<rect width='20' height='10' fill='#00ff00'/></svg>");
    p.WriteFile("box.png", "not looked at");
    struct Case {
        const char* Path;
        int W, H;
        bool Part;
    } cases[] = {{"box.svg", 400, 200, true},
                 {"box.svg", 400, 300, false},
                 {"mm.svg", 400, 200, false},
                 {"box.png", 400, 200, false}};
    for (const Case& c : cases) {
        const SpriteImage* img =
            lib.GetPart(p.Scene.Host.GetWorld().Assets(), c.Path, c.W, c.H, SDL_Rect{100, 50, 40, 20});
        // Refusal is a null result, which the caller has to handle; the checks on the image run
        // only for the one case that gives a part.
        EXPECT_EQ(img != nullptr, c.Part) << c.Path << " " << c.W << "x" << c.H;
        if (img) {
            // The rect is in pixels of the 400 x 200 raster, and the part has that rect's size,
            // not the size of the whole.
            EXPECT_EQ(img->Width, 40);
            EXPECT_EQ(img->Height, 20);
            uint32_t argb = 0;
            // True means that the region, here the whole image, has one colour, which is written
            // to argb.
            EXPECT_TRUE(img->RegionUniform(nullptr, argb));
            EXPECT_EQ(argb, 0xff00ff00u);
        }
    }
}

TEST(Render, MissingSpriteIsLoggedAndDrawsNothing)
{
    Picture p;
    // Set up before the first frame, since that is when the files are looked for and the errors
    // are logged.
    Log::Capture log;
    p.Scene.Panel("Ghost", nullptr, {360, 640}, {200, 200})->GetComponent<Image>()->Sprite = "nope.png";
    // This file exists but cannot be decoded, which is a second way to fail beside the missing
    // one.
    p.WriteFile("broken.png", "not a png at all");
    p.Scene.Panel("Broken", nullptr, {100, 100}, {100, 100})->GetComponent<Image>()->Sprite = "broken.png";
    p.Render();
    p.Render();
    EXPECT_TRUE(Near(p.At({360, 640}), {0, 0, 0}));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u); // once per file, not per frame
}

// Bounding box of the pixels that differ from the background inside a canvas rect.
struct Ink {
    int Count = 0;
    // The extremes start the wrong way round so that the first inked pixel sets all four. With no
    // ink MinX stays above MaxX, so Count has to be looked at before the box is used.
    int MinX = 1 << 30, MaxX = -1, MinY = 1 << 30, MaxY = -1;
};
// The rect and the resulting box are in canvas units with y up, so MaxY is the top of the ink. The
// right and top edges of the rect are left out.
Ink InkIn(const Picture& p, Rect r, Rgb bg)
{
    Ink ink;
    for (int y = static_cast<int>(r.Y); y < static_cast<int>(r.YMax()); ++y)
        for (int x = static_cast<int>(r.X); x < static_cast<int>(r.XMax()); ++x) {
            Rgb c = p.At({static_cast<float>(x), static_cast<float>(y)});
            // The differences of the three channels are summed and must exceed 60, so faint pixels
            // at the rim of a glyph don't widen the box: 20 in each channel is not ink, 21 is.
            if (std::abs(c.R - bg.R) + std::abs(c.G - bg.G) + std::abs(c.B - bg.B) > 60) {
                ++ink.Count;
                ink.MinX = std::min(ink.MinX, x);
                ink.MaxX = std::max(ink.MaxX, x);
                ink.MinY = std::min(ink.MinY, y);
                ink.MaxY = std::max(ink.MaxY, y);
            }
        }
    return ink;
}

TEST(Render, ChineseTextIsDrawnWhereItsAlignmentSays)
{
    Picture p;
    Node* panel = p.Scene.Panel("Panel", nullptr, {360, 640}, {600, 200}, Color::White());
    Node* label = Node::Create("Label", panel);
    label->Rect().Stretch();
    auto* t = label->AddComponent<Text>();
    t->SetText("节奏练习");
    t->FontSize = 48;
    t->SetColor(Color::Black());
    struct Case {
        TextAnchor Align;
        float CentreX, CentreY;
    };
    // Panel spans x 60..660, y 540..740.
    for (Case c : {Case{TextAnchor::MiddleCenter, 360, 640}, Case{TextAnchor::UpperLeft, 60 + 96, 740 - 24},
                   Case{TextAnchor::LowerRight, 660 - 96, 540 + 24}}) {
        // The same Text is realigned each time, so a layout kept from the case before would put
        // the ink in the wrong place.
        t->Alignment = c.Align;
        p.Render();
        Ink ink = InkIn(p, {60, 540, 600, 200}, {255, 255, 255});
        EXPECT_GT(ink.Count, 600) << "the glyphs are drawn";
        // The tolerances leave room for the blank space around the glyphs, but they are far
        // smaller than the distance between the three positions.
        EXPECT_NEAR((ink.MinX + ink.MaxX) / 2.f, c.CentreX, 12) << static_cast<int>(c.Align);
        EXPECT_NEAR((ink.MinY + ink.MaxY) / 2.f, c.CentreY, 14) << static_cast<int>(c.Align);
        EXPECT_NEAR(ink.MaxX - ink.MinX, 4 * 48, 16); // four full-width characters
    }
}

TEST(Render, DisabledButtonsDrawAtFortyPercent)
{
    Picture p;
    Node* n = p.Scene.Panel("BtnOk", nullptr, {360, 640}, {200, 100}, Color::White());
    auto* b = n->AddComponent<Button>();
    p.Render();
    EXPECT_TRUE(Near(p.At({360, 640}), {255, 255, 255}));
    b->SetInteractable(false);
    p.Render();
    // White at 40 % over the black background gives 255 * 0.4 = 102.
    EXPECT_TRUE(Near(p.At({360, 640}), {102, 102, 102}));
    // The button is enabled again before the press. No Up follows, so it is still held when the
    // frame is drawn: 255 * 0.9 = 229.5, about 230.
    b->SetInteractable(true);
    p.Scene.UI->Feed(InputEvent::Down(p.Scene.Screen({360, 640})));
    p.Render();
    EXPECT_TRUE(Near(p.At({360, 640}), {230, 230, 230})); // pressed: 10 % darker
}

TEST(Render, SteadyFramesReRenderNothingAndAreIdentical)
{
    Picture p;
    Node* panel = p.Scene.Panel("Panel", nullptr, {360, 640}, {600, 400}, Color(0.9f, 0.8f, 0.3f));
    Node* label = Node::Create("Label", panel);
    label->Rect().Stretch();
    auto* t = label->AddComponent<Text>();
    t->SetText("第一行\n第二行 with words");
    t->SetColor(Color::Black());
    p.Render();
    // A copy, because the next Render replaces Pixels.
    auto first = p.Pixels;
    // A reference to the drawer's live counters: later frames show through it, and therefore the
    // starting values are copied into variables next.
    const auto& stats = p.Scene.UI->Drawer()->GetStats();
    uint64_t lines = stats.TextLinesRasterised, layouts = TextEngine::Shared().LayoutCount();
    uint64_t sprites = stats.SpriteTexturesCreated;
    // One raster for each of the two lines. The drawer belongs to this picture, so its count
    // starts from nothing.
    EXPECT_EQ(lines, 2u);
    for (int i = 0; i < 3; ++i) p.Render();
    EXPECT_EQ(stats.TextLinesRasterised, lines);
    EXPECT_EQ(TextEngine::Shared().LayoutCount(), layouts);
    EXPECT_EQ(stats.SpriteTexturesCreated, sprites);
    // Exact equality and not Near: a steady frame must repeat every byte.
    EXPECT_EQ(p.Pixels, first);
    // Changing one line re-renders only that line.
    t->SetText("第一行\n第三行 with words");
    p.Render();
    EXPECT_EQ(stats.TextLinesRasterised, lines + 1);
    EXPECT_NE(p.Pixels, first);
    // Another scene drawing the same thing gives the same bytes.
    Picture q;
    Node* qp = q.Scene.Panel("Panel", nullptr, {360, 640}, {600, 400}, Color(0.9f, 0.8f, 0.3f));
    Node* ql = Node::Create("Label", qp);
    ql->Rect().Stretch();
    auto* qt = ql->AddComponent<Text>();
    qt->SetText("第一行\n第二行 with words");
    qt->SetColor(Color::Black());
    q.Render();
    // The second scene has its own drawer and renderer, but shares the fonts and layouts that the
    // first one has already used.
    EXPECT_EQ(q.Pixels, first);
}

// A show tween takes a bold label through every pixel size from small to full, beside a regular
// one that stays; the bold fonts are resized rather than opened again and again, and both labels
// still draw as labels that never moved.
TEST(Render, GrowingTextKeepsFewFontSizesOpen)
{
    // Builds the same two labels in either picture and returns the bold label's panel, so that the
    // caller can scale it while the regular label stays put.
    auto label = [](Picture& p) {
        Node* still = p.Scene.Panel("Still", nullptr, {360, 300}, {600, 200}, Color::White());
        Node* s = Node::Create("Label", still);
        s->Rect().Stretch();
        auto* st = s->AddComponent<Text>();
        st->SetText("节奏练习 regular");
        st->SetColor(Color::Black());
        Node* panel = p.Scene.Panel("Panel", nullptr, {360, 640}, {600, 200}, Color::White());
        Node* n = Node::Create("Label", panel);
        n->Rect().Stretch();
        auto* t = n->AddComponent<Text>();
        t->SetText("节奏练习 Bold");
        t->Style = FontStyle::Bold;
        t->FontSize = 40;
        t->SetColor(Color::Black());
        return panel;
    };
    Picture still;
    label(still);
    // The reference picture: full size from the start, never scaled.
    still.Render();
    Picture grown;
    Node* panel = label(grown);
    for (int i = 1; i <= 60; ++i) {
        // The font size on screen runs from under 1 to 40 pixels. The last step is 60 / 60,
        // exactly 1, so the final frame can be compared byte for byte with the reference.
        const float s = i / 60.f;
        panel->Rect().localScale = {s, s, 1};
        grown.Render();
        // Two styles are in use, regular and bold, and each may keep its own number of fonts open.
        // Checked at each step, as the count could go over halfway and come down again.
        ASSERT_LE(TextEngine::Shared().OpenFontCount(), 2 * TextEngine::kFontsPerStyle) << "at scale " << s;
    }
    EXPECT_EQ(grown.Pixels, still.Pixels);
}

TEST(Render, ColourAnimationsDoNotFillTheTextureCache)
{
    Picture p;
    Node* panel = p.Scene.Panel("Panel", nullptr, {360, 640}, {600, 200}, Color::White());
    Node* label = Node::Create("Label", panel);
    label->Rect().Stretch();
    auto* t = label->AddComponent<Text>();
    t->SetText("渐变 fade");
    p.Render();
    size_t cached = p.Scene.UI->Drawer()->CachedTextTextures();
    for (int i = 0; i < 50; ++i) {
        // Text and panel change colour in each frame. A cache with one texture per colour would
        // grow by about fifty, but only two more are allowed.
        t->SetColor(Color(i / 50.f, 0, 0, 1));
        panel->GetComponent<Image>()->SetColor(Color(1, 1, i / 50.f, 1));
        p.Render();
    }
    EXPECT_LE(p.Scene.UI->Drawer()->CachedTextTextures(), cached + 2);
    // Still drawn in the changing colour, through tinting.
    Ink ink = InkIn(p, {60, 540, 600, 200}, {255, 255, 250});
    EXPECT_GT(ink.Count, 200);
}

TEST(Render, ScreenshotWritesThePng)
{
    Picture p;
    p.Scene.Panel("Panel", nullptr, {360, 640}, {200, 200}, Color(0, 0.5f, 1));
    p.Render();
    // The test does not create the shots directory, so saving has to.
    auto file = p.Dir.Path() / "shots" / "one.png";
    ASSERT_TRUE(p.Scene.Renderer->SaveScreenshot(file));
    SDL_Surface* back = IMG_Load(file.string().c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 720);
    EXPECT_EQ(back->h, 1280);
    // A loaded PNG may have another pixel layout, so it is converted before a pixel is read as a
    // 32-bit value.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
    // The pitch is in bytes and may include padding, so it is divided by 4 to step in pixels. Row
    // 640, column 360 is the middle of the panel, where a green of 0.5 gives 128.
    uint32_t v = static_cast<uint32_t*>(argb->pixels)[640 * (argb->pitch / 4) + 360];
    EXPECT_TRUE(Near({int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)}, {0, 128, 255}));
    SDL_FreeSurface(argb);
    SDL_FreeSurface(back);
    // An unwritable place fails with a message instead of crashing.
    Log::Capture log;
    EXPECT_FALSE(p.Scene.Renderer->SaveScreenshot("/proc/no/such/dir/x.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "screenshot"));
}

TEST(Render, NullRendererDrawsNothingButKeepsTheSize)
{
    // Declared before the scene, so it is destroyed after the scene that draws with it.
    NullRenderer r(1080, 1920);
    test::UiScene s;
    s.UI->SetRenderer(&r);
    s.Panel("P", nullptr, {360, 640}, {100, 100});
    s.UI->Render();
    // Calls are counted though no pixel is drawn, so the scene still went through its drawing
    // steps.
    EXPECT_GT(r.DrawCalls(), 0u);
    // The canvas takes its scale from the new renderer's size: 1080 / 720 and 1920 / 1280 are both
    // 1.5.
    EXPECT_FLOAT_EQ(s.RootCanvas->ScaleFactor(), 1.5f);
    // There are no pixels to save, so this reports failure.
    EXPECT_FALSE(r.SaveScreenshot("x.png"));
    s.UI->SetRenderer(nullptr);
}

// A case gives its width either as a number or as a text that has to fit. When FitsExactly is set
// Width is ignored, which is why those cases have 0 there.
struct WrapCase {
    const char* Name;
    std::string Text;
    float Width; // pixels; negative: no wrapping
    std::vector<std::string> Lines;
    std::string FitsExactly; // when set, the width is this text's width
};

class TextWrapping : public ::testing::TestWithParam<WrapCase> {};

// At a width of 90 three characters of 28 fit, 84 in all. In PunctuationStaysOnItsLine the comma
// would be the fourth on the first line and may not begin the second, so the character before it
// moves down with it. An opening quote likewise may not end a line, even when there is room for
// it.
TEST_P(TextWrapping, BreaksLines)
{
    const WrapCase& c = GetParam();
    TextLayoutKey key;
    key.Text = c.Text;
    key.PixelSize = 28;
    // The measured width gets one pixel more, so that rounding cannot push out the text that has
    // to fit. Measure uses the same size and style as the layout, or the two would not agree.
    key.WrapWidth =
        c.FitsExactly.empty() ? c.Width : TextEngine::Shared().Measure(c.FitsExactly, 28, FontStyle::Normal) + 1;
    TextLayoutResult r = TextEngine::Shared().Layout(key);
    std::vector<std::string> got;
    for (auto& l : r.Lines) {
        // Begin and End are byte offsets into the UTF-8 text, with End just past the line. The
        // space or line break at which a line ends is in neither line.
        got.push_back(c.Text.substr(l.Begin, l.End - l.Begin));
        // A negative width means no wrapping, so there is no limit to check.
        if (key.WrapWidth > 0) {
            EXPECT_LE(l.Width, key.WrapWidth) << got.back();
        }
    }
    EXPECT_EQ(got, c.Lines);
}

// At 28 px each CJK character is 28 wide.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapping,
    ::testing::Values(
        WrapCase{"ExplicitBreaks", "one\ntwo\n\nfour", -1, {"one", "two", "", "four"}, ""},
        WrapCase{"NoWrapKeepsOneLine", "a long line that would wrap", -1, {"a long line that would wrap"}, ""},
        WrapCase{"WrapsAtSpaces", "rhythm pad practice", 0, {"rhythm pad", "practice"}, "rhythm pad"},
        WrapCase{"CjkBreaksBetweenCharacters", "节奏练习每天", 90, {"节奏练", "习每天"}, ""},
        WrapCase{"PunctuationStaysOnItsLine", "节奏练，习", 90, {"节奏", "练，习"}, ""},
        WrapCase{"AnOpeningQuoteGoesWithWhatItOpens", "节奏练“习每”", 0, {"节奏练", "“习每”"}, "节奏练“"},
        WrapCase{"AClosingQuoteStaysWithWhatItCloses", "节奏练习”每", 0, {"节奏练", "习”每"}, "节奏练习"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TextWrapping, WordWiderThanTheBoxBreaksInsideItAndLosesNothing)
{
    TextLayoutKey key;
    key.Text = "abcdefghijklmnopqrstuvwxyz";
    key.PixelSize = 28;
    key.WrapWidth = 100;
    TextLayoutResult r = TextEngine::Shared().Layout(key);
    // At least three lines, so that a full line in the middle is checked as well as the first and
    // the last.
    ASSERT_GT(r.Lines.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < r.Lines.size(); ++i) {
        auto& l = r.Lines[i];
        EXPECT_LE(l.Width, 100);
        joined += key.Text.substr(l.Begin, l.End - l.Begin);
        // The last line is left out, as it holds whatever remains. For the others, the line with
        // its next letter must be wider than 100; one byte more is one letter because the text is
        // plain ASCII.
        if (i + 1 < r.Lines.size()) { // each line is as full as it can be
            EXPECT_GT(
                TextEngine::Shared().Measure(key.Text.substr(l.Begin, l.End - l.Begin + 1), 28, FontStyle::Normal),
                100);
        }
    }
    // The pieces joined give back the whole word, so no letter is lost, repeated or replaced by a
    // hyphen at a break.
    EXPECT_EQ(joined, key.Text);
}

} // namespace
} // namespace rp
