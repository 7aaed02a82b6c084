#pragma once

#include "engine/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "platform/video/IVideoPlayer.h"

#include <memory>

namespace rp {

class ComponentRegistry;

// A video on a form: owns a player of the platform's video service, pumps it every frame and
// draws its newest picture over the node, letterboxed on the node's colour.
class MediaPlayer : public Graphic {
public:
    static void Register(ComponentRegistry& registry);

    // Made on first use.
    IVideoPlayer& Player();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Draw(UIDrawContext& dc, const NodeGeometry& g) override;

    // The part of the node's rectangle the picture covers at its aspect.
    static Rect FitRect(const Rect& area, int width, int height);

private:
    std::unique_ptr<IVideoPlayer> mPlayer;
};

} // namespace rp
