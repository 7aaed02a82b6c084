#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "framework/BaseAction.h"
#include "framework/EventUserData.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIItemBase.h"

namespace rp {

class ComponentRegistry;

// One course row of the song list: its name, a lock when it cannot be played, and a selection
// mark that follows the course chosen last (CourseClick).
class UICourseItem : public UIItemBase {
public:
    using CourseItem = RetCourseListPackageProto::CourseItem;

    RP_REFS((Text, TxtValue), (Node, UILock), (Node, GoSelect))
    CourseItem item;
    BaseAction<CourseItem> onClick;

    static void Register(ComponentRegistry& registry);
    void Init(const CourseItem& entry, BaseAction<CourseItem> click);
    void OnBtnClick() override;
    void OnBeforeDestroy() override;

private:
    void OnCourseClick(const EventUserData& data);
    bool mListening = false;
};

} // namespace rp
