#pragma once

#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/ui/Text.h"
#include "network/replies/ReplyRecords.h"
#include "practice/ProgressCharts.h"
#include "ui/UIFormBase.h"

#include <memory>
#include <optional>
#include <vector>

namespace rp {

class ComponentRegistry;

// The practice records: the totals of the songs played and the metronome exercises (strokes and
// time), one line per song, and below them one line per metronome exercise the server holds.
class UIRecordForm : public UIFormBase {
public:
    // Charts: minutes per day, the last runs and the streak, from the progress reply.
    RP_REFS((Text, TxtCount), (Text, TxtTime), (Node, Container), (ProgressCharts, Charts))

    static void Register(ComponentRegistry& registry);

    void OnOpen(BaseParams* userData) override;

    // The replies as they arrive (or samples).
    void ShowTotals(const RetGameRecordTotalProto& reply);
    void ShowSongs(const RetGameRecordProto& reply);
    void ShowPractice(const RetGameRecordpracticeProto& reply);
    void ShowProgress(const RetGameProgressProto& reply);

private:
    void Rebuild();
    void NothingToShow();
    // The songs' totals and the exercises' together, as far as their replies have come.
    void ShowAllTotals();

    uint32_t mOpening = 0;
    std::optional<std::vector<RetGameRecordProto::GameRecord>> mSongs;
    std::optional<std::vector<RetGameRecordpracticeProto::GameRecord>> mPractice;
    std::optional<RetGameRecordTotalProto> mSongTotals;
    // The exercises' strokes and seconds, from the exercise list's reply.
    std::optional<std::pair<int64_t, int64_t>> mPracticeTotals;
};

} // namespace rp
