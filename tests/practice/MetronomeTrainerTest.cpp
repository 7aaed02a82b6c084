// The metronome trainer in the whole app: frames from the pad, the sim pad grading scripted
// strokes, the exercise clock and the uploads to the reference server.

#include "PracticeApp.h"

#include "device/BluetoothComponent.h"
#include "device/pad/PadPeripheral.h"
#include "device/pad/PadSimulator.h"
#include "device/midi/VirtualMidiInput.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/UIEventId.h"
#include "network/protos/GameProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "practice/MetronomeFormType.h"
#include "practice/UIMetronomeForm.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <algorithm>

namespace rp::test {
namespace {

// Adds to the app fixture the trainer's own steps: opening the form in a given mode, feeding raw
// pad frames, and reading back the totals on screen and the records on the server.
class MetronomeTrainerTest : public PracticeApp {
protected:
    UIMetronomeForm* OpenTrainer(MetronomeFormType type, int32_t work = 0, int32_t seconds = 0)
    {
        // The integers are form type, task id and task length in seconds. Free practice leaves the
        // last two at 0; homework passes for example its id and 20.
        mParams.SetInt(static_cast<int32_t>(type), work, seconds);
        Open(UIFormId::UIMetronome, &mParams);
        return OpenForm<UIMetronomeForm>(UIFormId::UIMetronome);
    }

    // Hands the bytes straight to the receiving end, so a test can play any frame without a
    // connected pad. The 0.05 s afterwards are three frames at 1/60 s.
    void Frame(std::vector<uint8_t> bytes)
    {
        GameEntry::Bluetooth->OnReceive(bytes);
        Step(0.05f);
    }

    // Asks the server for its records rather than looking at what the app sent, so a test sees
    // what was really stored. An upload must have been answered first: call WaitReplies before
    // this.
    std::vector<RetGameRecordpracticeProto::GameRecord> PracticeRecords()
    {
        std::vector<RetGameRecordpracticeProto::GameRecord> records;
        std::string inner = Call([this](std::function<void(const std::string&)> done) {
            GameRecordpracticeProto proto;
            proto.UserId = UserId;
            proto.Count = 50;
            proto.Send(
                [done](HttpCallBackArgs& a) { RetValue::Pass(a, [done](const auto& v) { done(v.value_or("")); }); });
        });
        // The list is optional: a reply without one leaves `records` empty, which a size check
        // then reports. The callback has to run inside this call, because `records` is returned
        // right after it.
        RetGameRecordpracticeProto::GetEntity(inner, [&](const RetGameRecordpracticeProto& r) {
            if (r.RecordList) records = *r.RecordList;
        });
        return records;
    }

    // The order is late, right, early, missed, accuracy. It matches the order of the counters in
    // the pad's frame and in PadTotals, so expectations can be written in one sequence.
    std::vector<std::string> Totals()
    {
        return {TextOf("UIMetronomeForm/Totals/CardLate/TxtLate"), TextOf("UIMetronomeForm/Totals/CardRight/TxtRight"),
                TextOf("UIMetronomeForm/Totals/CardEarly/TxtEarly"), TextOf("UIMetronomeForm/Totals/CardMiss/TxtMiss"),
                TextOf("UIMetronomeForm/Accuracy/TxtAccuracy")};
    }

    // A member rather than a local of OpenTrainer, because the form is opened with its address and
    // goes on running after that helper has returned.
    BaseParams mParams;
};

// A totals frame is 0xD2, the stroke number, the beat number, then late, right, early and missed
// as 16-bit values with the low byte first. The first case has 6 right out of 2+6+1+1 = 10, hence
// 60.00%.
TEST_F(MetronomeTrainerTest, MetronomeFramesShowTheTotalsTheAccuracyAndLightTheirBeat)
{
    // Set before the form opens. Only a bar of four shows all four indicators, and the cases below
    // light numbers 2 and 4.
    GameEntry::Data->Cache()->Meter = Meter::FourQuarter;
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Metronome);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Totals(), (std::vector<std::string>{"0", "0", "0", "0", "0%"}));

