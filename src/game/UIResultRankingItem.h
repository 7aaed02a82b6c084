#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIItemBase.h"

#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;

// One row of a song's ranking; the user's own row is marked.
class UIResultRankingItem : public UIItemBase {
public:
    RP_REFS((Image, ImgRank), (Text, TxtName), (Text, TxtPassRate), (Text, TxtRank))
    // 0 the user's own row, 1-3 the first three places, 4 any other place.
    std::vector<std::string> Sprites;

    static void Register(ComponentRegistry& registry);
    void Init(const RetMusicRankProto::RankItem& item, bool isSelf);
    void OnBeforeDestroy() override;
};

} // namespace rp
