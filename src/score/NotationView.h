#pragma once

#include "engine/Ref.h"
#include "score/HitBlock.h"
#include "score/NotationChart.h"
#include "score/NoteTemplates.h"

#include <memory>
#include <vector>

namespace rp {

class BaseNote;
class Node;
class SpawnPool;

// The visuals of a chart near the judgement line: it makes those that come into the window and
// gives back those that leave it, through a scene-object pool, so a long score costs what a few
// bars cost.
class NotationView {
public:
    // The scrolling container, the templates and the pool the visuals come from (may be null:
    // visuals are then made and destroyed).
    void Bind(Node* container, const NoteTemplates* templates, SpawnPool* pool);
    // A new chart: every visual of the old one goes back first.
    void Reset(const NotationChart* chart, const std::vector<std::shared_ptr<HitBlock>>* blocks);
    // Gives back every visual and destroys anything else in the container.
    void Clear();
    // Visuals for the entries meeting [from, to) on the row, and none for the others.
    void Show(float from, float to);

    // By entry; null for bar lines and entries without a visual now.
    const std::vector<Ref<BaseNote>>& Visuals() const { return mVisuals; }
    size_t LiveCount() const { return mLast - mFirst; }

private:
    void Make(size_t entry);
    void Drop(size_t entry);
    void LinkPartners();
    Node* Take(const Template& tmpl);
    void GiveBack(Node* node);

    Ref<Node> mContainer;
    const NoteTemplates* mTemplates = nullptr;
    Ref<SpawnPool> mPool;
    const NotationChart* mChart = nullptr;
    const std::vector<std::shared_ptr<HitBlock>>* mBlocks = nullptr;
    std::vector<Ref<Node>> mNodes;
    std::vector<Ref<BaseNote>> mVisuals;
    size_t mFirst = 0, mLast = 0;
};

} // namespace rp
