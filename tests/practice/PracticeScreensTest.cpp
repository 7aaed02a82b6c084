// The trainer's settings, the homework list, the records and the input delay with its
// calibration, in the whole app against the reference server with the simulated pad.

#include "PracticeApp.h"

#include "device/BluetoothComponent.h"
#include "device/midi/VirtualMidiInput.h"
#include "device/pad/PadPeripheral.h"
#include "engine/Time.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/AudioComponent.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/UIEventId.h"
#include "network/protos/CourseProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "practice/MetronomeFormType.h"
#include "practice/UIMetronomeForm.h"
#include "practice/UIMetronomeSettingForm.h"
#include "practice/UIRecordForm.h"
#include "practice/UISignalConditioningForm.h"
#include "practice/PracticeSession.h"
#include "device/UsbComponent.h"
#include "practice/UIWorkForm.h"
#include "util/TimeUtil.h"
#include "practice/UIWorkItem.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "ui/UIFormId.h"

namespace rp::test {
namespace {

// Drives the practice screens through the running app: a test opens a screen, clicks or sets its
// controls, lets frames pass, and then compares up to four places that should agree. Those are the
// text on screen, the simulated pad, the shared cache and the server. Tests that expect pad writes
// connect the pad before opening the screen, and replies are awaited before the server's own
// values are read. Where something takes an unknown number of frames, the tests wait for the
// condition with a time limit; fixed steps serve for short settling times.
class PracticeScreensTest : public PracticeApp {
protected:
    CacheData& Cache() { return *GameEntry::Data->Cache(); }
    PadSimulator& Pad() { return GameEntry::Bluetooth->SimPad()->Pad(); }

    // Opens the trainer for free practice, not as homework. The mode travels in mParams, which is
    // handed over by address, so it has to outlive the call.
    UIMetronomeForm* OpenTrainer()
    {
        mParams.SetInt(static_cast<int32_t>(MetronomeFormType::Metronome));
        Open(UIFormId::UIMetronome, &mParams);
        return OpenForm<UIMetronomeForm>(UIFormId::UIMetronome);
    }

    // Gathers the rows now in use, in the container's order, so back() is the last row on screen.
    // Inactive children are skipped, as are those without a UIWorkItem.
    std::vector<UIWorkItem*> WorkItems(UIWorkForm& form)
    {
        std::vector<UIWorkItem*> items;
        for (Node* child : form.Container->Children())
            if (auto* item = child->GetComponent<UIWorkItem>(); item && child->ActiveSelf()) items.push_back(item);
        return items;
    }

    // Asks the server directly, so a test can tell a delay that was really saved from one that
    // sits just in the cache.
    int32_t ServerDelay()
    {
        // The start value lies outside the -2000 to 2000 the screen accepts, so a reply that never
        // sets it cannot pass for a saved delay.
        int32_t delay = 12345;
        // Call turns the asynchronous request into a plain return value: the string given to done
        // is what comes back here.
        std::string inner = Call([this](std::function<void(const std::string&)> done) {
            MidiSettingGetProto proto;
            proto.UserId = UserId;
            proto.Send(
                [done](HttpCallBackArgs& a) { RetValue::Pass(a, [done](const auto& v) { done(v.value_or("")); }); });
        });
        RetMidiSettingGetProto::GetEntity(inner, [&](const RetMidiSettingGetProto& r) { delay = r.DelayValue; });
        return delay;
    }

