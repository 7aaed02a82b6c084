/*
 * Turns a course level into two server requests in a row, the level's courses and then the songs
 * of one course, and compares each filled reply with the list already held before rebuilding
 * anything. A course click, a tab switch or an UpdateCourse event enters this chain again at its
 * own step. Replies end in template loads that hold a Ref to the form and stop if it is gone. The
 * widths of the song cards give childPos, the content positions that centre them, and Update
 * glides the content to targetPos while centering is set. The session cache carries the chosen
 * course, song, speed and wait mode to other forms.
 */
#include "catalogue/UIGameListForm.h"

#include "catalogue/SongCarousel.h"
#include "catalogue/UICourseItem.h"
#include "catalogue/UISongItem.h"
#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGeometry.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/UIEventId.h"
#include "network/protos/CourseProtos.h"
#include "session/CurrentSession.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/WebReply.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <cmath>

namespace rp {

namespace {

// Gives 0 when there is no current user; the course and song requests are then still sent, with
// that id.
int32_t AccountId()
{
    return CurrentUser() ? CurrentUser()->AccountId : 0;
}

// The lock fields count too: a course that only became playable or unlocked makes the list differ,
// so its row is rebuilt. A new field that a row shows has to be compared here as well, or a change
// in it alone would leave the old row standing.
bool SameCourse(const UIGameListForm::CourseItem& a, const UIGameListForm::CourseItem& b)
{
    return a.courseLevelId == b.courseLevelId && a.courseName == b.courseName && a.serialNumber == b.serialNumber &&
           a.courseId == b.courseId && a.canPlay == b.canPlay && a.unlock == b.unlock;
}

bool SameSong(const MusicItem& a, const MusicItem& b)
{
    return a.midiFileUrl == b.midiFileUrl && a.musicFileUrl == b.musicFileUrl && a.musicId == b.musicId &&
           a.musicName == b.musicName && a.sort == b.sort && a.pass == b.pass && a.unlock == b.unlock;
}

// Compares place by place, so the same entries in another order count as different. The size check
// comes first because the loop indexes b with a's length.
template<class T, class Same>
bool SameList(const std::vector<T>& a, const std::vector<T>& b, Same same)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

// An empty sprite path leaves the button with the picture it has.
void ShowSprite(Button* button, const std::string& sprite)
{
    if (!button || sprite.empty()) return;
    if (Image* image = button->GetNode()->GetComponent<Image>()) image->Sprite = sprite;
}

} // namespace

void UIGameListForm::OnOpen(BaseParams* userData)
{
    // OnOpen can run again on the same form, and mJoined keeps the toggle handler from being added
    // a second time.
    if (!mJoined) {
        JoinFrameList();
        if (Toggle* wait = TgWait.Get()) wait->OnValueChanged.Add(Handler<void(bool)>(this, &UIGameListForm::OnWait));
        mJoined = true;
    }
    // Comes before the level check, so the speed and the wait toggle are brought up to date even
    // when no level is given.
    ShowSpeed();
    courseLevel = static_cast<CourseLevel>(userData ? userData->IntParam1 : 0);
    if (courseLevel == CourseLevel::None) return;
    if (auto title = CourseTitle(courseLevel)) MethodExtensionForScene::SetText(TxtTitle.Get(), *title);
    // mListening prevents a second registration and tells OnBeforeDestroy whether there is one to
    // take back. If the event component is not there yet, the next opening tries again.
    if (!mListening && Svc().Event && Svc().Event->CommonEvent) {
        Svc().Event->CommonEvent->AddEventListener(UIEventId::UpdateCourse, this, &UIGameListForm::OnUpdateCourse);
        mListening = true;
    }
    LoadCourseList();
}

// Closing keeps the lists, the rows and the event listener. A later opening can then find the
// reply unchanged and keep its rows, and an UpdateCourse event still reloads the form while it is
// closed.
void UIGameListForm::OnClose() {}

void UIGameListForm::OnBeforeDestroy()
{
    if (mListening && Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->RemoveEventListener(UIEventId::UpdateCourse, this, &UIGameListForm::OnUpdateCourse);
    mListening = false;
    if (Toggle* wait = TgWait.Get()) wait->OnValueChanged.Remove(Handler<void(bool)>(this, &UIGameListForm::OnWait));
}

void UIGameListForm::OnUpdateCourse(const EventUserData&)
{
    LoadCourseList();
}

// Sets only the state and the pictures and requests nothing. Callers must run it before
// RequestSongs or ChooseCourse, because the request takes its type from musicType.
void UIGameListForm::SelectTab(MusicType type)
{
    musicType = type;
    ShowSprite(BtnBasic.Get(), type == MusicType::Basic ? ImgBasicSelected : ImgBasic);
    ShowSprite(BtnPractice.Get(), type == MusicType::Practice ? ImgPracticeSelected : ImgPractice);
}

void UIGameListForm::LoadCourseList()
{
    CacheData* cache = CurrentCache();
    // While IsReturn is set the tab chosen earlier survives the reload; otherwise each load starts
    // on the basic tab. OnCourseClick clears the flag.
    if (!cache || !cache->IsReturn) SelectTab(MusicType::Basic);
    CourseListProto proto;
    proto.UserId = AccountId();
    proto.CourseLevelId = static_cast<int32_t>(courseLevel);
    SendForReply<RetCourseListPackageProto>(proto, this, &UIGameListForm::OnCourseList);
}

void UIGameListForm::OnCourseList(const RetCourseListPackageProto& reply)
{
    // The held list is emptied together with the rows. If it stayed, a later reply with the same
    // courses would compare as equal and the container would remain empty.
    if (reply.Size <= 0 || !reply.CourseList || reply.CourseList->empty()) {
        RemoveAllChild(ContainerCourse.Get());
        CourseList.clear();
        if (Svc().UI) Svc().UI->OpenTipForm("暂无数据", 1.f);
        return;
    }
    // A copy, so the callback below does not depend on how long the reply lives.
    std::vector<CourseItem> list = *reply.CourseList;
    Ref<UIGameListForm> self(this);
    LoadItem(UIItemId::CourseItem, [self, list = std::move(list)](std::shared_ptr<Template> tmpl) {
        UIGameListForm* form = self.Get();
        if (!form) return;
        if (!tmpl) {
            GameEntry::LogError("item UICourseItem 不存在");
            return;
        }
        // Must be taken before the assignment below, which would make the two lists equal every
        // time.
        const bool same = SameList(form->CourseList, list, SameCourse);
        form->CourseList = list;
        if (!same) form->BuildCourseRows(tmpl);
        // The empty case has returned above, so front() exists. The first course is the default
        // and a cached id found in the list replaces it: with courses 5, 7 and 9, a cached 7 picks
        // 7, while a cached 4 or 0 picks 5.
        const CourseItem* chosen = &form->CourseList.front();
        const int32_t cached = CurrentCache() ? CurrentCache()->CourseId : 0;
        if (cached > 0)
            for (const CourseItem& c : form->CourseList)
                if (c.courseId == cached) chosen = &c;
        // Runs even when the rows were kept, so the songs are requested afresh after every filled
        // course list.
        form->ChooseCourse(*chosen);
    });
}

void UIGameListForm::BuildCourseRows(const std::shared_ptr<Template>& tmpl)
{
    Node* container = ContainerCourse.Get();
    RemoveAllChild(container);
    ++mCourseBuilds;
    for (const CourseItem& entry : CourseList) {
        // The click callback of each row holds a Ref instead of a bare pointer, so a click that
        // comes after the form is gone does nothing.
        Node* row = CreateItem(*tmpl, container);
        if (!row) continue;
        if (auto* item = row->GetComponent<UICourseItem>())
            item->Init(entry, [self = Ref<UIGameListForm>(this)](CourseItem c) {
                if (UIGameListForm* form = self.Get()) form->OnCourseClick(c);
            });
    }
}

void UIGameListForm::OnCourseClick(const CourseItem& item)
{
    // A choice by hand ends the return state, so the next reload starts on the basic tab again.
    if (CacheData* cache = CurrentCache()) cache->IsReturn = false;
    SelectTab(MusicType::Basic);
    ChooseCourse(item);
}

void UIGameListForm::ChooseCourse(const CourseItem& item)
{
    // Kept for OnSongClick, which refuses every song of a course that cannot be played yet.
    canPlay = item.canPlay;
    courseId = item.courseId;
    // This is the id OnCourseList looks for, so a reload comes back to the same course.
    if (CacheData* cache = CurrentCache()) cache->CourseId = item.courseId;
    RequestSongs();
    if (Svc().Event && Svc().Event->CommonEvent) {
        // The record ends with this block: a listener has to copy the id and must not keep the
        // pointer.
        BaseParams p;
        p.IntParam1 = item.courseId;
        Svc().Event->CommonEvent->Dispatch(UIEventId::CourseClick, &p);
    }
}

void UIGameListForm::RequestSongs()
{
    MusicListProto proto;
    proto.UserId = AccountId();
    proto.Type = static_cast<int32_t>(musicType);
    proto.CourseId = courseId;
    proto.CourseLevelId = static_cast<int32_t>(courseLevel);
    SendForReply<RetMusicListPackageProto>(proto, this, &UIGameListForm::OnMusicList);
}

void UIGameListForm::OnMusicList(const RetMusicListPackageProto& reply)
{
    // Cards, list and positions are cleared together. An empty childPos makes Update return at
    // once and SetCenterChild refuse every index.
    if (reply.Size <= 0 || !reply.MusicList || reply.MusicList->empty()) {
        RemoveAllChild(ContainerSong.Get());
        mCards.clear();
        MusicList.clear();
        childPos.clear();
        return;
    }
    std::vector<MusicItem> list = *reply.MusicList;
    Ref<UIGameListForm> self(this);
    LoadItem(UIItemId::SongItem, [self, list = std::move(list)](std::shared_ptr<Template> tmpl) {
        UIGameListForm* form = self.Get();
        if (!form) return;
        if (!tmpl) {
            GameEntry::LogError("item UISongItem 不存在");
            return;
        }
        // As with the courses, compared before the held list is overwritten.
        const bool same = SameList(form->MusicList, list, SameSong);
        form->MusicList = list;
        if (!same) {
            form->BuildSongCards(tmpl);
            return;
        }
        // Kept cards still show a best run that a play since they were built has beaten.
        for (const auto& card : form->mCards)
            if (UISongItem* item = card.Get()) item->ShowBest();
    });
}

void UIGameListForm::BuildSongCards(const std::shared_ptr<Template>& tmpl)
{
    Node* container = ContainerSong.Get();
    RemoveAllChild(container);
    mCards.clear();
    ++mSongBuilds;
    for (const MusicItem& entry : MusicList) {
        Node* card = CreateItem(*tmpl, container);
        if (!card) continue;
        if (auto* item = card->GetComponent<UISongItem>()) {
            item->Init(entry, [self = Ref<UIGameListForm>(this)](MusicItem m) {
                if (UIGameListForm* form = self.Get()) form->OnSongClick(m);
            });
            // Only cards with a UISongItem are kept. ComputePositions measures them in this order,
            // and curCenterChildIndex is used as an index into both mCards and childPos, so the
            // order must stay the same.
            mCards.emplace_back(item);
        }
    }
    ComputePositions();
}

void UIGameListForm::ComputePositions()
{
    std::vector<float> widths;
    for (const auto& card : mCards)
        if (UISongItem* item = card.Get()) widths.push_back(UIGeometry::Of(item->GetNode()).LocalRect.Width);
    // The laid-out width: the viewport stretches with the window, so its sizeDelta is not it.
    mPositionsWidth = ViewportWidth();
    const float spacing = layoutGroup ? layoutGroup->Spacing : 0.f;
    childPos = SongCarousel::Positions(mPositionsWidth, spacing, widths);
    // New cards start with the first one in the middle, where a pupil begins.
    if (!childPos.empty()) SetContentX(childPos.front());
    // Reads back the place just set, so targetPos and curCenterChildIndex agree with it and Update
    // has nothing left to glide.
    targetPos = FindClosestPos(ContentX());
}

float UIGameListForm::ViewportWidth() const
{
    ScrollRect* scroll = songScrollRect.Get();
    if (!scroll) return 0;
    // Without a viewport of its own, the scroll rect's node gives the width.
    return UIGeometry::Of(scroll->Viewport ? scroll->Viewport.Get() : scroll->GetNode()).LocalRect.Width;
}

float UIGameListForm::ContentX() const
{
    Node* content = ContainerSong.Get();
    return content ? content->Rect().anchoredPosition.x : 0.f;
}

void UIGameListForm::SetContentX(float x)
{
    if (Node* content = ContainerSong.Get()) content->Rect().anchoredPosition.x = x;
}

float UIGameListForm::FindClosestPos(float x)
{
    const auto closest = SongCarousel::FindClosest(childPos, x);
    curCenterChildIndex = static_cast<int32_t>(closest.Index);
    return closest.Position;
}

void UIGameListForm::OnDrag()
{
    // Stops Update from pulling the content back while it is being dragged; the nearest card is
    // still tracked.
    centering = false;
    targetPos = FindClosestPos(ContentX());
}

void UIGameListForm::OnEndDrag()
{
    targetPos = FindClosestPos(ContentX());
    centering = true;
    // Ends the scroll rect's own movement, which would otherwise work against the glide to
    // targetPos.
    if (ScrollRect* scroll = songScrollRect.Get()) scroll->StopMovement();
}

// Glides from the present place instead of jumping. With four positions the indices 0 to 3 are
// accepted and others change nothing.
void UIGameListForm::SetCenterChild(int32_t index)
{
    if (index < 0 || size_t(index) >= childPos.size()) return;
    curCenterChildIndex = index;
    targetPos = childPos[size_t(index)];
    centering = true;
}

// Null also when the card at that index no longer exists.
UISongItem* UIGameListForm::curCenterChildItem() const
{
    if (curCenterChildIndex < 0 || size_t(curCenterChildIndex) >= mCards.size()) return nullptr;
    return mCards[size_t(curCenterChildIndex)].Get();
}

void UIGameListForm::Update()
{
    if (childPos.empty()) return;
    // A window resized (or first laid out) since: the same card stays in the middle.
    if (const float width = ViewportWidth(); std::fabs(width - mPositionsWidth) >= 0.5f) {
        // Saved first, because ComputePositions goes back to the first card and overwrites the
        // index. If card 3 is centred and the width goes from 800 to 1000, the positions are
        // computed for 1000, index 3 is restored, and the content jumps there without a glide. The
        // next frame finds no difference in width and skips this block.
        const int32_t card = curCenterChildIndex;
        ComputePositions();
        SetCenterChild(card);
        SetContentX(targetPos);
    }
    if (!centering) return;
    const float x = ContentX();
    // Close enough counts as arrived. centering stays set, so content moved later without a drag
    // is drawn back to the card.
    if (std::fabs(x - targetPos) < 0.01f) return;
    SetContentX(SongCarousel::Glide(x, targetPos, centerSpeed, Time::deltaTime()));
}

void UIGameListForm::OnSongClick(const MusicItem& item)
{
    UIComponent* ui = Svc().UI;
    // The course's lock is tested before the song's, so a song in a locked course gets the message
    // about the previous lesson.
    if (!canPlay) {
        if (ui) ui->OpenTipForm("尚未解锁!通过上一课的全部基础曲目后解锁", 1.5f);
        return;
    }
    if (!item.unlock) {
        if (ui)
            ui->OpenTipForm(musicType == MusicType::Practice ? "尚未解锁歌曲!通过本课的全部基础曲目后解锁"
                                                             : "尚未解锁歌曲!通过前一首基础曲目后解锁",
                            1.5f);
        return;
    }
    // Filled before the loading form opens, so what opens next can read the chosen song from the
    // cache.
    if (CacheData* cache = CurrentCache()) {
        cache->CurrGameType = musicType;
        cache->MusicId = item.musicId;
        cache->CourseLevelId = static_cast<int32_t>(courseLevel);
        cache->MusicName = item.musicName;
        cache->CurrGameItem = item;
    }
    if (!ui) return;
    ui->HideUIForm(UIFormId::UIMain);
    ui->HideUIForm(UIFormId::UICourseSelect);
    // The form hides itself here and goes on using its members below, so hiding must not destroy
    // it.
    ui->HideUIForm(UIFormId::UIGameList);
    // The record is reused for each song, so values from an earlier click are cleared first. It is
    // a member because the loading form is given its address.
    mLoaderParams.Reset();
    mLoaderParams.StringParam1 = item.midiFileUrl;
    mLoaderParams.StringParam2 = item.musicFileUrl;
    ui->OpenUIForm(UIFormId::UIGameLoading, &mLoaderParams);
}

void UIGameListForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnBasic") {
        // The course stays the same; only the type in the request changes.
        SelectTab(MusicType::Basic);
        RequestSongs();
    } else if (go->Name == "BtnPractice") {
        SelectTab(MusicType::Practice);
        RequestSongs();
    } else if (go->Name == "BtnSlower" || go->Name == "BtnFaster") {
        ChangeSpeed(go->Name == "BtnFaster");
    } else if (go->Name == "BtnClose" && Svc().UI) {
        Svc().UI->OpenUIForm(UIFormId::UICourseSelect);
    }
}

