#include "engine/render/UIRenderer.h"

#include <SDL_ttf.h>

#include "engine/World.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/UIDrawContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/IUIDrawable.h"
#include "engine/ui/UIWalk.h"

namespace rp {

UIRenderer::UIRenderer(IRenderer& target) : mTarget(target) {}

UIRenderer::~UIRenderer() {
    for (auto& [k, t] : mSprites) mTarget.DestroyTexture(t.Id);
    for (auto& [k, t] : mTexts) mTarget.DestroyTexture(t.Id);
}

TextureId UIRenderer::SpriteTexture(const SpriteImage* sprite) {
    if (!sprite || !sprite->Surface) return 0;
    auto it = mSprites.find(sprite->Id);
    if (it == mSprites.end()) {
        Tex t;
        t.Id = mTarget.CreateTexture(sprite->Surface);
        t.W = sprite->Width;
        t.H = sprite->Height;
        ++mStats.SpriteTexturesCreated;
        it = mSprites.emplace(sprite->Id, t).first;
    }
    it->second.LastUsed = mFrame;
    return it->second.Id;
}

TextureId UIRenderer::TextTexture(const std::string& line, int px, FontStyle style, int& w, int& h) {
    auto key = std::make_tuple(px, static_cast<int>(style), line);
    auto it = mTexts.find(key);
    if (it == mTexts.end()) {
        Tex t;
        if (TTF_Font* f = TextEngine::Shared().Font(px, style)) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
            if (s) {
                t.Id = mTarget.CreateTexture(s);
                t.W = s->w;
                t.H = s->h;
                SDL_FreeSurface(s);
            }
        }
        ++mStats.TextLinesRasterised;
        it = mTexts.emplace(std::move(key), t).first;
    }
    it->second.LastUsed = mFrame;
    w = it->second.W;
    h = it->second.H;
    return it->second.Id;
}

void UIRenderer::Evict() {
    if (mFrame % 60 != 0) return;
    for (auto it = mTexts.begin(); it != mTexts.end();) {
        if (mFrame - it->second.LastUsed > TextureKeepFrames) {
            mTarget.DestroyTexture(it->second.Id);
            it = mTexts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = mSprites.begin(); it != mSprites.end();) {
        if (mFrame - it->second.LastUsed > TextureKeepFrames) {
            mTarget.DestroyTexture(it->second.Id);
            it = mSprites.erase(it);
        } else {
            ++it;
        }
    }
}

void UIRenderer::DrawCanvases(World& world) {
    UIDrawContext dc(*this, mTarget, &world.Assets());
    float h = static_cast<float>(mTarget.OutputHeight());
    for (Canvas* canvas : UIWalk::CanvasesInDrawOrder(world)) {
        dc.SetCanvas(canvas->RootCanvas()->ScaleFactor(), h);
        auto visit = [&](const WalkItem& item, bool after) {
            dc.SetNodeState(item.alpha, item.clip);
            for (auto& c : item.node->Components()) {
                if (!c->IsActiveAndEnabled()) continue;
                if (auto* d = dynamic_cast<IUIDrawable*>(c.get())) {
                    if (after) d->DrawAfterChildren(dc, item.geom);
                    else d->Draw(dc, item.geom);
                }
            }
        };
        UIWalk::Walk(canvas, [&](const WalkItem& i) { visit(i, false); }, [&](const WalkItem& i) { visit(i, true); });
    }
    mTarget.SetClip(nullptr);
}

void UIRenderer::RenderFrame(World& world) {
    ++mFrame;
    ++mStats.Frames;
    mTarget.BeginFrame(ClearColor);
    DrawCanvases(world);
    mTarget.EndFrame();
    Evict();
}

}  // namespace rp