    // A member and not a local, because Open receives its address.
    BaseParams mParams;
};

// Two sets of values are in play: those held when the screen opened (1/4, note 1, 60) and those
// picked since. Each pick goes straight to the pad and the cache, and BtnClose puts the first set
// back in both.
TEST_F(PracticeScreensTest, SettingsAreWrittenToThePadAtEachChangeAndTheOpeningOnesComeBackOnClose)
{
    ConnectPad();
    UIMetronomeForm* trainer = OpenTrainer();
    ASSERT_NE(trainer, nullptr);
    // The exercise clock must be running before the settings open, or the later check that it
    // restarted would prove nothing.
    ASSERT_TRUE(StepUntil([&] { return trainer->isStart; }, 2.f));
    Click("UIMetronomeForm/BtnEditor");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIMetronomeSetting); }, 2.f));
    // At least 1.1 s pass from here to the check of currTime (0.5 and three times 0.2), so a value
    // under 1 there means the clock began again.
    Step(0.5f);
    auto* form = OpenForm<UIMetronomeSettingForm>(UIFormId::UIMetronomeSetting);
    ASSERT_NE(form, nullptr);
    // The tab index counts from 0 and the pad's meter from 1: index 0 is 1/4, and BtnBeatsThree
    // gives MeterValue 3 but Selected 2.
    EXPECT_EQ(form->TCMeter->Selected(), 0);
    EXPECT_EQ(TextOf("UIMetronomeSettingForm/Panel/Tempo/TxtBpm"), "60");
    EXPECT_FALSE(IsActive("UIMetronomeSettingForm/Panel/GoDisconnected"));

    Click("UIMetronomeSettingForm/Panel/TCMeter/BtnBeatsThree");
    Step(0.2f);
    EXPECT_EQ(Pad().MeterValue(), 3);
    EXPECT_EQ(Cache().Meter, Meter::ThreeFour) << "the cache follows the write the pad took";
    Click("UIMetronomeSettingForm/Panel/TCNote/BtnRhythmsFive");
    Step(0.2f);
    EXPECT_EQ(Pad().NoteValue(), 5);
    // The tempo moves in tens: 12.7 on the slider is 120.
    form->SlBpm->SetValue(12.7f);
    Step(0.2f);
    EXPECT_EQ(TextOf("UIMetronomeSettingForm/Panel/Tempo/TxtBpm"), "120");
    EXPECT_EQ(Pad().Bpm(), 120);
    EXPECT_EQ(Cache().Bpm, 120);
    EXPECT_EQ(form->TCMeter->Selected(), 2);
    EXPECT_EQ(form->TCNote->Selected(), 4);
    // The settings written restarted the trainer's clock; the screen stayed open through them.
    EXPECT_LT(trainer->currTime, 1.f);
    EXPECT_TRUE(IsOpen(UIFormId::UIMetronomeSetting));

    // A setting frame from the pad shows its values; the working ones stay.
    GameEntry::Bluetooth->OnReceive({0xCF, 2, 1, 80});
    Step(0.1f);
    EXPECT_EQ(TextOf("UIMetronomeSettingForm/Panel/Tempo/TxtBpm"), "80");
    EXPECT_EQ(form->TCMeter->Selected(), 1);
    // The tab moved to index 1 for the frame's meter of 2, yet mMeter still holds the 3 that was
    // clicked. Shown and working values may differ after a frame from the pad.
    EXPECT_EQ(form->mMeter, 3);

    Click("UIMetronomeSettingForm/Panel/BtnClose");
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIMetronomeSetting); }, 2.f));
    // The form being gone does not mean that the pad has its values yet, so a few more frames run
    // before the pad is read.
    Step(0.2f);
    EXPECT_EQ(Pad().MeterValue(), 1);
    EXPECT_EQ(Pad().NoteValue(), 1);
    EXPECT_EQ(Pad().Bpm(), 60);
    EXPECT_EQ(Cache().Meter, Meter::OneFour);
    EXPECT_EQ(Cache().Bpm, 60);
    // The trainer shows them.
    EXPECT_EQ(TextOf("UIMetronomeForm/InfoBpm/TxtBpm"), "60");
}

// BtnStart leaves the pad as it is, unlike BtnClose, which writes the opening values back.
TEST_F(PracticeScreensTest, StartWritesNothingAndAnyControlFrameFromThePadClosesTheSettings)
{
    ConnectPad();
    Open(UIFormId::UIMetronomeSetting);
    Click("UIMetronomeSettingForm/Panel/TCMeter/BtnBeatsFour");
    Step(0.2f);
    ASSERT_EQ(Pad().MeterValue(), 4);
    // This frame goes into the simulated pad without passing through the form. The pad now holds
    // meter 2 and tempo 90 while 4 was clicked, so a write on start would show as a 4 coming back.
    Pad().Receive(std::vector<uint8_t>{0xCF, 2, 2, 90, 0}, Time::realtimeSinceStartup());
    Click("UIMetronomeSettingForm/Panel/Buttons/BtnStart");
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIMetronomeSetting); }, 2.f));
    Step(0.2f);
    EXPECT_EQ(Pad().MeterValue(), 2) << "nothing was written on start";
    EXPECT_EQ(Pad().Bpm(), 90);

    // The form is opened afresh in each round, because the frame before closed it. The three
    // command bytes differ, and the result must not depend on them.
    for (uint8_t command : {uint8_t(3), uint8_t(4), uint8_t(99)}) {
        SCOPED_TRACE(int(command));
        Open(UIFormId::UIMetronomeSetting);
        // Without this check a form that failed to open would count as one that the frame closed.
        ASSERT_TRUE(IsOpen(UIFormId::UIMetronomeSetting));
        GameEntry::Bluetooth->OnReceive({0xD0, command, 0});
        EXPECT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIMetronomeSetting); }, 2.f));
    }
}