    struct Case {
        std::vector<uint8_t> Bytes;
        std::vector<std::string> Shown;
        int Lit; // beat indicator flashing afterwards, 0 for none
        const char* Log;
    };
    // An indicator flashes only in the cases with stroke number 1 and a beat from 1 to 4. The
    // frames with stroke number 2 light nothing, even on beat 1, and beat 7 has no indicator. 0xFF
    // 0xFF reads as -1, so 3 right over a sum of 2 gives 150.00%.
    const Case cases[] = {
        {{0xD2, 1, 2, 2, 0, 6, 0, 1, 0, 1, 0},
         {"2", "6", "1", "1", "60.00%"},
         2,
         "节拍帧：敲击数->1|拍子序号->2|晚->2|准->6|早->1|丢1"},
        // Back to nothing: the accuracy a later upload sends is 0 again.
        {{0xD2, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}, {"0", "0", "0", "0", "0%"}, 0, "敲击数->2|拍子序号->3"},
        {{0xD2, 1, 7, 1, 0, 2, 0, 0, 0, 0, 0}, {"1", "2", "0", "0", "66.67%"}, 0, "拍子序号->7"},
        {{0xD2, 2, 1, 0xFF, 0xFF, 3, 0, 0, 0, 0, 0}, {"-1", "3", "0", "0", "150.00%"}, 0, "|晚->-1|"},
        // Cut short: the missing bytes read as 0.
        {{0xD2, 1, 4, 5}, {"5", "0", "0", "0", "0.00%"}, 4, "|晚->5|准->0|早->0|丢0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Log);
        Log::Capture log;
        // Not sent through Frame: the log, the texts and the flash are checked before a single
        // frame has passed, so they have to change within the receive call itself. The capture is
        // made anew for each case, so an earlier line cannot satisfy a later check.
        GameEntry::Bluetooth->OnReceive(c.Bytes);
        EXPECT_TRUE(log.Contains(LogLevel::Info, c.Log)) << testing::PrintToString(log.Texts(LogLevel::Info));
        EXPECT_EQ(Totals(), c.Shown);
        for (int beat = 1; beat <= 4; ++beat)
            EXPECT_EQ(IsActive("UIMetronomeForm/BeatRow/Beat" + std::to_string(beat) + "/Lit"), beat == c.Lit) << beat;
        Step(0.5f); // the flashes are over
    }
    // The last case has 0 right of 5. The case before it left 150, so this also shows that the
    // value follows every frame.
    EXPECT_FLOAT_EQ(form->accuracy, 0.f);
}

// A setting frame is 0xCF, then meter, note and tempo. It has to reach both the texts on the form
// and the cached settings.
TEST_F(MetronomeTrainerTest, ASettingFrameFromThePadRedrawsTheBarTempoFigureAndIndicators)
{
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Metronome);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf("UIMetronomeForm/InfoBeats/TxtBeats"), "1/4");
    Frame({0xCF, 3, 5, 90});
    EXPECT_EQ(TextOf("UIMetronomeForm/InfoBeats/TxtBeats"), "3/4");
    EXPECT_EQ(TextOf("UIMetronomeForm/InfoBpm/TxtBpm"), "90");
    // The cache is what the form opens with, so a change made on the pad must be written there as
    // well as shown.
    const CacheData& cache = *GameEntry::Data->Cache();
    EXPECT_EQ(cache.Meter, Meter::ThreeFour);
    EXPECT_EQ(cache.Note, Note::Tercet);
    EXPECT_EQ(cache.Bpm, 90);
    // `At` starts with indicator 2, so its entry i belongs to Beats[i + 1]. Hidden indicators have
    // no entry, because their position does not matter.
    struct Layout {
        int Meter;
        std::vector<bool> Shown;
        std::vector<Vector3> At; // indicators 2 to 4 where shown
    };
    // The order counts: meter 1 comes last and leaves only the first indicator showing. The
    // out-of-range check after the loop relies on that state.
    const Layout layouts[] = {
        {3, {true, true, true, false}, {{0, -35, 0}, {440, -35, 0}}},
        {4, {true, true, true, true}, {{-140, -35, 0}, {140, -35, 0}, {444, -35, 0}}},
        {2, {true, true, false, false}, {{440, -35, 0}}},
        {1, {true, false, false, false}, {}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.Meter);
        form->SetMeter(static_cast<Meter>(l.Meter));
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(form->Beats[i]->GetNode()->ActiveSelf(), l.Shown[i]) << i;
        for (size_t i = 0; i < l.At.size(); ++i)
            EXPECT_EQ(form->Beats[i + 1]->GetNode()->Rect().localPosition, l.At[i]) << i;
    }
    // Indicator 1 never moves, and a meter out of range changes nothing.
    const Vector3 first = form->Beats[0]->GetNode()->Rect().localPosition;
    // After meter 1 the second indicator is hidden. Had 7 been drawn as some longer bar, it would
    // have come back.
    form->SetMeter(static_cast<Meter>(7));
    EXPECT_EQ(form->Beats[0]->GetNode()->Rect().localPosition, first);
    EXPECT_FALSE(form->Beats[1]->GetNode()->ActiveSelf());
}

