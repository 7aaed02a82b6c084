/*
 * Steps through the frames of a named clip and moves the sheet so that the current one shows. Play
 * resets frame and time, Update adds up the frame time and Show places the picture. A clip that
 * does not loop ends by playing "run" or "idle", whichever the flag picks.
 */
#include "game/SpriteSheetAnimator.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/Time.h"

namespace rp {

void from_json(const nlohmann::json& j, SpriteSheetAnimator::Clip& c)
{
    c.Name = j.value("Name", std::string());
    c.Row = j.value("Row", 0);
    // At least one frame, so a count of 0 or less in the data still leaves frame 0 to show.
    c.Frames = std::max(1, j.value("Frames", 1));
    c.Fps = j.value("Fps", 10.0f);
    c.Loop = j.value("Loop", false);
}

void SpriteSheetAnimator::OnAwake()
{
    JoinFrameList();
    Play("idle");
}

const SpriteSheetAnimator::Clip* SpriteSheetAnimator::Find(const std::string& name) const
{
    for (const Clip& c : Clips)
        if (c.Name == name) return &c;
    return nullptr;
}

void SpriteSheetAnimator::Play(const std::string& name)
{
    mClip = name;
    mFrame = 0;
    mElapsed = 0;
    Show();
}

void SpriteSheetAnimator::SetTrigger(const std::string& name)
{
    // An unknown name leaves the current clip running.
    if (Find(name)) Play(name);
}

void SpriteSheetAnimator::SetBool(const std::string& name, bool value)
{
    if (name != "run" || mRun == value) return;
    mRun = value;
    // A resting clip gives way at once; a triggered one finishes first.
    if (mClip == "idle" || mClip == "run") Play(mRun ? "run" : "idle");
}

void SpriteSheetAnimator::Show()
{
    const Clip* clip = Find(mClip);
    Node* sheet = Sheet.Get();
    if (!clip || !sheet) return;
    RectTransform& r = sheet->Rect();
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0, 1};
    // With 256 by 256 frames, frame 3 of row 2 puts the sheet at (-768, 512): left past three
    // frames, up past two rows.
    r.anchoredPosition = {-FrameWidth * mFrame, FrameHeight * clip->Row};
}

void SpriteSheetAnimator::Update()
{
    const Clip* clip = Find(mClip);
    if (!clip || clip->Fps <= 0) return;
    mElapsed += Time::deltaTime();
    const float frameTime = 1.0f / clip->Fps;
    // A slow frame may pass several pictures: at 10 fps, 0.25 seconds advance two and keep 0.05
    // for the next call.
    while (mElapsed >= frameTime) {
        mElapsed -= frameTime;
        if (mFrame + 1 < clip->Frames) {
            ++mFrame;
        } else if (clip->Loop) {
            mFrame = 0;
        } else {
            Play(mRun ? "run" : "idle");
            return;
        }
    }
    Show();
}

void SpriteSheetAnimator::Register(ComponentRegistry& registry)
{
    registry.Register<SpriteSheetAnimator>("SpriteSheetAnimator",
                                           FieldBinder<SpriteSheetAnimator>{}
                                               .Field("FrameWidth", &SpriteSheetAnimator::FrameWidth)
                                               .Field("FrameHeight", &SpriteSheetAnimator::FrameHeight)
                                               .Field("Clips", &SpriteSheetAnimator::Clips));
}

} // namespace rp