// With no pad to write to, a pick still reaches the cache and raises a tip. Closing undoes the
// pick there just as it does with a pad.
TEST_F(PracticeScreensTest, WithoutAPadTheChoiceIsKeptInTheCacheAndTheScreenSaysSo)
{
    Open(UIFormId::UIMetronomeSetting);
    auto* form = OpenForm<UIMetronomeSettingForm>(UIFormId::UIMetronomeSetting);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(IsActive("UIMetronomeSettingForm/Panel/GoDisconnected"));
    Click("UIMetronomeSettingForm/Panel/TCMeter/BtnBeatsTwo");
    Step(0.1f);
    EXPECT_TRUE(IsOpen(UIFormId::UITip));
    EXPECT_EQ(TextOf("UITipForm/Toast/TxtContent"), "设备未连接");
    // The slider counts in tens, so 9 means 90 beats a minute.
    form->SlBpm->SetValue(9.f);
    Step(0.1f);
    EXPECT_EQ(Cache().Meter, Meter::TwoFour);
    EXPECT_EQ(Cache().Bpm, 90);
    EXPECT_EQ(TextOf("UIMetronomeSettingForm/Panel/Tempo/TxtBpm"), "90");
    Click("UIMetronomeSettingForm/Panel/BtnClose");
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIMetronomeSetting); }, 2.f));
    // The opening values return to the cache although no pad took part.
    EXPECT_EQ(Cache().Meter, Meter::OneFour);
    EXPECT_EQ(Cache().Bpm, 60);

    // Once a pad is connected, the trainer writes what the cache holds.
    Cache().Meter = Meter::ThreeFour;
    Cache().Bpm = 100;
    ConnectPad();
    OpenTrainer();
    // Once the meter has arrived the tempo is read without a further wait, so the two must reach
    // the pad together.
    ASSERT_TRUE(StepUntil([&] { return Pad().MeterValue() == 3; }, 2.f));
    EXPECT_EQ(Pad().Bpm(), 100);
}

// Follows one task from the server to the list, through the question dialog into the trainer, and
// back as a done mark in the open list and again after the list is reopened.
TEST_F(PracticeScreensTest, AHomeworkTaskIsListedStartedRunToItsTimeAndReportedDoneOnce)
{
    ConnectPad();
    // Added before the list opens, so that it is among the tasks the list fetches. Two beats show
    // as 2/4, the time of 12 becomes the trainer's 12 seconds, and at tempo 60 a beat lasts one
    // second.
    Admin({"homework", "add", "--beats", "2", "--rhythm", "1", "--bpm", "60", "--time", "12", "--points", "7"});
    Open(UIFormId::UIWork);
    auto* list = OpenForm<UIWorkForm>(UIFormId::UIWork);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(StepUntil([&] { return WorkItems(*list).size() == 3; }, 5.f)) << "two seeded tasks and the new one";
    Step(0.2f);
    // The row pointers are kept while the trainer runs on top, since the same rows are checked
    // again afterwards. The new task is expected last.
    auto items = WorkItems(*list);
    UIWorkItem* task = items.back();
    EXPECT_EQ(task->TxtBeats->GetText(), "2/4");
    EXPECT_EQ(task->TxtBpm->GetText(), "60");
    EXPECT_FALSE(task->GoComplete->ActiveSelf());
    // The id is copied out so the task can still be recognised after the list has been opened
    // again.
    const int32_t workId = task->item.WorkId;

    task->OnBtnClick();
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIDialog); }, 2.f));
    Step(0.3f);
    EXPECT_EQ(TextOf("UIDialogForm/Panel/Body/TxtContent"), "是否开始练习？");
    Click("UIDialogForm/Panel/Buttons/BtnConfitm");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIMetronome); }, 3.f));
    Step(0.3f);
    auto* trainer = OpenForm<UIMetronomeForm>(UIFormId::UIMetronome);
    EXPECT_EQ(trainer->metronomeType, MetronomeFormType::Work);
    EXPECT_EQ(trainer->taskId, workId);
    EXPECT_FLOAT_EQ(trainer->totalTime, 12.f);
    // Meter 2 on the pad shows that the task's own settings were written. The pad must also be
    // running before its next beat time is taken as the start of the count.
    ASSERT_TRUE(StepUntil([&] { return Pad().Running() && Pad().MeterValue() == 2; }, 2.f));

    // Every beat struck on time until the task's time is up.
    const double next = Pad().NextEventTime();
    // With one-second beats, beat n falls at next + n. The 12-second task should end the loop
    // through isStart after about a dozen strokes; the limit of 20 keeps a trainer that does not
    // stop from holding the test.
    for (int beat = 0; beat < 20 && trainer->isStart; ++beat) {
        StepUntil([&] { return Time::realtimeSinceStartup() >= next + beat; }, 2.f);
        GameEntry::Bluetooth->SimPadStroke();
    }
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIDialog); }, 5.f));
    Step(0.3f);
    EXPECT_EQ(TextOf("UIDialogForm/Panel/Body/TxtContent"), "作业已完成");
    // The list heard of it without asking the server again.
    EXPECT_TRUE(task->GoComplete->ActiveSelf());
    EXPECT_TRUE(task->item.WorkPass);
    // The other rows must still match their own state, so finishing one task marks no other row.
    for (UIWorkItem* other : items)
        if (other != task) EXPECT_EQ(other->GoComplete->ActiveSelf(), other->item.WorkPass);
    Click("UIDialogForm/Panel/Buttons/BtnConfitm");
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIMetronome); }, 3.f));
    // The report of the finished task has to be answered before the server is asked for its list.
    ASSERT_TRUE(WaitReplies());

    // A task done shows "已完成" and opens nothing.
    const auto asked = GameEntry::UI->RequestedForms().size();
    task->OnBtnClick();
    Step(0.2f);
    EXPECT_EQ(TextOf("UITipForm/Toast/TxtContent"), "已完成");
    const auto& after = GameEntry::UI->RequestedForms();
    // The dialog was already opened twice in this test, so just the requests added since the click
    // are counted.
    EXPECT_EQ(std::count(after.begin() + static_cast<long>(asked), after.end(), UIFormId::UIDialog), 0);

    // The server counts it done, once.
    const std::string tasks = Admin({"homework", "list"});
    EXPECT_NE(tasks.find("done"), std::string::npos) << tasks;
    // The pointer list is used again after the reopening, which relies on hiding the form without
    // destroying it.
    GameEntry::UI->HideUIForm(UIFormId::UIWork);
    Step(0.2f);
    Open(UIFormId::UIWork);
    ASSERT_TRUE(
        StepUntil([&] { return WorkItems(*list).size() == 3 && WorkItems(*list).back()->item.WorkId == workId; }, 5.f));
    EXPECT_TRUE(WorkItems(*list).back()->item.WorkPass);
}