// Runs the whole path: a stroke on the sim pad is graded there, comes back as a totals frame and
// ends as text on the form. Pad and form are compared with the same numbers.
TEST_F(MetronomeTrainerTest, ScriptedStrokesOnTheSimPadAreGradedByThePadAndShownWithTheAccuracy)
{
    // The pad must be connected before the form opens, since opening is what writes the mode and
    // settings to it.
    ConnectPad();
    PadSimulator& pad = GameEntry::Bluetooth->SimPad()->Pad();
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Metronome);
    ASSERT_NE(form, nullptr);
    // The opening writes put the pad into metronome mode with the cached settings; it starts.
    ASSERT_TRUE(StepUntil([&] { return pad.Running(); }, 2.f));
    // One beat at tempo 60 is the default setting, so beats fall exactly one second apart. The
    // script below counts on that.
    EXPECT_EQ(pad.MeterValue(), 1);
    EXPECT_EQ(pad.Bpm(), 60);
    // The pupil restarts the exercise with the pad's button: the first beat is now, each later
    // one a second after it. Six on time, two late, one early and one missed.
    ASSERT_TRUE(GameEntry::Bluetooth->SimPadPressStartStop());
    ASSERT_TRUE(GameEntry::Bluetooth->SimPadPressStartStop());
    ASSERT_TRUE(pad.Running());
    // Read with no frame in between, so it is the time of the restarted pad's first beat.
    const double start = Time::realtimeSinceStartup();
    // Offsets in seconds from the beat. A stroke 0.1 s off is graded late or early, and -1 is no
    // offset but the mark for a beat left out.
    const double offsets[] = {0, 0, 0.1, 0, -0.1, 0, -1, 0, 0.1, 0};
    for (int beat = 0; beat < 10; ++beat) {
        if (offsets[beat] == -1) continue;
        const double at = start + beat + offsets[beat];
        // The stroke falls on the first frame at or after its time, at most 1/60 s behind it. The
        // longest wait is the 2 s from beat 5 to beat 7 across the missed one, which just fits the
        // budget; a longer gap in the script needs a larger one.
        ASSERT_TRUE(StepUntil([&] { return Time::realtimeSinceStartup() >= at; }, 2.f));
        ASSERT_TRUE(GameEntry::Bluetooth->SimPadStroke());
    }
    // Lets the last totals frame arrive but stops at about 9.2 s, before the beat at 10 s could
    // add another miss.
    Step(0.2f);
    EXPECT_EQ(pad.Totals(), (PadTotals{2, 6, 1, 1}));
    EXPECT_EQ(Totals(), (std::vector<std::string>{"2", "6", "1", "1", "60.00%"}));
    EXPECT_FALSE(IsActive("UIMetronomeForm/GoReady"));
    EXPECT_FALSE(IsActive("UIMetronomeForm/GoDisconnected"));
    // The clock started when the pad took the settings; it stood and went on with the pad's buttons.
    EXPECT_TRUE(form->isStart);
    // The form's clock was already going before the pad was restarted, so it is ahead of the 9.2 s
    // played since.
    EXPECT_GT(form->currTime, 9.2f);
    // The text drops fractions: 9.4 s reads 00:09. The prefix leaves room for one digit, so the
    // script has to stay under ten seconds.
    EXPECT_EQ(TextOf("UIMetronomeForm/Clock/TxtTime"), "00:0" + std::to_string(static_cast<int>(form->currTime)));

    // Pause: the pad stops, the start group comes back and the clock stands.
    Click("UIMetronomeForm/Buttons/BtnPause");
    ASSERT_TRUE(StepUntil([&] { return !pad.Running(); }, 1.f));
    Step(0.1f);
    EXPECT_FALSE(form->isStart);
    EXPECT_TRUE(IsActive("UIMetronomeForm/Buttons/GoStart"));
    // Compared for exact equality after another second: a paused clock may not gain even one
    // frame.
    const float stopped = form->currTime;
    Step(1.f);
    EXPECT_EQ(form->currTime, stopped);
}

