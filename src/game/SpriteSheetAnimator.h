#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "framework/ZeltoOtherComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;
class Node;

// A character animation from a sprite sheet: the node is a masked window one frame in size and
// Sheet the picture of all frames (one row per clip) inside it, moved so that the current frame
// shows. Triggers play a clip once and return to the resting clip; the "run" flag picks "run"
// over "idle" as the resting clip.
class SpriteSheetAnimator : public ZeltoOtherComponent {
public:
    struct Clip {
        std::string Name;
        int32_t Row = 0;
        int32_t Frames = 1;
        float Fps = 10;
        bool Loop = false;
    };

    RP_REFS((Node, Sheet))
    float FrameWidth = 256;
    float FrameHeight = 256;
    std::vector<Clip> Clips;

    static void Register(ComponentRegistry& registry);

    void SetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const { return name == "run" && mRun; }

    const std::string& CurrentClip() const { return mClip; }
    int32_t CurrentFrame() const { return mFrame; }

    void OnAwake() override;
    void Update() override;

private:
    const Clip* Find(const std::string& name) const;
    void Play(const std::string& name);
    void Show();

    std::string mClip;
    int32_t mFrame = 0;
    float mElapsed = 0;
    bool mRun = false;
};

} // namespace rp