TEST_F(PracticeScreensTest, AHomeworkStartedWithoutAPadSaysAPadIsNeededStartsNothingAndLeadsToThePads)
{
    Open(UIFormId::UIWork);
    auto* list = OpenForm<UIWorkForm>(UIFormId::UIWork);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(StepUntil([&] { return !WorkItems(*list).empty(); }, 5.f));
    Step(0.2f);
    UIWorkItem* task = nullptr;
    // A finished task would raise a tip and no dialog, so an open one is needed. The loop runs on
    // to the end and so takes the last open row.
    for (UIWorkItem* item : WorkItems(*list))
        if (!item->item.WorkPass) task = item;
    ASSERT_NE(task, nullptr);
    task->OnBtnClick();
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIDialog); }, 2.f));
    Step(0.3f);
    EXPECT_EQ(TextOf("UIDialogForm/Panel/Body/TxtContent"), practice::kWorkNeedsPad);
    Click("UIDialogForm/Panel/Buttons/BtnConfitm");
    // Confirming opens the pad list, where the pad is connected; no exercise starts.
    EXPECT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIBluetooth); }, 2.f));
    // A missing trainer proves something only after there was time for one to appear, hence the
    // full second.
    Step(1.f);
    EXPECT_FALSE(IsOpen(UIFormId::UIMetronome));
    EXPECT_TRUE(IsOpen(UIFormId::UIWork));
}

