/*
 * Adds gallery entries that open the course forms and fill them with made-up replies. Each entry
 * pairs a function that opens a form with one that looks it up again by id and calls the handlers
 * its web replies go to. The song list appears twice, the second time with a further step that
 * sets stars on its cards.
 */
#include "catalogue/CatalogueGallery.h"

#include "catalogue/UICourseSelect.h"
#include "catalogue/UIGameListForm.h"
#include "catalogue/UISongItem.h"
#include "framework/BaseParams.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"
#include "ui/UIManager.h"

#include <iterator>
#include <optional>

namespace rp {

namespace {

// Null when the form is not open or is of another class, as dynamic_cast passes a null pointer
// through; callers test the result before filling anything.
template<class F>
F* OpenForm(UIComponent& ui, int32_t id)
{
    UIFormBase* form = ui.Manager().GetOpenForm(id);
    return dynamic_cast<F*>(form);
}

RetCourseListPackageProto SampleCourses()
{
    RetCourseListPackageProto r;
    r.Size = 4;
    // The list is optional in the reply and has to exist before the push_back calls below.
    r.CourseList.emplace();
    const char* names[] = {"第一课 四分音符", "第二课 八分音符", "第三课 十六分音符", "第四课 附点节奏"};
    for (int i = 0; i < 4; ++i) {
        RetCourseListPackageProto::CourseItem c;
        c.courseLevelId = 1;
        c.courseName = names[i];
        c.serialNumber = i + 1;
        c.courseId = 101 + i;
        // Courses 101 and 102 can be played, 103 and 104 cannot. A course row takes its lock from
        // this field and not from unlock, so the sample shows both looks.
        c.canPlay = i < 2;
        c.unlock = true;
        r.CourseList->push_back(c);
    }
    return r;
}

// Gives one song of each kind: 1001 unlocked and passed, 1002 unlocked but not passed, 1003
// locked.
RetMusicListPackageProto SampleSongs()
{
    RetMusicListPackageProto r;
    r.Size = 3;
    r.MusicList.emplace();
    const char* names[] = {"小星星", "欢乐颂", "铃儿响叮当"};
    for (int i = 0; i < 3; ++i) {
        MusicItem m;
        m.musicId = 1001 + i;
        m.musicName = names[i];
        m.sort = i + 1;
        m.unlock = i < 2;
        m.pass = i == 0;
        r.MusicList->push_back(m);
    }
    return r;
}

BaseParams& LevelParams()
{
    // Static because the form manager is handed a pointer, which must not dangle once the opening
    // function returns. Both song list entries share the object, so it is reset on each use.
    static BaseParams params;
    params.Reset();
    params.IntParam1 = 1;
    return params;
}

} // namespace

void AddCourseGallery()
{
    UIGallery::Add(
        {"UICourseSelect", UIFormId::UICourseSelect, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UICourseSelect); },
         [](UIComponent& ui) {
             if (auto* form = OpenForm<UICourseSelect>(ui, UIFormId::UICourseSelect)) {
                 RetCourseLevelProto r;
                 // Has to match the list: OnCourseLevel reads the smaller of Size and the list's
                 // length, so a Size of 0 would leave every lock as it was.
                 r.Size = 4;
                 // Levels 1 and 2 are unlocked and lose their lock picture, levels 3 and 4 show
                 // it.
                 r.CourseList =
                     std::vector<RetCourseLevelProto::MusicItem>{{1, true}, {2, true}, {3, false}, {4, false}};
                 form->OnCourseLevel(r);
             }
         }});
    UIGallery::Add({"UIGameListForm", UIFormId::UIGameList,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIGameList, &LevelParams()); },
                    [](UIComponent& ui) {
                        if (auto* form = OpenForm<UIGameListForm>(ui, UIFormId::UIGameList)) {
                            // Stands in for the two web replies, courses first and then songs.
                            form->OnCourseList(SampleCourses());
                            form->OnMusicList(SampleSongs());
                        }
                    }});
    // Cards of songs the pupil has played show the stars of the best run: four, two, none yet.
    UIGallery::Add({"UIGameListForm-best", UIFormId::UIGameList,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIGameList, &LevelParams()); },
                    [](UIComponent& ui) {
                        if (auto* form = OpenForm<UIGameListForm>(ui, UIFormId::UIGameList)) {
                            form->OnCourseList(SampleCourses());
                            form->OnMusicList(SampleSongs());
                        }
                    },
                    [](UIComponent& ui) {
                        auto* form = OpenForm<UIGameListForm>(ui, UIFormId::UIGameList);
                        if (!form) return;
                        // Same order as SampleSongs: 97 for song 1001, 60 for 1002 and no result
                        // for 1003.
                        const std::optional<int32_t> best[] = {97, 60, std::nullopt};
                        // Bounded by both lengths, so fewer cards than samples is fine, and a card
                        // that no longer exists is skipped.
                        for (size_t i = 0; i < form->SongCards().size() && i < std::size(best); ++i)
                            if (UISongItem* card = form->SongCards()[i].Get()) card->ShowStars(best[i]);
                    }});
}

} // namespace rp
