#pragma once
// Self-running decorations in the hub's per-frame list, and a one-shot flash.

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "framework/IUpdateComponent.h"
#include "framework/ZeltoOtherComponent.h"

#include <string>
#include <vector>

namespace rp {

// Base: joins the hub's per-frame list when created and leaves it when destroyed.
class HubUpdated : public ZeltoOtherComponent, public IUpdateComponent {
public:
    void OnAwake() override;

protected:
    void OnZeltoDestroy() override;
    static double Now();
};

// A fill that grows in steps of 0.02 (IsLoop off), or frames shown in turn (IsLoop on).
class AutoAnim : public HubUpdated {
public:
    RP_REFS((Image, ImgTarget))
    float Interval = 0.2f;
    std::vector<std::string> sprites;
    int index = 0;
    float progress = 0;
    double lastTime = 0;
    bool IsLoop = false;
    bool IsAuto = false;

    void OnUpdate() override;
    // From the current frame to the last, one each Interval; does not rewind.
    void Play();

private:
    Routine PlayFrames();
    RoutineHandle mRun;
};

// A fill that counts down from Count in ninths.
class RandomAnim : public HubUpdated {
public:
    RP_REFS((Image, ImgTarget))
    float Interval = 0.2f;
    int Count = 10;
    double lastTime = 0;
    int index = -1;

    void OnUpdate() override;
};

// Sizes the grid's cells so that X by Y of them fill the rectangle.
class AutoLayout : public HubUpdated {
public:
    RP_REFS((GridLayoutGroup, Group), (Node, Rect))
    int X = 4;
    int Y = 2;

    void OnUpdate() override;
};

// Rect takes TargetRect's width, at most MaxRect's width less 120.
class AutoSize : public HubUpdated {
public:
    RP_REFS((Node, Rect), (Node, MaxRect), (Node, TargetRect))

    void OnUpdate() override;
};

// Shows Target for Duration seconds.
class Shine : public ZeltoOtherComponent {
public:
    RP_REFS((Node, Target))
    float Duration = 0.2f;

    void Play();

private:
    Routine Flash();
    RoutineHandle mRun;
};

} // namespace rp