void UIGameListForm::ChangeSpeed(bool faster)
{
    CacheData* cache = CurrentCache();
    if (!cache) return;
    PracticeSpeed speed(cache->PracticeSpeed);
    // The step works on a copy, and the cache is written only if the step returns true.
    if (faster ? speed.Faster() : speed.Slower()) cache->PracticeSpeed = speed.Percent();
    ShowSpeed();
}

// Without a cache it shows the maximum speed and wait mode off. The toggle is set without
// notifying, since a notification would run OnWait and write the value back to the cache.
void UIGameListForm::ShowSpeed()
{
    CacheData* cache = CurrentCache();
    MethodExtensionForScene::SetText(TxtSpeed.Get(),
                                     PracticeSpeed(cache ? cache->PracticeSpeed : PracticeSpeed::Max).Label());
    // The level's pause panel may have changed it since.
    if (Toggle* wait = TgWait.Get()) wait->SetIsOnWithoutNotify(cache && cache->WaitMode);
}

void UIGameListForm::OnWait(bool on)
{
    if (CacheData* cache = CurrentCache()) cache->WaitMode = on;
}

void UIGameListForm::Register(ComponentRegistry& registry)
{
    // The keys are plain strings, so renaming a member does not rename its key. centerSpeed stays
    // at 40 unless a value is bound to it.
    registry.Register<UIGameListForm>("UIGameListForm",
                                      UIFormFields<UIGameListForm>()
                                          .Field("ImgBasic", &UIGameListForm::ImgBasic)
                                          .Field("ImgBasicSelected", &UIGameListForm::ImgBasicSelected)
                                          .Field("ImgPractice", &UIGameListForm::ImgPractice)
                                          .Field("ImgPracticeSelected", &UIGameListForm::ImgPracticeSelected)
                                          .Field("centerSpeed", &UIGameListForm::centerSpeed));
}

} // namespace rp
