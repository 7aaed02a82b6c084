#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIFormBase.h"

namespace rp {

class ComponentRegistry;

// The players' ranking: the user's own standing on top and the ranked users below, as the
// server lists them.
class UIRankingForm : public UIFormBase {
public:
    RP_REFS((Image, imgHead), (Text, txtCourseName), (Text, txtRanking), (Text, txtFraction), (Node, rankingView))

    static void Register(ComponentRegistry& registry);

    void OnOpen(BaseParams* userData) override;

    // Shows a reply of the ranking call: entry 0 is the user's own standing.
    void ShowRanking(const RetRankingUserProto& reply);

    // "第7名", or "未上榜" for a place of 0 or -1.
    static std::string PlaceText(int32_t rankPosition);
};

} // namespace rp
