// The song loader against a server on loopback that answers badly on purpose: a missing file, a
// download cut short, a score that does not decrypt and one that decrypts to no note. Each stops
// with its message and a retry, keeps nothing in the song folder and never starts the level; a
// retry once the server answers well plays the song.

#include "InProcessApp.h"

#include "app/AppRunner.h"
#include "engine/Node.h"
#include "engine/ui/AutomationDriver.h"
#include "score/NoteData.h"
#include "framework/BaseParams.h"
#include "framework/GameEntry.h"
#include "game/UIGameLoading.h"
#include "network/HttpComponent.h"
#include "score/FileUtil.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "support/AppHarness.h"
#include "support/RecordingServer.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace rp::test {
namespace {

// Runs the app in process against a local server whose replies the fixture scripts, and watches
// what the loading form makes of them. A test picks a bad reply or a bad address and calls Load,
// which opens the form and steps the app until the form fails or finishes. ExpectFailed then
// checks the message, the retry button, the song folder and the procedure together. Answer serves
// requests while the test steps the app, so mLock guards the reply settings that change between
// loads.
const char* kScore = R"({"BPM": 120, "StartOffset": 0, "TimeSignature": {"Numerator": 4, "Denominator": 4},
  "Notes": [{"Pitch": 38, "Duration": 480, "Time": 0}, {"Pitch": 38, "Duration": 480, "Time": 0.5}]})";

// A WAV header and a second of silence: a clip the virtual audio can measure.
std::string Wav()
{
    // One channel at one byte a sample makes 8000 bytes last one second, which is why the sample
    // rate and the byte rate below are the same number.
    const uint32_t rate = 8000, bytes = rate;
    std::string w = "RIFF";
    // WAV numbers are little-endian, so the low byte goes first: 8000 is 0x1F40 and is written as
    // 40 1F 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        w += char(v & 0xff);
        w += char(v >> 8);
    };
    // The RIFF size leaves out its own tag and size field. The 36 is 4 for WAVE, 24 for the format
    // chunk and 8 for the data chunk's header.
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    w += "data";
    u32(bytes);
    // Unsigned 8-bit samples rest at 128; zeros would be the lowest level, not silence.
    w += std::string(bytes, char(128));
    return w;
}

class SongLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler goes in before the app starts, because the app asks for /api_v2/init as it
        // launches.
        mServer.SetHandler([this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        ASSERT_NO_FATAL_FAILURE(mApp.Start(mUser.Path(), mServer.Base()));
        mScoreBody = FileUtil::Encrypt(kScore).value();
    }
    void TearDown() override { mApp.Stop(); }

    void Answer(const httplib::Request& req, httplib::Response& res)
    {
        std::lock_guard guard(mLock);
        if (req.path == "/api_v2/init") {
            nlohmann::json inner = {{"InnerVersion", "1"},
                                    {"ServerTime", "1800000000"},
                                    {"SourceUrl", mServer.Base() + "/assets/"},
                                    {"TDAppId", ""},
                                    {"IsOpenTD", "0"},
                                    {"PayServerNo", "0"}};
            // Value is the inner object dumped to a string, not a nested object, so the client
            // parses JSON twice.
            res.set_content(nlohmann::json{{"HasError", false}, {"ErrorCode", 0}, {"Value", inner.dump()}}.dump(),
                            "application/json");
            return;
        }
        if (req.path == "/s/song.json") {
            if (mScoreStatus != 200) {
                res.status = mScoreStatus;
                res.set_content("<html>not here</html>", "text/html");
                return;
            }
            res.set_content(mScoreBody, "text/plain");
            return;
        }
        if (req.path == "/s/song.wav") {
            const std::string wav = Wav();
            if (mCutAudio) {
                // Announces the whole file and sends a tenth of it.
                res.set_content_provider(wav.size(), "audio/wav",
                                         [wav](size_t offset, size_t, httplib::DataSink& sink) {
                                             // The first call writes 804 of the 8044 announced
                                             // bytes, and returning false ends the transfer there.
                                             // The lambda holds its own copy of the clip because
                                             // it runs after Answer has returned.
                                             if (offset > 0) return false;
                                             sink.write(wav.data(), wav.size() / 10);
                                             return false;
                                         });
                return;
            }
            res.set_content(wav, "audio/wav");
            return;
        }
        res.status = 404;
    }

    bool StepUntil(const std::function<bool()>& done, float seconds) { return mApp.StepUntil(done, seconds); }

    // Looks the form up on each call, so no pointer is kept across frames in which the form may
    // close. Null when it is not open.
    UIGameLoading* Loader()
    {
        return dynamic_cast<UIGameLoading*>(GameEntry::UI->Manager().GetOpenForm(UIFormId::UIGameLoading));
    }

    // Opens the loader for the server's song and waits for it to fail or hand over.
    UIGameLoading::Stage Load(const std::string& scoreUrl = "", const std::string& audioUrl = "")
    {
        GameEntry::Data->Cache()->MusicName = "测试歌曲";
        mParams.Reset();
        mParams.StringParam1 = scoreUrl.empty() ? mServer.Base() + "/s/song.json" : scoreUrl;
        mParams.StringParam2 = audioUrl.empty() ? mServer.Base() + "/s/song.wav" : audioUrl;
        // The form gets a pointer to mParams, which is a member because a local would be gone
        // while the form is still open.
        GameEntry::UI->OpenUIForm(UIFormId::UIGameLoading, &mParams);
        StepUntil(
            [this] {
                UIGameLoading* l = Loader();
                return l && (l->CurrentStage() == UIGameLoading::Stage::Failed ||
                             l->CurrentStage() == UIGameLoading::Stage::Done);
            },
            20);
        // A form that is gone counts as Done. After a time-out with the form still open this
        // returns the stage it hangs in, so asserting Failed catches both.
        UIGameLoading* l = Loader();
        return l ? l->CurrentStage() : UIGameLoading::Stage::Done;
    }

    size_t SongFiles() const
    {
        const auto folder = mUser.Path() / "music";
        // Iterating a folder that does not exist would throw, and a load refused early may never
        // have created it.
        if (!std::filesystem::exists(folder)) return 0;
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file()) ++n;
        return n;
    }

    void ExpectFailed(const std::string& message)
    {
        UIGameLoading* l = Loader();
        // Leaves this helper only, before the null pointer is used; the calling test goes on.
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->CurrentStage(), UIGameLoading::Stage::Failed);
        EXPECT_EQ(l->TxtMessage->GetText(), message);
        EXPECT_TRUE(l->TxtMessage->GetNode()->ActiveSelf());
        EXPECT_TRUE(l->BtnRetry->ActiveSelf());
        EXPECT_EQ(SongFiles(), 0u);
        EXPECT_NE(GameEntry::Procedure->CurrProcedureState(), ProcedureState::GameLevel);
    }

    // The server and the user folder are declared before the app, so they are destroyed after it.
    RecordingServer mServer;
    ScratchDir mUser{"rp-loading-user"};
    InProcessApp mApp;
    BaseParams mParams;
    std::mutex mLock;
    int mScoreStatus = 200;
    bool mCutAudio = false;
    std::string mScoreBody;
};