TEST_F(PracticeScreensTest, TheRecordsShowTheSongsAndTheSeventySecondExerciseFromTheServer)
{
    ConnectPad();
    UIMetronomeForm* trainer = OpenTrainer();
    ASSERT_TRUE(StepUntil([&] { return trainer->isStart; }, 2.f));
    // No stroke is played in these 70 seconds, which is why the record later reads 1 minute 10
    // seconds with an accuracy of 0%.
    Step(70.f);
    // The trainer is closed and its replies awaited before the records open; otherwise they could
    // be fetched without this exercise.
    GameEntry::UI->CloseUIForm(trainer);
    ASSERT_TRUE(WaitReplies());

    Open(UIFormId::UIRecord);
    auto* form = OpenForm<UIRecordForm>(UIFormId::UIRecord);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(WaitReplies());
    Step(0.3f);
    std::vector<std::vector<std::string>> lines;
    // Each visible row becomes five texts in a fixed order: name, tempo, count, time, accuracy.
    // The checks below use these positions, 0 to 4.
    for (Node* child : form->Container->Children()) {
        if (!child->ActiveSelf()) continue;
        std::vector<std::string> line;
        for (const char* part : {"TxtMusicName", "TxtBpm", "TxtCount", "TxtTime", "TxtAccuracy"})
            line.push_back(child->Find(part)->GetComponent<Text>()->GetText());
        lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    // The demo account's songs first, then the exercise.
    EXPECT_GE(lines.size(), 3u);
    // The count is compared with itself and so left open, while the other four columns must match
    // exactly.
    EXPECT_EQ(lines.back(), (std::vector<std::string>{"节拍器 1/4 四分音符", "60", lines.back()[2], "1分10秒", "0%"}));
    EXPECT_FALSE(lines.front()[0].empty());
    // The character is three bytes long in UTF-8, so the last three bytes are cut off to compare
    // it. The percent sign is one byte, and back() is enough.
    EXPECT_EQ(lines.front()[2].substr(lines.front()[2].size() - 3), "次");
    EXPECT_EQ(lines.front()[4].back(), '%');
    EXPECT_FALSE(IsOpen(UIFormId::UIDialog));

    // The totals count the songs and the exercises below them.
    RetGameRecordTotalProto songs;
    RetGameRecordTotalProto::GetEntity(Call([this](std::function<void(const std::string&)> done) {
                                           GameRecordTotalProto proto;
                                           proto.UserId = UserId;
                                           proto.Send([done](HttpCallBackArgs& a) {
                                               RetValue::Pass(a, [done](const auto& v) { done(v.value_or("")); });
                                           });
                                       }),
                                       [&](const RetGameRecordTotalProto& r) { songs = r; });
    RetGameRecordpracticeProto exercises;
    RetGameRecordpracticeProto::GetEntity(Call([this](std::function<void(const std::string&)> done) {
                                              GameRecordpracticeProto proto;
                                              proto.UserId = UserId;
                                              proto.Count = 20;
                                              proto.Send([done](HttpCallBackArgs& a) {
                                                  RetValue::Pass(a, [done](const auto& v) { done(v.value_or("")); });
                                              });
                                          }),
                                          [&](const RetGameRecordpracticeProto& r) { exercises = r; });
    // Exactly 70 means that the exercise just played is the only one counted in the account.
    ASSERT_EQ(exercises.TotalTime, 70);
    // Songs must add some time of their own, or a total made of the exercise alone would pass the
    // sum below.
    ASSERT_GT(songs.TotalTime, 0);
    EXPECT_EQ(TextOf("UIRecordForm/Totals/Count/TxtCount"), std::to_string(songs.TotalHits + exercises.TotalCount));
    EXPECT_EQ(TextOf("UIRecordForm/Totals/Time/TxtTime"),
              TimeUtil::ToTimeString(static_cast<float>(songs.TotalTime + exercises.TotalTime)));
}

TEST_F(PracticeScreensTest, NoRecordsAtAllSayNoRecordAndConfirmingClosesTheScreen)
{
    Open(UIFormId::UIRecord);
    auto* form = OpenForm<UIRecordForm>(UIFormId::UIRecord);
    ASSERT_NE(form, nullptr);
    // The real replies must be in first. Arriving later, they could fill the screen again after
    // the empty records are handed to it.
    ASSERT_TRUE(WaitReplies());
    // As the server of a pupil who has played nothing would answer.
    RetGameRecordProto none;
    // Songs and exercises arrive separately, and the message is expected when both are empty, so
    // both are passed in before the dialog is awaited.
    form->ShowSongs(none);
    RetGameRecordpracticeProto noExercise;
    form->ShowPractice(noExercise);
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIDialog); }, 2.f));
    Step(0.3f);
    EXPECT_EQ(TextOf("UIDialogForm/Panel/Body/TxtContent"), "暂无记录");
    Click("UIDialogForm/Panel/Buttons/BtnConfitm");
    EXPECT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIRecord); }, 2.f));
}

