#pragma once

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/ui/Text.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIFormBase.h"

#include <memory>
#include <optional>
#include <vector>

namespace rp {

class ComponentRegistry;

// The practice records: the totals of the songs played (strokes and time), one line per song,
// and below them one line per metronome exercise the server holds.
class UIRecordForm : public UIFormBase {
public:
    Ref<Text> TxtCount;
    Ref<Text> TxtTime;
    Ref<Node> Container;

    static void Register(ComponentRegistry& registry);

    void OnOpen(BaseParams* userData) override;

    // The replies as they arrive (or samples).
    void ShowTotals(const RetGameRecordTotalProto& reply);
    void ShowSongs(const RetGameRecordProto& reply);
    void ShowPractice(const RetGameRecordpracticeProto& reply);

private:
    void Rebuild();
    void NothingToShow();

    uint32_t mOpening = 0;
    std::optional<std::vector<RetGameRecordProto::GameRecord>> mSongs;
    std::optional<std::vector<RetGameRecordpracticeProto::GameRecord>> mPractice;
};

} // namespace rp
