/*
 * Parses the level's text columns on first request and keeps the results, so changing a column
 * after that no longer affects them.
 */
#include "tables/LevelEntity.h"

namespace rp {

const DerivedList<int32_t>& LevelEntity::Order() const
{
    if (!mOrder) mOrder = ParseIntList(TalkOrder, '-', "TalkOrder");
    return *mOrder;
}

const std::vector<std::string>& LevelEntity::TalkStart() const
{
    if (!mTalkStart) mTalkStart = SplitText(StartTalk, '-');
    return *mTalkStart;
}

const std::vector<std::string>& LevelEntity::TalkEnd() const
{
    if (!mTalkEnd) mTalkEnd = SplitText(EndTalk, '-');
    return *mTalkEnd;
}

} // namespace rp
