/*
 * Asks the server which course levels the user has unlocked, shows a lock on the others and opens
 * the song list for the level tapped. The reply fills mLocked, and OpenLevel consults that set,
 * not the lock pictures. A chosen level goes both into the cache and into the parameters of the
 * song list form.
 */
#include "catalogue/UICourseSelect.h"

#include "catalogue/CourseLevel.h"
#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "network/protos/CourseProtos.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/WebReply.h"

namespace rp {

void UICourseSelect::OnOpen(BaseParams*)
{
    // Drops the locks of an earlier opening; the set stays empty until the reply arrives.
    mLocked.clear();
    CourseLevelProto proto;
    // Account id 0 is sent when there is no user.
    proto.UserId = Svc().Data && Svc().Data->User() ? Svc().Data->User()->AccountId : 0;
    SendForReply<RetCourseLevelProto>(proto, this, &UICourseSelect::OnCourseLevel);
}

void UICourseSelect::OnCourseLevel(const RetCourseLevelProto& reply)
{
    if (!reply.CourseList) return;
    mLocked.clear();
    const auto& list = *reply.CourseList;
    // Never reads past the list: Size 4 with three entries gives 3, and a negative Size gives 0.
    const size_t count = std::min<size_t>(reply.Size > 0 ? size_t(reply.Size) : 0, list.size());
    for (size_t i = 0; i < count; ++i) {
        Node* lock = nullptr;
        // An id outside 1 to 4 has no picture to switch, but is still added to mLocked when
        // locked.
        switch (static_cast<CourseLevel>(list[i].levelId)) {
            case CourseLevel::Initiation:
                lock = ImgLockInitiation.Get();
                break;
            case CourseLevel::Primary:
                lock = ImgLockPrimary.Get();
                break;
            case CourseLevel::Middle:
                lock = ImgMiddle.Get();
                break;
            case CourseLevel::High:
                lock = ImgHigh.Get();
                break;
            case CourseLevel::None:
                break;
        }
        if (lock) lock->SetActive(!list[i].unlock);
        if (!list[i].unlock) mLocked.insert(list[i].levelId);
    }
}

void UICourseSelect::OpenLevel(int32_t level)
{
    // A locked level shows its tip for 1.5 seconds and leaves the cached level unchanged.
    if (mLocked.count(level)) {
        if (Svc().UI) Svc().UI->OpenTipForm(LockedLevelTip(static_cast<CourseLevel>(level)), 1.5f);
        return;
    }
    if (Svc().Data && Svc().Data->Cache()) Svc().Data->Cache()->CourseLevelId = level;
    // A member and not a local, so the pointer passed on stays valid after this method returns.
    // Reset clears what the previous opening left in it.
    mListParams.Reset();
    mListParams.IntParam1 = level;
    if (Svc().UI) Svc().UI->OpenUIForm(UIFormId::UIGameList, &mListParams);
}

void UICourseSelect::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    // The node names in the template choose the action, so renaming a button there silences it
    // here.
    const std::string& name = go->Name;
    if (name == "BtnInitiation")
        OpenLevel(1);
    else if (name == "BtnPrimary")
        OpenLevel(2);
    else if (name == "BtnMiddle")
        OpenLevel(3);
    else if (name == "BtnHigh")
        OpenLevel(4);
    else if (name == "BtnClose" && Svc().UI)
        Svc().UI->OpenUIForm(UIFormId::UIMain);
}

void UICourseSelect::Register(ComponentRegistry& registry)
{
    registry.Register<UICourseSelect>("UICourseSelect", UIFormFields<UICourseSelect>());
}

} // namespace rp
