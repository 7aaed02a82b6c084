#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "network/replies/ReplyRecords.h"

#include <string>
#include <vector>

namespace rp {

class Node;

// The records screen's charts, drawn by the engine as plain images and texts below the node:
// practice minutes per day over the last 30 days as bars (today in the highlight colour), and the
// last runs as two lines, accuracy (0 to 100 %) and mean offset (50 ms early to 50 ms late around
// the middle), with the streak of days above. A newcomer sees what to do instead.
class ProgressCharts : public Component {
public:
    void Show(const RetGameProgressProto& progress);

    // Views for tests.
    const std::string& Headline() const { return mHeadline; }
    const std::vector<float>& DayShares() const { return mDayShares; } // bar heights, 0 to 1
    size_t AccuracyPoints() const { return mAccuracyPoints; }
    size_t OffsetPoints() const { return mOffsetPoints; }
    bool Empty() const { return mEmpty; }

private:
    Node* Image(const std::string& name);
    Node* Label(const std::string& name, int size);
    void Hide();

    std::vector<Ref<Node>> mMade;
    size_t mUsed = 0;
    std::string mHeadline;
    std::vector<float> mDayShares;
    size_t mAccuracyPoints = 0, mOffsetPoints = 0;
    bool mEmpty = true;
};

} // namespace rp
