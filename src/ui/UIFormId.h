/*
 * Gives the code fixed names for the forms and the list-item templates. A form id is the key by
 * which UIManager finds the form's row, and with it the template name, the group and the flags;
 * the same id tells whether the form is open, cached or loading. An item name is passed to
 * UIFormBase::LoadItem as it stands. Changing a value here without its row or template makes the
 * lookup fail or fetch something else.
 */
#pragma once

#include <cstdint>

namespace rp {

// Form ids: each names a row of the Sys_UIForm table.
struct UIFormId {
    // Zero is a real id; a form that has not been through Init reports -1.
    static constexpr int32_t Test = 0;
    static constexpr int32_t UILoading = 1;
    static constexpr int32_t UINetLoading = 2;
    static constexpr int32_t UITip = 3;
    // The gallery lists its dialog variants under this single id; they differ in their
    // DialogFormType.
    static constexpr int32_t UIDialog = 4;
    static constexpr int32_t UILaunch = 5;
    static constexpr int32_t UILogOn = 6;
    static constexpr int32_t UIWeb = 7;
    static constexpr int32_t UIPhoneLogOn = 8;
    static constexpr int32_t UIReg = 9;
    static constexpr int32_t UIForget = 10;
    static constexpr int32_t UIMain = 11;
    static constexpr int32_t UIRanking = 12;
    static constexpr int32_t UIBluetooth = 13;
    static constexpr int32_t UIContact = 14;
    static constexpr int32_t UIHelp = 15;
    static constexpr int32_t UIUserInfo = 16;
    static constexpr int32_t UIVideo = 17;
    static constexpr int32_t UIRecord = 18;
    static constexpr int32_t UIMetronome = 19;
    static constexpr int32_t UIMetronomePause = 20;
    static constexpr int32_t UIMetronomeSetting = 21;
    static constexpr int32_t UIGrowthProcess = 22;
    static constexpr int32_t UIGameList = 23;
    static constexpr int32_t UIWork = 24;
    static constexpr int32_t UIStore = 25;
    static constexpr int32_t UIHomeSetting = 26;
    static constexpr int32_t UIAlienStart = 27;
    static constexpr int32_t UIAlienTalk = 28;
    static constexpr int32_t UIAlienMask = 29;
    static constexpr int32_t UIAlienMain = 30;
    static constexpr int32_t UISignalConditioning = 31;
    static constexpr int32_t UIGameResult = 32;
    static constexpr int32_t UICourseSelect = 33;
    static constexpr int32_t UIGameLoading = 34;
    // The ids run from 0 to 35 without gaps. They must stay distinct, because the manager would
    // treat two names with one value as the same form.
    static constexpr int32_t UIDrumKit = 35;
};

// Names of the list-item templates (the UIItem resource category).
struct UIItemId {
    // The string, not the constant's name, selects the template. A misspelt one still compiles and
    // shows up only when LoadItem passes null to its callback.
    static constexpr const char* EquipItem = "UIEquipItem";
    static constexpr const char* RankingItem = "UIRankingItem";
    static constexpr const char* GameItem = "UIGameItem";
    static constexpr const char* WorkItem = "UIWorkItem";
    static constexpr const char* PetItem = "UIPetItem";
    static constexpr const char* BgItem = "UIBgItem";
    static constexpr const char* CargoItem = "UICargoItem";
    static constexpr const char* StatisticsItem = "UIStatisticsItem";
    static constexpr const char* ContactwayItem = "UIContactwayItem";
    static constexpr const char* CourseItem = "UICourseItem";
    static constexpr const char* SongItem = "UISongItem";
    static constexpr const char* ResultRankingItem = "UIResultRankingItem";
    static constexpr const char* DrumPadItem = "UIDrumPadItem";
};

} // namespace rp
