/*
 * Ties a video player to the frame loop of a form: Update pumps the player, and Draw paints the
 * node's colour with the newest frame fitted over it. The first call of Player() makes the player;
 * until then Update does nothing and Draw shows the colour alone.
 */
#include "shop/MediaPlayer.h"

#include "engine/ComponentRegistry.h"
#include "engine/MathJson.h"
#include "engine/RectTransform.h"

#include <algorithm>
#include "engine/render/UIDrawContext.h"
#include "engine/ui/UIGeometry.h"

namespace rp {

IVideoPlayer& MediaPlayer::Player()
{
    if (!mPlayer) mPlayer = VideoService::Create();
    return *mPlayer;
}

void MediaPlayer::Awake()
{
    JoinFrameList();
}

void MediaPlayer::Update()
{
    if (mPlayer) mPlayer->Update();
}

void MediaPlayer::OnDestroy()
{
    LeaveFrameList();
    mPlayer.reset();
}

Rect MediaPlayer::FitRect(const Rect& area, int width, int height)
{
    // Without a usable size there is no aspect to keep, and the division below could be by zero.
    if (width <= 0 || height <= 0 || area.Width <= 0 || area.Height <= 0) return area;
    // The smaller ratio lets both sides fit: 1920x1080 in a 400x400 area scales by 400/1920,
    // giving 400x225 with 87.5 added to Y to centre it.
    const float scale = std::min(area.Width / static_cast<float>(width), area.Height / static_cast<float>(height));
    const float w = static_cast<float>(width) * scale, h = static_cast<float>(height) * scale;
    return Rect{area.X + (area.Width - w) * 0.5f, area.Y + (area.Height - h) * 0.5f, w, h};
}

void MediaPlayer::Draw(UIDrawContext& dc, const NodeGeometry& g)
{
    if (!mShown) return;
    const Color c = DrawColor();
    dc.FillRect(g, g.LocalRect, c);
    if (!mPlayer) return;
    const VideoFrame& frame = mPlayer->Frame();
    // The background is already painted, so it alone shows until a frame with a Serial and pixels
    // exists.
    if (frame.Serial == 0 || frame.Pixels.empty()) return;
    dc.DrawPixels(g, FitRect(g.LocalRect, frame.Width, frame.Height), frame.Width, frame.Height, frame.Pixels.data(),
                  frame.Serial, Color::White());
}

void MediaPlayer::Register(ComponentRegistry& registry)
{
    registry.Register<MediaPlayer>(
        "MediaPlayer",
        FieldBinder<MediaPlayer>{}
            .Custom("Color", [](MediaPlayer& m, const nlohmann::json& j) { m.SetColor(j.get<Color>()); })
            .Custom("RaycastTarget", [](MediaPlayer& m, const nlohmann::json& j) { m.RaycastTarget = j.get<bool>(); }));
}

} // namespace rp
