/*
 * Checks the NotationStart component against a real NotationPlayer, using score files written to a
 * scratch folder. Each test hands a path to one of the bench's handlers, then looks at the
 * returned bool, the player's hit count, the files on disk or the captured log. Encrypted input is
 * made with FileUtil::Encrypt, so the score key has to be set before a test body runs.
 */
#include "PlayerFixture.h"
#include "ShippedScoreKey.h"

#include "engine/Log.h"
#include "score/FileUtil.h"
#include "score/NotationStart.h"
#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace rp::test {
namespace {

namespace fs = std::filesystem;

class NotationStartTest : public PlayerTest {
protected:
    void SetUp() override
    {
        // The base SetUp goes first because it creates the host and mPlayer, which the bench is
        // then given.
        PlayerTest::SetUp();
        UseShippedScoreKey();
        mBench = Node::Create("NotationStart")->AddComponent<NotationStart>();
        mBench->player = Ref<NotationPlayer>(mPlayer);
        mBench->TempFolder = mDir / "temp";
    }
    fs::path Write(const std::string& name, const std::string& text) { return mScratch.Write(name, text); }
    static std::string Read(const fs::path& path) { return ReadFile(path); }

    // Three strokes and one rest (pitch 0), so a built score has 3 hits, not 4.
    const std::string kScore = Notes({{38, 480}, {38, 480}, {0, 480}, {38, 480}});
    std::string ScoreText() const
    {
        return R"({"BPM": 120, "TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": )" + kScore + "}";
    }

    ScratchDir mScratch{"rp-bench"};
    // Initialised from mScratch, so it must stay declared after it.
    const fs::path mDir = mScratch.Path();
    NotationStart* mBench = nullptr;
};

TEST_F(NotationStartTest, PlainScoreIsBuilt)
{
    EXPECT_TRUE(mBench->OnJsonChosen(Write("song.json", ScoreText())));
    EXPECT_EQ(mPlayer->TotalHits(), 3);
    EXPECT_FALSE(mBench->OnJsonChosen(mDir / "missing.json"));
}

TEST_F(NotationStartTest, DecodeWritesBesideTheFile)
{
    auto sealed = FileUtil::Encrypt(ScoreText());
    ASSERT_TRUE(sealed);
    Log::Capture log;
    EXPECT_TRUE(mBench->OnDecodeChosen(Write("song.json", *sealed)));
    EXPECT_EQ(Read(mDir / "song_decode.json"), ScoreText());
    EXPECT_TRUE(log.Contains("解码后的文件:" + (mDir / "song_decode.json").string()));
    // With no extension the suffix simply ends the name: song gives song_decode.
    EXPECT_TRUE(mBench->OnDecodeChosen(Write("song", *sealed)));
    EXPECT_EQ(Read(mDir / "song_decode"), ScoreText());
}

TEST_F(NotationStartTest, PlainFileChosenForDecodingFails)
{
    Log::Capture log;
    EXPECT_FALSE(mBench->OnDecodeChosen(Write("plain.json", ScoreText())));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "json 解密失败,请确认所选json是否为加密后文件!"));
    EXPECT_FALSE(fs::exists(mDir / "plain_decode.json"));
    EXPECT_FALSE(mBench->OnLoadDecodeChosen(mDir / "plain.json"));
    // The refused load built nothing in the player.
    EXPECT_EQ(mPlayer->TotalHits(), 0);
}

TEST_F(NotationStartTest, EncryptedScoreIsPlayed)
{
    auto sealed = FileUtil::Encrypt(ScoreText());
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(mBench->OnLoadDecodeChosen(Write("song.json", *sealed)));
    EXPECT_EQ(mPlayer->TotalHits(), 3);
    bool music = false;
    mBench->PlayMusic = [&](bool on) { music = on; };
    mBench->OnBtnPlay();
    EXPECT_TRUE(mPlayer->IsPlaying());
    EXPECT_TRUE(music);
    // The same button toggles: the second press stops both the player and the music.
    mBench->OnBtnPlay();
    EXPECT_FALSE(mPlayer->IsPlaying());
    EXPECT_FALSE(music);
}

TEST_F(NotationStartTest, MusicIsCopiedIntoTheTempFolder)
{
    fs::path loaded;
    mBench->LoadMusic = [&](const fs::path& p) {
        loaded = p;
        return true;
    };
    Log::Capture log;
    EXPECT_TRUE(mBench->OnMusicChosen(Write("track.mp3", "ID3")));
    EXPECT_EQ(loaded, mDir / "temp" / "track.mp3");
    EXPECT_EQ(Read(loaded), "ID3");
    EXPECT_TRUE(log.Contains("音乐加载完成"));
    // The LoadMusic stub returns true whatever it gets, so this false comes from the missing
    // source file.
    EXPECT_FALSE(mBench->OnMusicChosen(mDir / "none.mp3"));
}

} // namespace
} // namespace rp::test
