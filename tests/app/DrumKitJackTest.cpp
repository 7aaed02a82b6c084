// A drum kit on a JACK server plays one song through the whole app: once clean, once with a soft
// crosstalk hit on another pad beside every stroke (before or after it) and a note-on of velocity
// 0 after it. The kit's filter leaves the judge the clean run's strokes, so the counts are the
// same. The strokes are script lines; `kit-hit NOTE VELOCITY ...` sends them in one JACK cycle.

#include "../device/JackInstrument.h"
#include "../device/JackServer.h"
#include "InProcessApp.h"

#include "app/AppScript.h"
#include "catalogue/UIGameListForm.h"
#include "catalogue/UISongItem.h"
#include "device/UsbComponent.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/AudioComponent.h"
#include "game/AlienGameManager.h"
#include "game/UIAlienMainForm.h"
#include "game/UIGameResultForm.h"
#include "network/protos/AccountProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "score/NotationPlayer.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "support/AppHarness.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

namespace rp::test {
namespace {

struct Counts {
    int32_t Perfect = 0, Good = 0, Normal = 0, Miss = 0, Strokes = 0;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c)
{
    return out << "perfect " << c.Perfect << " good " << c.Good << " normal " << c.Normal << " miss " << c.Miss
               << " judged strokes " << c.Strokes;
}

class DrumKitJackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mJack.Up()) << "jackd did not come up";
        ASSERT_FALSE(mServer.Url().empty()) << "the reference server did not start";
        const auto config = mUser.Write("config.json", R"({"UsbComponent": {"MidiBackend": "jack"}})");
        ASSERT_NO_FATAL_FAILURE(mApp.Start(mUser / "user", mServer.Url(), config));
        mKit = std::make_unique<JackInstrument>("drumkit", "out");
        ASSERT_TRUE(mKit->Up());
        // The app finds the instrument by watching the server's ports (real time).
        ASSERT_TRUE(mApp.StepUntil(
            [] {
                DrumKitManager* kits = GameEntry::UsbComponent->drumKitManager.get();
                const DrumKit* kit = kits ? kits->Find("drumkit:out") : nullptr;
                return kit && kit->Attached;
            },
            120));
        for (int i = 0; i < 800 && !mKit->Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(mKit->Connected());
        ASSERT_TRUE(mKit->WaitCycles(16));
        mApp->Driver()->RegisterVerb(
            "kit-hit", [this](const std::vector<std::string>& args) -> AutomationDriver::Result {
                if (args.empty() || args.size() % 2)
                    return tl::unexpected(std::string("usage: kit-hit NOTE VELOCITY ..."));
                std::vector<std::vector<unsigned char>> messages;
                uint64_t strokes = 0;
                for (size_t i = 0; i < args.size(); i += 2) {
                    int note = 0, velocity = 0;
                    std::from_chars(args[i].data(), args[i].data() + args[i].size(), note);
                    std::from_chars(args[i + 1].data(), args[i + 1].data() + args[i + 1].size(), velocity);
                    messages.push_back({0x99, static_cast<unsigned char>(note), static_cast<unsigned char>(velocity)});
                    if (velocity > 0) ++strokes;
                }
                // One JACK cycle carries them all. A client that misses a cycle on a loaded machine
                // loses that cycle's events, so the hits are sent again until the app has heard
                // them; frames of no time read them on the virtual clock where it stands.
                DrumKitManager* kits = GameEntry::UsbComponent->drumKitManager.get();
                const uint64_t before = kits->HitSerial();
                for (int attempt = 0; attempt < 8; ++attempt) {
                    for (const auto& message : messages)
                        if (!mKit->Send(message))
                            return tl::unexpected(std::string("kit-hit: the instrument's queue is full"));
                    if (!mKit->WaitCycles(4)) return tl::unexpected(std::string("kit-hit: JACK does not run"));
                    if (strokes == 0) return {};
                    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
                    while (kits->HitSerial() < before + strokes && std::chrono::steady_clock::now() < end) {
                        mApp->Driver()->Host().Step(0.f);
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    }
                    if (kits->HitSerial() == before + strokes) return {};
                    if (kits->HitSerial() != before)
                        return tl::unexpected(std::string("kit-hit: the app heard only part of one JACK cycle"));
                }
                return tl::unexpected(std::string("kit-hit: the app never heard the hits"));
            });
        ASSERT_NO_FATAL_FAILURE(mApp.LogOnDemoPupil());
    }

