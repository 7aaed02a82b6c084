/*
 * Declares a list row that can be filled from either of two record types, with the overload picked
 * by the record passed in.
 */
#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIItemBase.h"

#include <string>

namespace rp {

class ComponentRegistry;

// One line of the records: a song played, or a metronome exercise.
class UIStatisticsItem : public UIItemBase {
public:
    RP_REFS((Text, TxtMusicName), (Text, TxtBpm), (Text, TxtCount), (Text, TxtTime), (Text, TxtAccuracy))

    static void Register(ComponentRegistry& registry);

    void Init(const RetGameRecordProto::GameRecord& record);
    void Init(const RetGameRecordpracticeProto::GameRecord& record);
    void OnDespawn() override;

private:
    // Name, tempo and accuracy arrive as finished text, so callers format those; count and seconds
    // come in as raw 64-bit numbers.
    void Fill(const std::string& name, const std::string& bpm, int64_t count, int64_t seconds,
              const std::string& accuracy);
};

} // namespace rp