// A kit played 30 ms after each of the pad's clicks: the trainer says so, as the result form would.
TEST_F(MetronomeTrainerTest, KitStrokesThirtyMillisecondsAfterEachClickReadAsThirtyLate)
{
    // With a bar of four, the six strokes run past one whole bar, so the tendency text has
    // different beats to compare.
    GameEntry::Data->Cache()->Meter = Meter::FourQuarter;
    ConnectPad();
    PadSimulator& pad = GameEntry::Bluetooth->SimPad()->Pad();
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Metronome);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(StepUntil([&] { return pad.Running() && form->isStart; }, 2.f));
    EXPECT_EQ(TextOf("UIMetronomeForm/Timing/TxtTiming"), "") << "nothing before a timed stroke";
    // Clicks and kit strokes are timed on the world's clock, so the waiting here uses it too and
    // not Time::realtimeSinceStartup.
    auto now = [this] { return App->GetWorld().GetClock().Now(); };
    std::optional<double> click;
    for (int stroke = 0; stroke < 6; ++stroke) {
        // `click` is empty at first, so any click ends the first wait. Later rounds wait for a
        // click other than the last one, which gives each click exactly one stroke.
        ASSERT_TRUE(StepUntil([&] { return form->Clicks().LastClick() != click; }, 2.f));
        click = form->Clicks().LastClick();
        const double at = *click + 0.030;
        ASSERT_TRUE(StepUntil([&] { return now() >= at; }, 1.f));
        // The stroke carries the time `at`, not that of the frame that sends it. A frame may come
        // up to 1/60 s later, and using its time would spoil both the 30 ms average and the spread
        // of 0.
        VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, at);
    }
    Step(0.1f);
    EXPECT_EQ(form->Clicks().Timings().size(), 6u);
    EXPECT_EQ(TextOf("UIMetronomeForm/Timing/TxtTiming"), "平均晚 30 毫秒    稳定度 ±0 毫秒");
    EXPECT_EQ(TextOf("UIMetronomeForm/Timing/TxtTendency"), "") << "every beat alike";
    // The pad's own strokes give only totals: nothing new is timed.
    ASSERT_TRUE(GameEntry::Bluetooth->SimPadStroke());
    Step(0.1f);
    EXPECT_EQ(form->Clicks().Timings().size(), 6u);
}

// Only more than sixty seconds of practice are reported, in whole seconds. 70 s is over that
// limit, and closing the form is what sends the record.
TEST_F(MetronomeTrainerTest, SeventySecondsOfFreePracticeAreUploadedOnceOnClose)
{
    ConnectPad();
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Metronome);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(StepUntil([&] { return form->isStart; }, 2.f));
    Step(70.f);
    GameEntry::UI->CloseUIForm(form);
    // Waits for the upload before asking, or the list could be read ahead of the record.
    ASSERT_TRUE(WaitReplies());
    auto records = PracticeRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].RecordTime, 70);
    EXPECT_EQ(records[0].RecordBeats, 1);
    EXPECT_EQ(records[0].RecordBpm, 60);
    // Every beat went unplayed: 70 missed, none right.
    EXPECT_GE(records[0].RecordCount, 69);
    // Zero right over any number of missed beats is 0, while the count still shows that the beats
    // were registered.
    EXPECT_FLOAT_EQ(records[0].RecordAccuracy, 0.f);
    // The pad left metronome mode.
    EXPECT_FALSE(GameEntry::Bluetooth->SimPad()->Pad().Running());
}

