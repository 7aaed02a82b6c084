/*
 * Shows one line of the practice records. Each Init turns its kind of record, a played song or a
 * metronome exercise, into the same five texts and passes them to Fill, so both kinds look alike
 * in the list.
 */
#include "practice/UIStatisticsItem.h"

#include "engine/ComponentRegistry.h"
#include "framework/GameEntry.h"
#include "practice/PracticeSession.h"
#include "tables/DataTableComponent.h"
#include "ui/widgets/MethodExtensionForScene.h"
#include "util/TimeUtil.h"

#include <cmath>

namespace rp {

using M = MethodExtensionForScene;

void UIStatisticsItem::Fill(const std::string& name, const std::string& bpm, int64_t count, int64_t seconds,
                            const std::string& accuracy)
{
    M::SetText(TxtMusicName.Get(), name);
    M::SetText(TxtBpm.Get(), bpm);
    M::SetText(TxtCount.Get(), std::to_string(count) + "次");
    M::SetText(TxtTime.Get(), TimeUtil::ToTimeString(static_cast<float>(seconds)));
    M::SetText(TxtAccuracy.Get(), accuracy);
}

void UIStatisticsItem::Init(const RetGameRecordProto::GameRecord& record)
{
    Fill(record.musicName.value_or(std::string()), M::NumberText(record.bpm), record.hits, record.time,
         std::to_string(record.passRate) + "%");
}

void UIStatisticsItem::Init(const RetGameRecordpracticeProto::GameRecord& record)
{
    // An exercise is named by its bar and figure: "节拍器 4/4 四分音符".
    std::string name = "节拍器 " + practice::MeterText(record.RecordBeats);
    // Without the table, or without a row for this figure, the name ends after the meter.
    if (Svc().DataTable && Svc().DataTable->DataTableManager) {
        if (const auto* row = Svc().DataTable->DataTableManager->Rhythmic().Get(record.RecordRhythm))
            name += " " + row->Desc;
    }
    // Accuracy is rounded to the nearest whole percent, halves away from zero: 87.5 shows as
    // "88%".
    Fill(name, std::to_string(record.RecordBpm), record.RecordCount, record.RecordTime,
         std::to_string(static_cast<int>(std::lround(record.RecordAccuracy))) + "%");
}

// Lets go of the text references after the base class has done its part, so a despawned line keeps
// none of them.
void UIStatisticsItem::OnDespawn()
{
    UIItemBase::OnDespawn();
    TxtMusicName = nullptr;
    TxtBpm = nullptr;
    TxtCount = nullptr;
    TxtTime = nullptr;
    TxtAccuracy = nullptr;
}

void UIStatisticsItem::Register(ComponentRegistry& registry)
{
    registry.Register<UIStatisticsItem>("UIStatisticsItem", FieldBinder<UIStatisticsItem>{});
}

} // namespace rp
