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

// One user of the players' ranking: place (a medal for the first three), nickname, course level,
// course and points.
class UIRankingItem : public UIItemBase {
public:
    RP_REFS((Text, TxtRanking), (Text, TxtNick), (Text, TxtCourseLevel), (Text, TxtCourse), (Text, TxtFraction),
            (Image, ImgRanking))
    // The medal pictures of places 1, 2 and 3, in that order.
    std::vector<std::string> Sprites;

    static void Register(ComponentRegistry& registry);

    void Fill(const RetRankingUserProto::RankingItem& entry);

    // The name of a course level 1-4; null for any other level.
    static const char* CourseLevelName(int32_t levelId);
    // The medal of a place, or null below the medals.
    const std::string* Medal(int32_t place) const;
};

} // namespace rp