// The way to the settings and the close both report the same exercise. With the clock standing at
// 70 s, the first takes 70 and the second finds nothing new.
TEST_F(MetronomeTrainerTest, TimeUploadedOnTheWayToTheSettingsIsNotUploadedAgainOnClose)
{
    ConnectPad();
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Metronome);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(StepUntil([&] { return form->isStart; }, 2.f));
    Step(70.f);
    // The settings screen is shown over the trainer; the pad and the clock stand meanwhile.
    Click("UIMetronomeForm/BtnEditor");
    ASSERT_TRUE(WaitReplies());
    // Checked while the trainer is still open, which shows that the record came from opening the
    // settings and not from the close.
    EXPECT_EQ(PracticeRecords().size(), 1u);
    // Takes the settings away without pressing their start button, which would begin a new
    // exercise and reset the totals.
    GameEntry::UI->HideUIForm(UIFormId::UIMetronomeSetting);
    GameEntry::UI->CloseUIForm(form);
    ASSERT_TRUE(WaitReplies());
    auto records = PracticeRecords();
    ASSERT_EQ(records.size(), 1u) << "the same exercise is counted once";
    EXPECT_EQ(records[0].RecordTime, 70);
}

// Follows one task through its life: created on the server, played to its time, reported by event
// and dialog, and stored as a single record.
TEST_F(MetronomeTrainerTest, HomeworkIsReportedOnceWhenItsTimeIsUpAndNeverAsPractice)
{
    ConnectPad();
    Admin({"homework", "add", "--beats", "2", "--rhythm", "2", "--bpm", "60", "--time", "20", "--points", "5"});
    // The task's id: the last one listed.
    std::string list = Admin({"homework", "list"});
    int32_t task = 0;
    // Lines that do not begin with a number are skipped, including the empty one after the final
    // line break, so `task` ends as the id on the last numbered line.
    for (std::istringstream in(list); in;) {
        std::string line;
        std::getline(in, line);
        int id = 0;
        if (std::sscanf(line.c_str(), "%d", &id) == 1) task = id;
    }
    ASSERT_GT(task, 0) << list;

    // Collects the id from each completion event. Comparing the whole list with {task} catches a
    // second event as well as a wrong id.
    struct Listener {
        std::vector<int32_t> Done;
        void On(const EventUserData& d)
        {
            if (d.Params()) Done.push_back(d.Params()->IntParam1);
        }
    } listener;
    // The listener is a local registered by address, so the same pair is removed at the end,
    // before it goes out of scope.
    GameEntry::Event->CommonEvent->AddEventListener(UIEventId::GameWorkComplete, &listener, &Listener::On);

    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Work, task, 20);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(StepUntil([&] { return form->isStart; }, 2.f));
    // Settings cannot be changed in homework: a tip, and nothing reaches the pad.
    const auto meter = GameEntry::Bluetooth->SimPad()->Pad().Running();
    // `meter` holds whether the pad was running. The click must leave that unchanged, open no
    // settings form and show the tip instead.
    Click("UIMetronomeForm/BtnEditor");
    Step(0.2f);
    EXPECT_TRUE(GameEntry::Bluetooth->SimPad()->Pad().Running() == meter);
    EXPECT_FALSE(IsOpen(UIFormId::UIMetronomeSetting));
    EXPECT_TRUE(IsOpen(UIFormId::UITip));

    // Strokes on every beat from the next one on, so that the task counts as done.
    PadSimulator& pad = GameEntry::Bluetooth->SimPad()->Pad();
    // At tempo 60 the beat numbered b from here falls at next + b seconds.
    const double next = pad.NextEventTime();
    // 25 beats are more than the 20 s task needs. The loop normally ends because the form stops
    // its own clock at time-up; the bound only keeps a clock that never stops from hanging the
    // test.
    for (int beat = 0; beat < 25 && form->isStart; ++beat) {
        StepUntil([&] { return Time::realtimeSinceStartup() >= next + beat; }, 2.f);
        GameEntry::Bluetooth->SimPadStroke();
    }
    EXPECT_FALSE(form->isStart);
    EXPECT_GE(form->currTime, 20.f);
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIDialog); }, 5.f));
    Step(0.5f);
    EXPECT_EQ(TextOf("UIDialogForm/Panel/Body/TxtContent"), "作业已完成");
    EXPECT_EQ(listener.Done, std::vector<int32_t>{task});
    Click("UIDialogForm/Panel/Buttons/BtnConfitm");
    // Confirming the dialog also closes the trainer, and that close is the moment when a second,
    // practice record could be sent.
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIMetronome); }, 3.f));
    // Any request made by the close is answered before the records are counted, so a surplus one
    // would show up.
    ASSERT_TRUE(WaitReplies());
    // One homework record (kept with the practice records on the server), no practice record
    // of its own.
    auto records = PracticeRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].RecordTime, 20);
    EXPECT_EQ(records[0].RecordBeats, 2);
    EXPECT_NE(Admin({"homework", "list"}).find("done"), std::string::npos);
    GameEntry::Event->CommonEvent->RemoveEventListener(UIEventId::GameWorkComplete, &listener, &Listener::On);
}

