/*
 * Checks tweens by stepping a headless world by hand and comparing the animated values and the
 * callbacks against exact frames. The fixture owns a host, one target node and a journal; a test
 * makes a tween, plays it, steps the host and then reads the node or the joined journal. Playing
 * only arms a tween, and values move when the host steps, so the number of steps is the clock of
 * these tests. The typing tests reuse the fixture with a text component that keeps its successive
 * strings. The tests without a target build their own host, because there the lifetime of the host
 * or target is the subject.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace rp::test {
namespace {

// Stand-ins for the UI elements, as they implement the target interfaces.
struct FakeImage : Component, IColorTarget, IFillTarget {
    Color Tint = Color::White();
    float Fill = 1;
    // Counts colour writes, so a test can tell how often a tween reached the image, which the
    // final colour alone would not show.
    int Sets = 0;
    Color GetColor() const override { return Tint; }
    void SetColor(const Color& c) override
    {
        Tint = c;
        ++Sets;
    }
    float GetFillAmount() const override { return Fill; }
    void SetFillAmount(float v) override { Fill = v; }
};

struct FakeText : Component, ITextTarget {
    std::string Shown;
    // Keeps the texts in the order they were set. A frame that wrote twice, or not at all, would
    // shift the list and fail the comparison.
    std::vector<std::string> History;
    std::string GetText() const override { return Shown; }
    void SetText(std::string_view t) override
    {
        Shown = std::string(t);
        History.push_back(Shown);
    }
};

struct Tweening : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the host stands before the node is
    // created, and the journal outlives the host.
    Journal J;
    HeadlessHost Host;
    Node* N = Node::Create("N");
    // A quarter second is exact in binary, so four steps add up to 1.0 without rounding and most
    // values can be compared with plain numbers.
    void Step(float dt = 0.25f) { Host.Step(dt); }
    float X() const { return N->Rect().anchoredPosition.x; }
    std::shared_ptr<ValueTween<Vector2>> MoveX(float to, float duration = 1.f)
    {
        // The target's y is 0, like the node's start, so only x tells anything. Linear easing
        // makes x equal to from + (to - from) * elapsed / duration.
        auto t = Tweens::MoveAnchored(N, {to, 0}, duration);
        t->SetEase(Ease::Linear);
        return t;
    }
    // Completion and rewind carry the frame number, so the journal proves when they ran as well as
    // their order. The callbacks capture the fixture, so the tween must not run them after the
    // test ends.
    void Record(Tween& t)
    {
        t.OnComplete([this] { J.push_back("complete@" + std::to_string(Time::frameCount())); })
            .OnRewind([this] { J.push_back("rewind@" + std::to_string(Time::frameCount())); })
            .OnKill([this] { J.push_back("kill"); });
    }
};

// The start value is read when the tween first plays, not when it is made. From 20 to 100 in four
// frames is 80 / 4 = 20 a frame, hence 40, 60, 80, 100; a start read at creation would give 25,
// 50, 75, 100.
TEST_F(Tweening, MadePausedAndStartsFromTheValueAtFirstPlay)
{
    auto t = MoveX(100);
    Step();
    Step();
    EXPECT_EQ(X(), 0) << "a new tween does not play";
    EXPECT_FALSE(t->IsPlaying());
    N->Rect().anchoredPosition.x = 20; // set just before it plays, as a show style does
    t->PlayForward();
    EXPECT_EQ(X(), 20) << "nothing moves before the next frame";
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        Step();
        xs.push_back(X());
    }
    EXPECT_EQ(xs, (std::vector<float>{40, 60, 80, 100}));
    EXPECT_TRUE(t->IsComplete());
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_TRUE(t->IsActive()) << "not killed on completion";
    EXPECT_FLOAT_EQ(t->From().x, 20);
}

// At 0.5 s the trip takes two frames each way. Playing towards an end the tween already stands at
// neither moves it nor repeats the callback, so frames 3 and 6 pass idle and the journal has three
// entries.
TEST_F(Tweening, ForwardsAndBackwardsAgainAndAgainWithCallbacks)
{
    auto t = MoveX(100, 0.5f);
    Record(*t);
    t->PlayForward();
    Step();
    Step();           // frame 2: at the end
    t->PlayForward(); // already there: nothing
    Step();
    t->PlayBackwards();
    Step();
    EXPECT_FLOAT_EQ(X(), 50);
    Step(); // frame 5: back at the start
    t->PlayBackwards();
    Step();
    t->PlayForward();
    Step();
    Step(); // frame 8
    EXPECT_EQ(Join(J), "complete@2 rewind@5 complete@8");
    EXPECT_FLOAT_EQ(X(), 100);
}

// Turning back keeps the elapsed time: 0.5 s falls to 0.25 and then 0, giving 25 and 0. The end
// was not reached, so no completion is recorded.
TEST_F(Tweening, TurningAroundMidwayRetracesThePath)
{
    auto t = MoveX(100);
    Record(*t);
    t->PlayForward();
    Step();
    Step();
    EXPECT_FLOAT_EQ(X(), 50);
    t->PlayBackwards();
    Step();
    EXPECT_FLOAT_EQ(X(), 25);
    Step();
    EXPECT_FLOAT_EQ(X(), 0);
    EXPECT_EQ(Join(J), "rewind@4");
    EXPECT_TRUE(t->IsAtStart());
}

TEST_F(Tweening, RestartRewindCompleteAndGoto)
{
    auto t = MoveX(100);
    Record(*t);
    // Completing works on a tween that has not played yet: it writes the end value at once, still
    // in frame 0.
    t->Complete();
    EXPECT_EQ(X(), 100);
    t->Complete(); // already complete: no second callback
    t->Restart();
    EXPECT_EQ(X(), 0);
    EXPECT_TRUE(t->IsPlaying());
    Step();
    EXPECT_FLOAT_EQ(X(), 25);
    t->Rewind();
    EXPECT_EQ(X(), 0);
    EXPECT_FALSE(t->IsPlaying());
    t->Rewind(); // already at the start: no second callback
    // Goto writes the value for the given time immediately, and plays on only if its second
    // argument is true. From 0.5 s one step then leads to 0.75 s, which is x = 75.
    t->Goto(0.75f);
    EXPECT_FLOAT_EQ(X(), 75);
    EXPECT_FLOAT_EQ(t->Elapsed(), 0.75f);
    t->Goto(0.5f, true);
    Step();
    EXPECT_FLOAT_EQ(X(), 75);
    EXPECT_EQ(Join(J), "complete@0 rewind@1") << "Restart runs no rewind callback, Goto none at all";
}

// The play call comes from a component's update in the middle of a frame. That frame's time must
// not count, or x would be 25 one frame too early.
TEST_F(Tweening, PlayedDuringUpdateCountsFromTheNextFrame)
{
    auto t = MoveX(100);
    auto* r = N->AddComponent<Recorder>();
    r->JoinFrameList();
    r->OnUpdateDo = [&](Recorder& self) {
        self.OnUpdateDo = nullptr;
        t->PlayForward();
    };
    Step();
    EXPECT_EQ(X(), 0);
    Step();
    EXPECT_FLOAT_EQ(X(), 25);
}

// The delay of 0.5 s uses up two whole frames, so the third is the first to move x, to 25. Going
// back from the end starts at once: one frame leads to 75.
TEST_F(Tweening, DelayOnlyBeforeMovingForwardsFromTheStart)
{
    auto t = MoveX(100);
    t->SetDelay(0.5f);
    t->PlayForward();
    Step();
    Step();
    EXPECT_EQ(X(), 0);
    Step();
    EXPECT_FLOAT_EQ(X(), 25);
    t->Complete();
    t->PlayBackwards();
    Step();
    EXPECT_FLOAT_EQ(X(), 75) << "no delay backwards";
}

// With a time scale of 0.5 a step is 0.125 s of game time, so x reaches 12.5 while the unscaled
// value reaches 25. At scale 0 the first stands still and the second goes on to 50.
TEST_F(Tweening, GameTimeOrRealTime)
{
    auto game = MoveX(100);
    float real = 0;
    auto unscaled = Tweens::ValueTo<float>(
        N, [&] { return real; }, [&](const float& v) { real = v; }, 100.f, 1.f);
    unscaled->SetEase(Ease::Linear).SetIgnoreTimeScale(true);
    game->PlayForward();
    unscaled->PlayForward();
    Time::timeScale = 0.5f;
    Step();
    EXPECT_FLOAT_EQ(X(), 12.5f);
    EXPECT_FLOAT_EQ(real, 25);
    Time::timeScale = 0;
    Step();
    EXPECT_FLOAT_EQ(X(), 12.5f);
    EXPECT_FLOAT_EQ(real, 50);
}

TEST_F(Tweening, ADestroyedTargetEndsTheTweenQuietly)
{
    auto* img = N->AddComponent<FakeImage>();
    auto t = Tweens::ColorTo(img, Color::Black(), 1.f);
    Record(*t);
    t->OnUpdate([this] { J.push_back("update"); });
    t->PlayForward();
    Step();
    // Copied while the component still exists, since the pointer must not be followed once the
    // node has gone.
    int sets = img->Sets;
    EXPECT_EQ(sets, 1);
    // The destruction is deferred to the coming frame, so the tween updates once more within it.
    // After that it ends with neither a completion nor a kill callback.
    Node::Destroy(N);
    Step(); // still alive during this frame: it moves once more, then the node goes
    EXPECT_FALSE(t->IsActive());
    Step();
    Step();
    Step();
    EXPECT_EQ(Join(J), "update update") << "no callback once the target is gone";
    EXPECT_EQ(Host.GetWorld().Tweens().Count(), 0u);
    // Every call on the dead tween is harmless.
    t->PlayForward();
    t->Restart();
    t->Complete();
    t->Kill();
    EXPECT_FALSE(t->IsPlaying());
}

// Auto kill fires right after the completion in frame 1, and the explicit kill that follows adds
// nothing. The second tween starts from 100 and jumps to 50 as it is killed, running its
// completion before its kill callback.
TEST_F(Tweening, AutoKillAfterCompletionAndKillRunsOnKillOnce)
{
    auto t = MoveX(100, 0.25f);
    Record(*t);
    t->SetAutoKill(true);
    t->PlayForward();
    Step();
    EXPECT_FALSE(t->IsActive());
    t->Kill();
    auto u = MoveX(50);
    Record(*u);
    u->Kill(true); // jump to the end first
    EXPECT_EQ(Join(J), "complete@1 kill complete@1 kill");
    EXPECT_FLOAT_EQ(X(), 50);
    Step();
    EXPECT_EQ(Host.GetWorld().Tweens().Count(), 0u);
}

// Turning round inside the completion callback must survive the end of that same update. Black
// comes at frame 2, and the way back takes frames 3 and 4; the last two steps show that it then
// rests.
TEST_F(Tweening, CallbacksMayTurnTheTweenAround)
{
    // A fade to black that comes back by itself, as the mask screen does.
    auto* img = N->AddComponent<FakeImage>();
    img->Tint = Color::Clear();
    auto t = Tweens::ColorTo(img, Color::Black(), 0.5f);
    t->SetEase(Ease::Linear);
    t->OnComplete([&] {
         J.push_back("black@" + std::to_string(Time::frameCount()));
         t->PlayBackwards();
     }).OnRewind([&] { J.push_back("clear@" + std::to_string(Time::frameCount())); });
    t->PlayForward();
    for (int i = 0; i < 6; ++i) Step();
    EXPECT_EQ(Join(J), "black@2 clear@4");
    EXPECT_EQ(img->Tint, Color::Clear());
    EXPECT_FALSE(t->IsPlaying());
}

TEST_F(Tweening, AHopThatTurnsBackAtTheTop)
{
    N->Rect().localPosition = {0, -50, 0};
    auto hop = Tweens::MoveLocalY(N, 0.f, 0.16f);
    hop->SetEase(Ease::OutCubic);
    hop->OnComplete([&] { hop->PlayBackwards(); });
    hop->PlayForward();
    Host.Step(0.08f);
    // OutCubic at half time is 1 - 0.5^3 = 0.875, so the node has an eighth of the way left: -50 *
    // 0.125 = -6.25.
    EXPECT_NEAR(N->Rect().localPosition.y, -50 * (1 - Easing::Evaluate(Ease::OutCubic, 0.5f)), 1e-4);
    Host.Step(0.08f);
    EXPECT_FLOAT_EQ(N->Rect().localPosition.y, 0);
    // One step as long as the whole duration takes it back down in a single frame. The hop can
    // then be played again, with its original start value still in use.
    Host.Step(0.16f);
    EXPECT_FLOAT_EQ(N->Rect().localPosition.y, -50);
    hop->PlayForward(); // played again
    Host.Step(0.16f);
    EXPECT_FLOAT_EQ(N->Rect().localPosition.y, 0);
}

TEST_F(Tweening, ScaleFadeAndFill)
{
    auto* img = N->AddComponent<FakeImage>();
    img->Tint = {0.2f, 0.4f, 0.6f, 0};
    img->Fill = 0;
    N->Rect().localScale = {0, 0, 0};
    auto s = Tweens::ScaleTo(N, 1.f, 1.f);
    auto f = Tweens::FadeTo(img, 1.f, 1.f);
    auto fill = Tweens::FillTo(img, 1.f, 1.f);
    // The three tweens have different value types, so the list has to name their common base for
    // the loop to set them up together.
    for (auto* t : std::initializer_list<Tween*>{s.get(), f.get(), fill.get()}) {
        t->SetEase(Ease::Linear);
        t->PlayForward();
    }
    Step();
    Step();
    EXPECT_EQ(N->Rect().localScale, (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(img->Tint, (Color{0.2f, 0.4f, 0.6f, 0.5f})) << "a fade changes the alpha alone";
    EXPECT_FLOAT_EQ(img->Fill, 0.5f);
    auto size = Tweens::SizeTo(N, {200, 50}, 0.5f);
    auto turn = Tweens::RotateTo(N, -90.f, 0.5f);
    size->SetEase(Ease::Linear);
    turn->SetEase(Ease::Linear);
    size->PlayForward();
    turn->PlayForward();
    Step();
    // A new node measures 100 by 100, so halfway to 200 by 50 is (100 + 200) / 2 = 150 and (100 +
    // 50) / 2 = 75.
    EXPECT_EQ(N->Rect().sizeDelta, (Vector2{150, 75}));
    EXPECT_FLOAT_EQ(N->Rect().localRotation.z, -45.f);
}

// Tweens that were not played count as well. The manager's count drops with the call itself,
// without waiting for a step, and the tween on the other node stays.
TEST_F(Tweening, KillTweensOfATarget)
{
    Node* other = Node::Create("Other");
    auto a = Tweens::ScaleTo(N, 2.f, 1.f);
    auto b = Tweens::MoveLocal(N, {1, 1, 0}, 1.f);
    auto c = Tweens::ScaleTo(other, 2.f, 1.f);
    EXPECT_EQ(Host.GetWorld().Tweens().KillTweensOf(N), 2u);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(c->IsActive());
    EXPECT_EQ(Host.GetWorld().Tweens().Count(), 1u);
}

// The duration is one frame, so the end value and the update callback fall together. The update
// callback runs before completion is reported, and a kill made there must suppress it.
TEST_F(Tweening, KilledInsideItsOwnUpdateNeverCompletes)
{
    auto t = MoveX(100, 0.25f);
    Record(*t);
    t->OnUpdate([&] { t->Kill(); });
    t->PlayForward();
    Step();
    EXPECT_EQ(Join(J), "kill");
}

TEST_F(Tweening, ACallbackHoldingItsOwnTweenIsReleasedOnceKilled)
{
    std::weak_ptr<Tween> watch;
    {
        auto t = MoveX(100, 0.25f);
        // The tween owns this callback and the callback owns the tween, a cycle that reference
        // counting alone cannot free. It goes only if killing the tween drops its callbacks, here
        // while one of them is still running.
        t->OnComplete([t] { t->Kill(); }); // holds itself
        watch = t;
        t->PlayForward();
    }
    EXPECT_FALSE(watch.expired());
    Step();
    Step();
    EXPECT_TRUE(watch.expired()) << "killed from its own callback and dropped by the manager";
}

// The ease-in-out curve at 0.25 gives 3 * 0.25^2 - 2 * 0.25^3 = 0.15625. A new ease applies to the
// whole elapsed fraction without restarting: at half time, 0.5 squared is 0.25.
TEST_F(Tweening, AnAnimationCurveAsEase)
{
    auto t = MoveX(100);
    t->SetEase(AnimationCurve::EaseInOut());
    t->PlayForward();
    Step();
    EXPECT_NEAR(X(), 15.625f, 1e-3);
    t->SetEase([](float p) { return p * p; });
    Step();
    EXPECT_NEAR(X(), 25, 1e-3);
}

// The failing tween is made and played first, so an exception that escaped the update loop could
// keep the good one from moving. The log has to carry the exception's own text.
TEST_F(Tweening, ASetterThatThrowsEndsOnlyItsTween)
{
    auto bad = Tweens::ValueTo<float>(
        N, [] { return 0.f; }, [](const float&) { throw std::runtime_error("no"); }, 1.f, 1.f);
    auto good = MoveX(100);
    bad->PlayForward();
    good->PlayForward();
    Log::Capture cap;
    Step();
    EXPECT_FALSE(bad->IsActive());
    EXPECT_FLOAT_EQ(X(), 25);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "could not be set: no"));
}

// With no duration the tween still waits for a frame: playing writes nothing, then one step sets
// the end value and completes.
TEST_F(Tweening, ZeroDurationCompletesOnTheNextFrame)
{
    auto t = MoveX(100, 0);
    Record(*t);
    t->PlayForward();
    EXPECT_EQ(X(), 0);
    Step();
    EXPECT_EQ(X(), 100);
    EXPECT_EQ(Join(J), "complete@1");
}

// Summed in double precision, three steps of 0.1f give 0.30000000447, just short of 0.3f at
// 0.30000001192. A bare comparison there would need a fourth frame, so frame 3 and exactly 100 are
// both demanded.
TEST_F(Tweening, FloatStepsThatDoNotAddUpStillEndOnTime)
{
    auto t = MoveX(100, 0.3f);
    Record(*t);
    t->PlayForward();
    Host.StepFrames(3, 0.1f);
    EXPECT_EQ(Join(J), "complete@3");
    EXPECT_EQ(X(), 100);
}

TEST(TweenWithoutTarget, IsInertAndLogged)
{
    HeadlessHost host;
    Log::Capture cap;
    auto t = Tweens::ScaleTo(nullptr, 1.f, 1.f);
    // The caller gets an inert tween and not a null pointer, so chained setup calls need no check;
    // the mistake shows in the log.
    ASSERT_NE(t, nullptr);
    t->PlayForward();
    host.Step(0.5f);
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "no target"));
    // This component sits on the stack and belongs to no node, so the tween finds no world to
    // join.
    FakeImage loose;
    auto c = Tweens::ColorTo(&loose, Color::Black(), 1.f);
    EXPECT_FALSE(c->IsActive());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "not in a World"));
}

// The host dies at the inner brace while the tween is under way, 0.1 s into 1 s. The caller's
// pointer keeps the tween itself alive, so later calls must not reach for the world.
TEST(TweenWithoutTarget, OutlivingItsWorldIsHarmless)
{
    std::shared_ptr<ValueTween<Vector3>> t;
    {
        HeadlessHost host;
        t = Tweens::ScaleTo(Node::Create("N"), 2.f, 1.f);
        t->PlayForward();
        host.Step(0.1f);
    }
    EXPECT_FALSE(t->IsActive());
    t->PlayForward();
    t->Complete();
    t->Kill();
}

// Typing.

struct Typing : Tweening {
    FakeText* Text = N->AddComponent<FakeText>();
    // Frames of 0.25 s.
    std::vector<std::string> TypeOut(std::shared_ptr<TextTween> t, int frames)
    {
        t->PlayForward();
        for (int i = 0; i < frames; ++i) Step();
        return Text->History;
    }
};

// Each of these characters takes three bytes in UTF-8, so counting bytes would cut one in half and
// show broken text.
TEST_F(Typing, TypesUtf8CharacterByCharacter)
{
    auto t = Tweens::TypeText(Text, "你好世界", 1.f);
    EXPECT_EQ(TypeOut(t, 4), (std::vector<std::string>{"你", "你好", "你好世", "你好世界"}));
}

TEST_F(Typing, ReplacesTheTextItFindsFromTheFront)
{
    // Set directly and not through SetText, so the old text is not in the history. Typing
    // overwrites from the left: after one of four characters, W is followed by the old bcd.
    Text->Shown = "abcd";
    auto t = Tweens::TypeText(Text, "WXYZ", 1.f);
    EXPECT_EQ(TypeOut(t, 4), (std::vector<std::string>{"Wbcd", "WXcd", "WXYd", "WXYZ"}));
    t->PlayBackwards();
    Step();
    EXPECT_EQ(Text->Shown, "WXYd");
}

struct RichCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Frames; // one frame per visible character
};

// Tags take no time and appear with the character after them, or with the last one if the text
// ends in tags. A tag still open is closed in the shown text only if the full text closes it, so
// br stays alone. A bracket without its partner counts as a character: a<b needs three frames.
const RichCase kRich[] = {
    {"TagsAreWholeAndClosed",
     "<color=#ff0000>AB</color>C",
     {"<color=#ff0000>A</color>", "<color=#ff0000>AB</color>", "<color=#ff0000>AB</color>C"}},
    {"Nested", "<b>A<i>B</i></b>", {"<b>A</b>", "<b>A<i>B</i></b>"}},
    {"LoneTagIsNotClosed", "A<br>B", {"A", "A<br>B"}},
    {"AStrayBracketIsText", "a<b", {"a", "a<", "a<b"}},
    {"TagAtTheEnd", "AB<b></b>", {"A", "AB<b></b>"}},
};

class TypingRich : public Typing, public ::testing::WithParamInterface<RichCase> {};

TEST_P(TypingRich, Frames)
{
    const RichCase& c = GetParam();
    int n = static_cast<int>(c.Frames.size());
    // A quarter second for each expected frame reveals exactly one visible character per step.
    auto t = Tweens::TypeText(Text, c.Text, 0.25f * static_cast<float>(n));
    auto got = TypeOut(t, n);
    EXPECT_EQ(got, c.Frames);
}

// GoogleTest builds test names from this, so the names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Engine, TypingRich, ::testing::ValuesIn(kRich),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Typing, WithoutRichTextTagsAreCharacters)
{
    auto t = Tweens::TypeText(Text, "<b>", 0.75f);
    t->SetRichText(false);
    EXPECT_EQ(TypeOut(t, 3), (std::vector<std::string>{"<", "<b", "<b>"}));
}

TEST_F(Typing, ScrambledCharactersFillTheRestFromTheirSet)
{
    // The target is all digits, so a letter from A to Z in the rest can only come from the
    // scramble set.
    auto t = Tweens::TypeText(Text, "1234", 1.f);
    t->SetScramble(ScrambleMode::Uppercase).SetScrambleSeed(7);
    auto frames = TypeOut(t, 4);
    ASSERT_EQ(frames.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(frames[i].size(), 4u);
        EXPECT_EQ(frames[i].substr(0, i + 1), std::string("1234").substr(0, i + 1));
        // Frame i shows i + 1 real characters and fills the other 3 - i. The size check above
        // keeps these cuts within the string.
        for (char ch : frames[i].substr(i + 1)) EXPECT_TRUE(ch >= 'A' && ch <= 'Z') << frames[i];
    }
    EXPECT_EQ(frames[3], "1234");
    auto custom = Tweens::TypeText(Text, "ab", 1.f);
    // A set of one character makes the result independent of the random choice. TextAt reads the
    // text for a moment without playing, and the length is counted in characters, not bytes.
    custom->SetScramble(ScrambleMode::Custom, "★");
    EXPECT_EQ(custom->TextAt(0), "★★");
}

} // namespace
} // namespace rp::test
