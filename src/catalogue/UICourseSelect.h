#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "framework/BaseParams.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIFormBase.h"

#include <set>

namespace rp {

class ComponentRegistry;

// The four course levels with their lock marks; a level opens its course song list.
class UICourseSelect : public UIFormBase {
public:
    RP_REFS((Node, ImgLockInitiation), (Node, ImgLockPrimary), (Node, ImgMiddle), (Node, ImgHigh))

    static void Register(ComponentRegistry& registry);
    void OnOpen(BaseParams* userData) override;
    void OnBtnClick(Node* go) override;

    // Lock marks from the level list reply.
    void OnCourseLevel(const RetCourseLevelProto& reply);

private:
    void OpenLevel(int32_t level);
    // Levels the last reply gave as locked: they open nothing and say what unlocks them.
    std::set<int32_t> mLocked;
    // The song list reads its level when it opens, a frame later: the record lives here.
    BaseParams mListParams;
};

} // namespace rp