// Text field, slider and delayValue are three views of one number, and each case checks all of
// them after typing.
TEST_F(PracticeScreensTest, TheDelayFieldSliderAndSaveKeepOneValueWithinItsLimits)
{
    Open(UIFormId::UISignalConditioning);
    auto* form = OpenForm<UISignalConditioningForm>(UIFormId::UISignalConditioning);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/TxtValue"), "0");
    // Value is what the form and slider hold afterwards, Shown is the field's text, and a null Tip
    // means that no tip may appear.
    struct Case {
        const char* Typed;
        float Value;
        const char* Shown;
        const char* Tip;
    };
    // The order matters: the last two rows expect the 45 left by the row before them. The limits
    // belong to the range, so -2000 passes without a tip, while 2500 and -2600 are pulled back to
    // the nearest limit.
    const Case cases[] = {
        {"2500", 2000, "2000", "输入值太大!"},
        {"-2000", -2000, "-2000", nullptr},
        {"-2600", -2000, "-2000", "输入值太小!"},
        {"45", 45, "45", nullptr},
        // Not a number: refused with a tip, the field back to what the screen holds.
        {"abc", 45, "45", "请输入 -2000 到 2000 之间的整数（毫秒）"},
        {"4.5", 45, "45", "请输入 -2000 到 2000 之间的整数（毫秒）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        // A tip left from the case before would spoil the check for one, so it is hidden first.
        GameEntry::UI->HideUIForm(UIFormId::UITip);
        // Emptied because further typing in the same edit is appended to what the field holds.
        form->TxtValue->SetText("");
        Step(0.05f);
        auto typed = App->Driver()->Type("UISignalConditioningForm/Panel/TxtValue", c.Typed);
        ASSERT_TRUE(typed) << typed.error();
        Step(0.1f);
        EXPECT_FLOAT_EQ(form->delayValue, c.Value);
        EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/TxtValue"), c.Shown);
        EXPECT_FLOAT_EQ(form->SignalConditionSlider->Value(), c.Value);
        EXPECT_EQ(IsOpen(UIFormId::UITip), c.Tip != nullptr);
        if (c.Tip) EXPECT_EQ(TextOf("UITipForm/Toast/TxtContent"), c.Tip);
    }
    // The fraction is cut off, not rounded: 123.9 becomes 123.
    form->SignalConditionSlider->SetValue(123.9f);
    EXPECT_FLOAT_EQ(form->delayValue, 123.f);
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/TxtValue"), "123");
    // Leaving without saving keeps the old delay.
    EXPECT_EQ(Cache().MidiDelay, 0);
    GameEntry::UI->HideUIForm(UIFormId::UITip);
    Step(1.f);
    Click("UISignalConditioningForm/Panel/Buttons/BtnSave");
    // Read right after the click and before any wait, so the cache cannot owe its value to the
    // reply.
    EXPECT_EQ(Cache().MidiDelay, 123) << "in the cache before the server answers";
    ASSERT_TRUE(WaitReplies());
    EXPECT_EQ(TextOf("UITipForm/Toast/TxtContent"), "保存成功!");
    EXPECT_EQ(ServerDelay(), 123);
    // Recover resets the field and the form's value to 0; it takes a save to change the stored
    // 123.
    Click("UISignalConditioningForm/Panel/Buttons/BtnRecover");
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/TxtValue"), "0");
    EXPECT_FLOAT_EQ(form->delayValue, 0.f);
    EXPECT_EQ(Cache().MidiDelay, 123) << "recover saves nothing";
}

TEST_F(PracticeScreensTest, TheFirstTypingReplacesTheDelayAndLettersAreNeverSaved)
{
    Open(UIFormId::UISignalConditioning);
    auto* form = OpenForm<UISignalConditioningForm>(UIFormId::UISignalConditioning);
    ASSERT_NE(form, nullptr);
    // The field holds 0: what is typed first replaces it.
    ASSERT_TRUE(App->Driver()->Type("UISignalConditioningForm/Panel/TxtValue", "30"));
    Step(0.1f);
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/TxtValue"), "30");
    EXPECT_FLOAT_EQ(form->delayValue, 30.f);
    // Typed on in the same edit, it appends.
    ASSERT_TRUE(App->Driver()->Type("UISignalConditioningForm/Panel/TxtValue", "5"));
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/TxtValue"), "305");
    Click("UISignalConditioningForm/Panel/Buttons/BtnSave");
    ASSERT_TRUE(WaitReplies());
    EXPECT_EQ(ServerDelay(), 305);

    // Letters are refused as they are typed; saving then sends what the field shows.
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UITip); }, 2.f));
    // The tip from saving is removed, so the tip read after typing letters has to be a new one.
    GameEntry::UI->HideUIForm(UIFormId::UITip);
    Step(1.f);
    ASSERT_TRUE(App->Driver()->Type("UISignalConditioningForm/Panel/TxtValue", "abc"));
    Step(0.1f);
    EXPECT_EQ(TextOf("UITipForm/Toast/TxtContent"), "请输入 -2000 到 2000 之间的整数（毫秒）");
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/TxtValue"), "305");
    // A lone minus is no number: leaving the field shows the value held again, and that is saved.
    form->TxtValue->SetText("-");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UITip); }, 2.f));
    GameEntry::UI->HideUIForm(UIFormId::UITip);
    Step(1.f);
    Click("UISignalConditioningForm/Panel/Buttons/BtnSave");
    ASSERT_TRUE(WaitReplies());
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/TxtValue"), "305");
    EXPECT_EQ(ServerDelay(), 305);
    EXPECT_EQ(Cache().MidiDelay, 305);
}

