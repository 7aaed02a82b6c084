#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "score/TimingSummary.h"

#include <vector>

namespace rp {

class Node;

// A run's strokes as a hit-error bar: one bar per 10 ms bin from 150 ms early (left) to 150 ms
// late (right), over the good window shaded and the perfect window shaded stronger, with the
// centre (on time) and the run's mean marked. Made of plain images below its own node, so it
// draws wherever the engine draws.
class HitErrorBar : public Component {
public:
    // Half-widths of the windows, in ms.
    void Show(const TimingSummary& summary, int perfectMs, int goodMs);

    // Views for tests: the bars' heights as a share of the tallest (0 to 1), and where the mean
    // marker sits across the bar (0 left edge, 1 right edge), negative when hidden.
    const std::vector<float>& BarShares() const { return mShares; }
    float MeanAt() const { return mMeanAt; }

private:
    Node* Part(size_t index, const char* name);
    std::vector<Ref<Node>> mParts;
    std::vector<float> mShares;
    float mMeanAt = -1;
};

} // namespace rp
