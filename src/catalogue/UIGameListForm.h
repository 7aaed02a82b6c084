#pragma once

#include "engine/MemberList.h"
#include "catalogue/CourseLevel.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/BaseParams.h"
#include "framework/EventUserData.h"
#include "network/replies/ReplyRecords.h"
#include "session/CacheData.h"
#include "session/PracticeSpeed.h"
#include "ui/UIFormBase.h"

#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;
class UISongItem;

// The courses of one level as rows and the songs of the chosen course as a carousel that snaps
// the nearest card to the centre, with the basic and practice tabs. Lists are rebuilt only when
// the server's answer differs from what is shown.
class UIGameListForm : public UIFormBase {
public:
    using CourseItem = RetCourseListPackageProto::CourseItem;

    RP_REFS((Text, TxtTitle), (Node, ContainerCourse), (Node, ContainerSong), (Button, BtnBasic), (Button, BtnPractice),
            (Text, TxtSpeed), (ScrollRect, songScrollRect), (HorizontalLayoutGroup, layoutGroup),
            // Wait mode for the next song (the practice row).
            (Toggle, TgWait))
    // Tab pictures (sprite paths) and the tab buttons that show them.
    std::string ImgBasic, ImgBasicSelected, ImgPractice, ImgPracticeSelected;

    CourseLevel courseLevel = CourseLevel::None;
    MusicType musicType = MusicType::Basic;
    int32_t courseId = 0;
    bool canPlay = false;
    std::vector<CourseItem> CourseList;
    std::vector<MusicItem> MusicList;
    std::vector<float> childPos;
    float targetPos = 0;
    float centerSpeed = 40;
    int32_t curCenterChildIndex = 0;
    bool centering = true;

    static void Register(ComponentRegistry& registry);
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnBeforeDestroy() override;
    void Update() override;

    // The carousel's drag notifications (from UISongListForm).
    void OnDrag();
    void OnEndDrag();
    void SetCenterChild(int32_t index);
    // The card at curCenterChildIndex, or null.
    UISongItem* curCenterChildItem() const;
    // The content's x that centres the card nearest to x; sets curCenterChildIndex.
    float FindClosestPos(float x);

    void OnCourseList(const RetCourseListPackageProto& reply);
    void OnMusicList(const RetMusicListPackageProto& reply);
    // A row's click.
    void OnCourseClick(const CourseItem& item);
    // A card's click.
    void OnSongClick(const MusicItem& item);

    // Song cards in reply order.
    const std::vector<Ref<UISongItem>>& SongCards() const { return mCards; }
    // How often the rows and cards were built (a view for tests and tools).
    int32_t CourseBuilds() const { return mCourseBuilds; }
    int32_t SongBuilds() const { return mSongBuilds; }

private:
    void LoadCourseList();
    void SelectTab(MusicType type);
    void ChooseCourse(const CourseItem& item);
    void RequestSongs();
    void BuildCourseRows(const std::shared_ptr<Template>& tmpl);
    void BuildSongCards(const std::shared_ptr<Template>& tmpl);
    void ComputePositions();
    // The carousel's width as laid out in the window now (0 before the first layout).
    float ViewportWidth() const;
    float ContentX() const;
    void SetContentX(float x);
    void OnUpdateCourse(const EventUserData& data);
    // The practice row: the speed the next song plays at, kept in the session.
    void ChangeSpeed(bool faster);
    void ShowSpeed();
    void OnWait(bool on);

    BaseParams mLoaderParams;
    std::vector<Ref<UISongItem>> mCards;
    bool mListening = false;
    bool mJoined = false;
    int32_t mCourseBuilds = 0;
    int32_t mSongBuilds = 0;
    // The viewport width childPos was computed for: a window resized since moves the cards.
    float mPositionsWidth = 0;
};

} // namespace rp
