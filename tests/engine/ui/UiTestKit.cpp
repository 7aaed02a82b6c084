/*
 * Sets up a UI scene for tests, with an offscreen renderer if asked for, and gives helpers for
 * panels, clicks and image files.
 */
#include "UiTestKit.h"

#include <SDL_image.h>

#include <atomic>
#include <random>

#include "engine/ui/UIGeometry.h"

namespace rp::test {

// Without a renderer the UI system gets a null pointer, so the size is set separately.
UiScene::UiScene(std::filesystem::path dataDir, bool withRenderer, int w, int h) : Host(std::move(dataDir))
{
    if (withRenderer) {
        auto r = SdlRenderer::CreateOffscreen(w, h);
        if (!r) throw std::runtime_error(r.error());
        Renderer = std::move(*r);
    }
    UI = std::make_unique<UISystem>(Host.GetWorld(), Renderer.get());
    UI->SetOutputSize(w, h);
    UI->RenderEachFrame = false;
    Root = Node::Create("Canvas");
    RootCanvas = Root->AddComponent<Canvas>();
    Root->AddComponent<CanvasScaler>();
    UI->UpdateLayout();
}

UiScene::~UiScene()
{
    // The world shuts down while the UI system still exists. The renderer, a member, outlives
    // both.
    Host.GetWorld().Shutdown();
    UI.reset();
}

Node* UiScene::Panel(const std::string& name, Node* parent, Vector2 centre, Vector2 size, Color c)
{
    Node* n = Node::Create(name, parent ? parent : Root);
    // Both anchors on one point, so sizeDelta is the full size.
    n->Rect().anchorMin = n->Rect().anchorMax = {0, 0};
    n->Rect().anchoredPosition = centre; // anchored at the parent's lower-left corner
    n->Rect().sizeDelta = size;
    n->AddComponent<Image>()->SetColor(c);
    return n;
}

Vector2 UiScene::Screen(Vector2 p) const
{
    // Layout runs first so that the scale factor is current.
    UI->UpdateLayout();
    float s = RootCanvas->ScaleFactor();
    return UIGeometry::WorldToScreen(p * s, UI->OutputSize().y);
}

void UiScene::Click(Vector2 p)
{
    Vector2 s = Screen(p);
    // The pointer moves there before it presses.
    UI->Feed(InputEvent::Move(s));
    UI->Feed(InputEvent::Down(s));
    UI->Feed(InputEvent::Up(s));
}

std::filesystem::path WriteSolidPng(const std::filesystem::path& dir, const std::string& name, int w, int h,
                                    uint32_t argb)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // In ARGB8888 the argb value is already the pixel value, so no mapping is needed.
    SDL_FillRect(s, nullptr, argb);
    auto path = dir / name;
    IMG_SavePNG(s, path.string().c_str());
    SDL_FreeSurface(s);
    return path;
}

} // namespace rp::test