// Adds a player that strikes the virtual MIDI kit at chosen distances from the clicks, for the
// tests that measure lateness.
class CalibrationTest : public PracticeScreensTest {
protected:
    // Plays the calibration with a MIDI stroke at each click shifted by offset + jitter (ms),
    // on frames of a millisecond around each stroke.
    void PlayAlong(UISignalConditioningForm& form, double offsetMs, const std::vector<double>& jitterMs, size_t strokes,
                   int32_t velocity = 100)
    {
        // The fatal checks in here end just this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        Click("UISignalConditioningForm/Panel/BtnCalibrate");
        ASSERT_TRUE(form.Calibrating());
        AutomationDriver& driver = *App->Driver();
        // The click times are all known as soon as the calibration starts, on the clock of BgTime,
        // so one copy is enough.
        const auto clicks = form.Clicks();
        // A stroke count above the number of clicks plays along to the end; a smaller one falls
        // silent early.
        for (size_t i = 0; i < clicks.size() && i < strokes; ++i) {
            // Milliseconds are turned into seconds and the jitter list repeats. With offset 37 and
            // jitter -5 the first stroke falls 0.032 s after its click.
            const double at = clicks[i] + (offsetMs + jitterMs[i % jitterMs.size()]) / 1000.0;
            driver.FrameStep = 1.f / 60.f;
            while (GameEntry::Audio->BgTime() < at - 0.03) ASSERT_TRUE(driver.Step(driver.FrameStep));
            // The coarse frames of about 16.7 ms stop inside the last 30 ms, so they leave at
            // least 13 ms. Millisecond frames cover the rest and place the stroke to within about
            // 1 ms.
            driver.FrameStep = 0.001f;
            while (GameEntry::Audio->BgTime() < at - 0.001) ASSERT_TRUE(driver.Step(driver.FrameStep));
            // Reaches the app on the next frame.
            VirtualMidiInput::Shared().NoteOn(9, 38, velocity);
            ASSERT_TRUE(driver.Step(driver.FrameStep));
        }
        // The driver is shared with the rest of the test, so its normal frame length is put back
        // before the long wait.
        driver.FrameStep = 1.f / 60.f;
        ASSERT_TRUE(StepUntil([&] { return !form.Calibrating(); }, 30.f));
        ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIDialog); }, 2.f));
        Step(0.3f);
    }
};

TEST_F(CalibrationTest, MidiStrokes37MsLateProposeThatDelayAndConfirmingAppliesAndSavesIt)
{
    Cache().MidiDelay = 10;
    Open(UIFormId::UISignalConditioning);
    auto* form = OpenForm<UISignalConditioningForm>(UIFormId::UISignalConditioning);
    ASSERT_NE(form, nullptr);
    // The ten jitters add up to 2 ms, an average of 0.2, so the mean lateness stays close to 37.
    ASSERT_NO_FATAL_FAILURE(PlayAlong(*form, 37, {-5, 3, 0, 5, -3, 2, -4, 4, -1, 1}, 100));
    const std::string text = TextOf("UIDialogForm/Panel/Body/TxtContent");
    // Just the first digit is matched, so any average from 30 to 39 fits here; the narrow check
    // follows on the saved value.
    EXPECT_NE(text.find("敲击平均晚 3"), std::string::npos) << text;
    // Nothing changes before the pupil confirms.
    EXPECT_EQ(Cache().MidiDelay, 10);
    Click("UIDialogForm/Panel/Buttons/BtnConfitm");
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIDialog); }, 2.f));
    ASSERT_TRUE(WaitReplies());
    // Late strokes give a negative delay. The result replaces the earlier 10 and is not added to
    // it, as -27 would fall outside the tolerance.
    EXPECT_NEAR(Cache().MidiDelay, -37, 2);
    EXPECT_NEAR(form->delayValue, -37.f, 2.f);
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/TxtValue"), std::to_string(Cache().MidiDelay));
    EXPECT_EQ(ServerDelay(), Cache().MidiDelay);
}

// Soft strokes wait out the kit's crosstalk window before they reach the screen; they count when
// they were played, so the proposal is the same as for loud ones.
TEST_F(CalibrationTest, SoftStrokesCountWhenTheyWerePlayed)
{
    Open(UIFormId::UISignalConditioning);
    auto* form = OpenForm<UISignalConditioningForm>(UIFormId::UISignalConditioning);
    ASSERT_NE(form, nullptr);
    // The velocity of 30 in place of the default 100 is the one difference from the strokes of the
    // test before.
    ASSERT_NO_FATAL_FAILURE(PlayAlong(*form, 37, {-5, 3, 0, 5, -3, 2, -4, 4, -1, 1}, 100, 30));
    Click("UIDialogForm/Panel/Buttons/BtnConfitm");
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIDialog); }, 2.f));
    EXPECT_NEAR(form->delayValue, -37.f, 2.f);
}