TEST_F(SongLoadingTest, AMissingScoreKeepsNothingAndARetryPlaysTheSongOnceItIsThere)
{
    mScoreStatus = 404;
    ASSERT_EQ(Load(), UIGameLoading::Stage::Failed);
    ExpectFailed("下载失败，请检查网络后重试");
    {
        // The server may be reading the status on its own thread, so the change is made under the
        // lock.
        std::lock_guard guard(mLock);
        mScoreStatus = 200;
    }
    const auto retry = mApp->Driver()->Click("UIGameLoading/Buttons/BtnRetry");
    ASSERT_TRUE(retry) << retry.error();
    // Accepts a closed form as well as Done, because the loader may be gone by the time the
    // condition is looked at.
    ASSERT_TRUE(StepUntil(
        [this] { return Loader() == nullptr || Loader()->CurrentStage() == UIGameLoading::Stage::Done; }, 20));
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::GameLevel);
    // One score and one clip: the failed first try left nothing extra behind.
    EXPECT_EQ(SongFiles(), 2u);
    ASSERT_TRUE(GameEntry::Data->Cache()->CurrNoteData);
    EXPECT_EQ(GameEntry::Data->Cache()->CurrNoteData->bpm, 120);
}

TEST_F(SongLoadingTest, AnAudioDownloadCutShortKeepsNothing)
{
    mCutAudio = true;
    // The score is still served whole here, so the count of zero files covers it as well as the
    // clip.
    ASSERT_EQ(Load(), UIGameLoading::Stage::Failed);
    ExpectFailed("下载失败，请检查网络后重试");
}

TEST_F(SongLoadingTest, BadScoresAreFailedLoadsAndTheirFilesAreGone)
{
    struct Case {
        std::string Body;
        std::string Message;
    };
    // The first two bodies fail before there is any text to read, the last two decrypt well and
    // fail as a score: an object without notes and an array cut off in the middle. Each pair has
    // its own message.
    const Case cases[] = {
        {"this is not base64 at all!", "解码失败，请重新进入游戏"},
        {FileUtil::ToBase64(std::vector<uint8_t>(20, 7)), "解码失败，请重新进入游戏"}, // not whole cipher blocks
        {FileUtil::Encrypt("{}").value(), "曲谱无法识别，请重新进入游戏"},             // decrypts to no note
        {FileUtil::Encrypt("[1, 2").value(), "曲谱无法识别，请重新进入游戏"},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard guard(mLock);
            mScoreBody = c.Body;
        }
        ASSERT_EQ(Load(), UIGameLoading::Stage::Failed) << c.Message;
        ExpectFailed(c.Message);
        // A form left open in the Failed stage would satisfy the wait in the next Load at once,
        // with the result of this round.
        GameEntry::UI->HideUIForm(UIFormId::UIGameLoading);
        mApp->StepFrames(2);
    }
}

TEST_F(SongLoadingTest, AddressesThatNameNoPlainFileAreRefusedBeforeAnyRequest)
{
    const std::string base = mServer.Base();
    // The last path segment is judged after percent-decoding: %2e%2e becomes .., a%2Fb.json gains
    // a slash, x%00.json holds a NUL, and a bare / leaves no name.
    for (const std::string& score :
         {base + "/s/..", base + "/s/%2e%2e", base + "/s/a%2Fb.json", base + "/", base + "/s/x%00.json"}) {
        // Counted anew each round, since the launch has already made requests of its own.
        const size_t before = mServer.Seen().size();
        ASSERT_EQ(Load(score), UIGameLoading::Stage::Failed) << score;
        ExpectFailed("歌曲地址无效，请重新选择歌曲");
        EXPECT_EQ(mServer.Seen().size(), before) << score;
        GameEntry::UI->HideUIForm(UIFormId::UIGameLoading);
        mApp->StepFrames(2);
    }
}

} // namespace
} // namespace rp::test