TEST_F(MetronomeTrainerTest, WithoutAPadTheTrainerWritesNothingAndTheLogSaysSoOnce)
{
    // Started before the form opens, so that the warning from its opening writes is counted too.
    Log::Capture log;
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Metronome);
    ASSERT_NE(form, nullptr);
    Step(1.f);
    EXPECT_TRUE(IsActive("UIMetronomeForm/GoDisconnected"));
    EXPECT_FALSE(form->isStart) << "no write completed, so the clock waits for the start button";
    GameEntry::UI->CloseUIForm(form);
    Step(1.f);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "BLE write"));
    const auto warnings = log.Texts(LogLevel::Warning);
    // The count covers opening and closing alike: both have something to write to the pad, yet the
    // line may appear only once.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), std::string(kNoPadLogText)), 1);
    EXPECT_EQ(GameEntry::Bluetooth->SimPad()->Pad().Mode(), PadMode::Idle) << "nothing reached the pad";
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

// Adds nothing to the fixture; the pause, settings and time-up cases below get a suite name of
// their own.
class TrainerFaultsTest : public MetronomeTrainerTest {};

TEST_F(TrainerFaultsTest, StartAfterAPauseStartsThePadAndTheTimeBeforeThePauseIsReported)
{
    ConnectPad();
    PadSimulator& pad = GameEntry::Bluetooth->SimPad()->Pad();
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Metronome);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(StepUntil([&] { return form->isStart; }, 2.f));
    // 40 s here and 30 s after the pause are each under the minute that has to be passed. A record
    // exists only if the two are added up.
    Step(40.f);
    Click("UIMetronomeForm/Buttons/BtnPause");
    ASSERT_TRUE(StepUntil([&] { return !pad.Running(); }, 1.f));
    // The pause must stay out of the sum. Counted in, it would lift the time to at least 75, above
    // the upper limit of 72 checked at the end.
    Step(5.f);
    Click("UIMetronomeForm/Buttons/GoStart/BtnStart");
    // The pad plays again, its first frame hides "准备好了吗？", and the clock goes on.
    ASSERT_TRUE(StepUntil([&] { return pad.Running(); }, 1.f)) << "the start reached the pad";
    ASSERT_TRUE(StepUntil([&] { return !IsActive("UIMetronomeForm/GoReady"); }, 3.f));
    EXPECT_TRUE(form->isStart);
    EXPECT_GT(form->currTime, 40.f) << "the time before the pause is kept";
    Step(30.f);
    GameEntry::UI->CloseUIForm(form);
    ASSERT_TRUE(WaitReplies());
    auto records = PracticeRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_GE(records[0].RecordTime, 70);
    EXPECT_LE(records[0].RecordTime, 72);
}

