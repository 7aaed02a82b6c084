#pragma once

#include "engine/MemberList.h"
#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseAction.h"
#include "ui/UIItemBase.h"

#include <cstdint>
#include <string>

namespace rp {

class ComponentRegistry;
struct HeardPad;
struct PadRule;

// One pad of the kit screen: the note it sends and its drum name, a meter of its last hit's
// velocity, whether it counts as a stroke, and its threshold with a step down and up.
class UIDrumPadItem : public UIItemBase {
public:
    enum class Change { Counts, Softer, Harder };

    RP_REFS((Text, TxtNote), (Text, TxtName), (Image, ImgMeter), (Text, TxtVelocity), (Button, BtnCounts),
            (Text, TxtCounts), (Button, BtnLess), (Button, BtnMore), (Text, TxtThreshold))

    static void Register(ComponentRegistry& registry);

    void Init(BaseAction<int32_t, Change> onChange);
    void Show(const HeardPad& pad, const PadRule& rule);
    int32_t Note() const { return mNote; }

    void OnDespawn() override;

protected:
    void OnZeltoDestroy() override;

private:
    void OnCounts();
    void OnLess();
    void OnMore();
    void Wire(bool on);

    BaseAction<int32_t, Change> mOnChange;
    int32_t mNote = -1;
    bool mWired = false;
};

} // namespace rp