    void TearDown() override
    {
        mApp.Stop();
        mKit.reset();
    }

    template<class F>
    F* Form(int32_t id)
    {
        return mApp.Form<F>(id);
    }

    void Run(const std::string& lines)
    {
        std::istringstream script(lines);
        auto ran = RunScript(*mApp->Driver(), script);
        ASSERT_TRUE(ran) << ran.error().Line << ": " << ran.error().Text << ": " << ran.error().Message;
    }

    // The first song of the first course, the notes struck with `strokes` in turn (script lines),
    // every fourth note left out with `rest`.
    void PlaySong(const std::vector<std::string>& strokes, const std::string& rest, Counts& counts)
    {
        // The first time through the course levels; after a result the song list is back.
        UIGameListForm* list = Form<UIGameListForm>(UIFormId::UIGameList);
        if (!list) {
            GameEntry::UI->OpenUIForm(UIFormId::UICourseSelect);
            ASSERT_TRUE(mApp.StepUntil([this] { return Form<UIFormBase>(UIFormId::UICourseSelect) != nullptr; }, 10));
            mApp->StepFrames(20);
            Run("click UICourseSelect/Levels/BtnInitiation\n");
        }
        ASSERT_TRUE(mApp.StepUntil(
            [&] {
                list = Form<UIGameListForm>(UIFormId::UIGameList);
                return list && !list->SongCards().empty() && WebIdle();
            },
            30));
        mApp->StepFrames(30);
        Run("click " + list->SongCards().front()->GetNode()->Path() + "\n");
        ASSERT_TRUE(
            mApp.StepUntil([] { return AlienGameManager::Instance() && AlienGameManager::Instance()->isStart; }, 60));
        AlienGameManager* manager = AlienGameManager::Instance();
        NotationPlayer* player = Form<UIAlienMainForm>(UIFormId::UIAlienMain)->Player.Get();
        ASSERT_NE(player, nullptr);
        player->StrokeJudged = [&counts](float) { ++counts.Strokes; };
        const float offset = player->StartOffset();
        for (int32_t k = 0; k < player->TotalHits(); ++k) {
            const double due = player->AllHits()[size_t(k)]->baseData->time + offset;
            while (due - GameEntry::Audio->BgTime() > 1.0 / 60.0) mApp->StepFrame();
            Run(k % 4 == 3 ? rest : strokes[size_t(k) % strokes.size()]);
            mApp->StepFrames(3);
        }
        // The counts as the level left them; the scene and its manager go once the result is up.
        ASSERT_TRUE(mApp.StepUntil(
            [&] {
                if (AlienGameManager::Instance() == manager) {
                    counts.Perfect = manager->PerfectCount();
                    counts.Good = manager->GoodCount();
                    counts.Normal = manager->NormalCount();
                    counts.Miss = manager->MissCount();
                }
                return Form<UIGameResultForm>(UIFormId::UIGameResult) != nullptr;
            },
            120));
        mApp->StepFrames(30);
        Run("click UIGameResultForm/Panel/BtnClose\n");
        ASSERT_TRUE(mApp.StepUntil([this] { return Form<UIGameListForm>(UIFormId::UIGameList) != nullptr; }, 20));
        mApp->StepFrames(60);
    }

    JackServer mJack;
    LoopbackServer mServer;
    ScratchDir mUser{"rp-kit-jack"};
    InProcessApp mApp;
    std::unique_ptr<JackInstrument> mKit;
};

TEST_F(DrumKitJackTest, CrosstalkAndVelocityZeroNoteOnsLeaveTheCountsOfACleanRun)
{
    Counts clean;
    ASSERT_NO_FATAL_FAILURE(PlaySong({"kit-hit 38 100\n"}, "", clean));
    EXPECT_GT(clean.Perfect + clean.Good + clean.Normal, 0) << clean;
    EXPECT_GT(clean.Miss, 0) << clean;

    // A soft tom before the snare, or a soft hi-hat after it, both in the stroke's JACK cycle; a
    // note-on of velocity 0 after every stroke; a lone velocity-0 note-on on the notes left out.
    Counts noisy;
    ASSERT_NO_FATAL_FAILURE(
        PlaySong({"kit-hit 48 30 38 100 38 0\n", "kit-hit 38 100 42 45 38 0\n"}, "kit-hit 38 0\n", noisy));
    EXPECT_EQ(noisy, clean);
}

} // namespace
} // namespace rp::test