TEST_F(CalibrationTest, TooFewOrTooScatteredStrokesSaySoAndChangeNothing)
{
    Cache().MidiDelay = 10;
    Open(UIFormId::UISignalConditioning);
    auto* form = OpenForm<UISignalConditioningForm>(UIFormId::UISignalConditioning);
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* Name;
        std::vector<double> Jitter;
        size_t Strokes;
        const char* Says;
    };
    // The ten strokes are perfectly on time but few. The scattered ones average just -12.5 ms, so
    // it is their spread, from -280 to 240, that has them refused.
    const Case cases[] = {
        {"ten strokes", {0}, 10, "敲击太少"},
        {"all over the place", {-250, 180, 30, -120, 240, -60, 90, -200, 150, 10, -280, 60}, 100, "敲击太分散"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(PlayAlong(*form, 0, c.Jitter, c.Strokes));
        EXPECT_NE(TextOf("UIDialogForm/Panel/Body/TxtContent").find(c.Says), std::string::npos);
        EXPECT_FALSE(IsActive("UIDialogForm/Panel/Buttons/BtnCancel")) << "a message, not a question";
        Click("UIDialogForm/Panel/Buttons/BtnConfitm");
        Step(0.5f);
        EXPECT_EQ(Cache().MidiDelay, 10);
        // The form had taken the 10 from the cache on opening, and a refused calibration must
        // leave it there too.
        EXPECT_FLOAT_EQ(form->delayValue, 10.f);
    }
}

// The flash test: no sound, taps 80 ms after each flash. With an input delay of -20 ms (the
// sound's and the input's lateness) the picture's own is 60 ms, kept for the kit played.
TEST_F(CalibrationTest, TapsLateOnTheFlashesGiveThePictureOffsetOfTheKit)
{
    Cache().MidiDelay = -20;
    Open(UIFormId::UISignalConditioning);
    auto* form = OpenForm<UISignalConditioningForm>(UIFormId::UISignalConditioning);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/PictureRow/TxtPicture"), "画面提前 0 毫秒");
    // Music may already be playing, so the later check compares with this state instead of
    // expecting silence.
    const bool musicBefore = GameEntry::Audio->IsBgPlaying();
    Click("UISignalConditioningForm/Panel/PictureRow/BtnFlash");
    ASSERT_TRUE(form->FlashTesting());
    AutomationDriver& driver = *App->Driver();
    const double jitter[] = {-4, 2, 0, 5, -3, 1};
    for (size_t i = 0; i < 24; ++i) {
        // Flash times are added as the flashes happen, unlike the click times, so each one has to
        // be awaited before its tap can be timed.
        ASSERT_TRUE(StepUntil([&] { return form->Flashes().size() > i; }, 5.f));
        EXPECT_TRUE(IsActive("UISignalConditioningForm/Panel/GoCalibrating/ImgFlash")) << i;
        // Flashes are timed on the world's clock, not on that of the music. The six jitters add up
        // to 1 ms, so the taps average about 80.2 ms late.
        const double at = form->Flashes()[i] + (80 + jitter[i % 6]) / 1000.0;
        driver.FrameStep = 0.001f;
        while (App->GetWorld().GetClock().Now() < at) ASSERT_TRUE(driver.Step(driver.FrameStep));
        // The stroke carries its own time, read from the same clock as the flash.
        VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, App->GetWorld().GetClock().Now());
        driver.FrameStep = 1.f / 60.f;
    }
    EXPECT_EQ(GameEntry::Audio->IsBgPlaying(), musicBefore) << "the flash test plays no sound";
    ASSERT_TRUE(StepUntil([&] { return !form->FlashTesting(); }, 10.f));
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIDialog); }, 2.f));
    Step(0.3f);
    const std::string text = TextOf("UIDialogForm/Panel/Body/TxtContent");
    EXPECT_NE(text.find("将画面提前 6"), std::string::npos) << text;
    Click("UIDialogForm/Panel/Buttons/BtnConfitm");
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIDialog); }, 2.f));
    // 80.2 ms of lateness less the 20 covered by the input delay leaves about 60.
    EXPECT_NEAR(form->pictureOffsetValue, 60, 2);
    EXPECT_EQ(TextOf("UISignalConditioningForm/Panel/PictureRow/TxtPicture"),
              "画面提前 " + std::to_string(form->pictureOffsetValue) + " 毫秒");
    DrumKitManager* kits = GameEntry::UsbComponent->drumKitManager.get();
    // The virtual input is the active kit because it was the one played, and the offset is read
    // back from that kit.
    EXPECT_EQ(kits->Active(), VirtualMidiInput::OwnName);
    EXPECT_EQ(kits->PictureOffsetMs(), form->pictureOffsetValue);
    EXPECT_EQ(Cache().MidiDelay, -20) << "the input delay stays";
}

} // namespace
} // namespace rp::test