// Going through the settings ends the exercise: the pad and the clock stand, the totals return to
// zero, and only the trainer's own start button sets both going.
TEST_F(TrainerFaultsTest, AfterTheSettingsTheClockStandsWithThePadAndTheTotalsStartAgain)
{
    ConnectPad();
    PadSimulator& pad = GameEntry::Bluetooth->SimPad()->Pad();
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Metronome);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(StepUntil([&] { return form->isStart; }, 2.f));
    // Beats go by unplayed: missed strokes are counted.
    ASSERT_TRUE(StepUntil([&] { return TextOf("UIMetronomeForm/Totals/CardMiss/TxtMiss") != "0"; }, 5.f));
    Click("UIMetronomeForm/BtnEditor");
    ASSERT_TRUE(StepUntil([&] { return IsOpen(UIFormId::UIMetronomeSetting); }, 2.f));
    Step(0.5f);
    Click("UIMetronomeSettingForm/Panel/TCMeter/BtnBeatsFour");
    // The chosen meter reaches the pad while the settings are still open, ahead of their start
    // button.
    ASSERT_TRUE(StepUntil([&] { return pad.MeterValue() == 4; }, 2.f));
    Step(0.3f);
    Click("UIMetronomeSettingForm/Panel/Buttons/BtnStart");
    ASSERT_TRUE(StepUntil([&] { return !IsOpen(UIFormId::UIMetronomeSetting); }, 2.f));
    EXPECT_FALSE(pad.Running());
    // Read once the settings are gone. Three seconds later it must be the same to the last digit.
    const float stood = form->currTime;
    Step(3.f);
    EXPECT_FALSE(form->isStart) << "the pad does not play, so the clock stands";
    EXPECT_EQ(form->currTime, stood);
    EXPECT_EQ(Totals(), (std::vector<std::string>{"0", "0", "0", "0", "0%"})) << "a new exercise";
    EXPECT_TRUE(IsActive("UIMetronomeForm/Buttons/GoStart"));
    // Its start starts both.
    Click("UIMetronomeForm/Buttons/GoStart/BtnStart");
    ASSERT_TRUE(StepUntil([&] { return pad.Running() && form->isStart; }, 1.f));
}

// 6 s at tempo 120 are 12 beats, half a second apart. Hits and misses are mixed so that the
// accuracy compared at the end is not simply 0 or 100.
TEST_F(TrainerFaultsTest, AtAHomeworksTimeUpThePadStopsAndTheUploadedTotalsStayOnShow)
{
    ConnectPad();
    PadSimulator& pad = GameEntry::Bluetooth->SimPad()->Pad();
    Admin({"homework", "add", "--beats", "1", "--rhythm", "1", "--bpm", "120", "--time", "6"});
    std::string list = Admin({"homework", "list"});
    int32_t task = 0;
    for (std::istringstream in(list); in;) {
        std::string line;
        std::getline(in, line);
        int id = 0;
        if (std::sscanf(line.c_str(), "%d", &id) == 1) task = id;
    }
    ASSERT_GT(task, 0) << list;
    UIMetronomeForm* form = OpenTrainer(MetronomeFormType::Work, task, 6);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(StepUntil([&] { return form->isStart; }, 2.f));
    // Half the beats struck.
    for (int i = 0; i < 6; ++i) {
        const double at = pad.NextEventTime();
        ASSERT_TRUE(StepUntil([&] { return Time::realtimeSinceStartup() >= at; }, 2.f));
        GameEntry::Bluetooth->SimPadStroke();
        // 0.6 s carries past the next beat, 0.5 s after the stroke, which goes unplayed.
        // NextEventTime then gives the one after it, so every other beat is struck.
        Step(0.6f);
    }
    ASSERT_TRUE(StepUntil([&] { return !form->isStart; }, 5.f));
    ASSERT_TRUE(StepUntil([&] { return !pad.Running(); }, 1.f)) << "the pad stops at time-up";
    // Taken after the pad has stopped. Three more seconds would be six beats at this tempo, and a
    // pad still running would add them as missed.
    const auto shown = Totals();
    Step(3.f);
    EXPECT_EQ(Totals(), shown) << "the totals stand";
    ASSERT_TRUE(WaitReplies());
    auto records = PracticeRecords();
    ASSERT_EQ(records.size(), 1u);
    char uploaded[32];
    // Two decimals and a percent sign, as the accuracy label writes it. The last entry of Totals
    // is that label, so the texts can be compared directly.
    std::snprintf(uploaded, sizeof uploaded, "%.2f%%", static_cast<double>(records[0].RecordAccuracy));
    EXPECT_EQ(shown.back(), uploaded) << "what is shown is what was uploaded";
}

} // namespace
} // namespace rp::test
