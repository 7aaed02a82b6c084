#pragma once

#include "engine/Ref.h"
#include "game/HitLabel.h"

#include <vector>

namespace rp {

class Node;

// The few labels that show judged notes where they landed: each rises and fades over its life,
// the oldest is reused for the next note. The label nodes come from the form's template, each with
// texts "Tier" and "Offset".
class HitLabelPool {
public:
    static constexpr float kLife = 0.6f;
    static constexpr float kRise = 40.0f;

    void Bind(std::vector<Ref<Node>> labels);
    // Shows `label` at (x, y) in the labels' parent.
    void Show(const HitLabel& label, float x, float y);
    void Advance(float dt);
    void HideAll();
    // Labels showing now (a view for tests).
    int Showing() const;

private:
    struct Slot {
        Ref<Node> node;
        float age = kLife;
        float y = 0;
    };
    std::vector<Slot> mSlots;
    size_t mNext = 0;
};

} // namespace rp
