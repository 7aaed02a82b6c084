#include "ServerFixture.h"

#include "server/SongRenderer.h"

#include <cmath>

namespace rp::server::test {
namespace {

double Energy(const std::vector<int16_t>& samples, double from, double to)
{
    size_t a = static_cast<size_t>(from * SongRenderer::kSampleRate),
           b = static_cast<size_t>(to * SongRenderer::kSampleRate);
    double sum = 0;
    for (size_t i = a; i < b && i < samples.size(); ++i) sum += std::abs(static_cast<double>(samples[i]));
    return sum / static_cast<double>(b - a);
}

TEST(SongRendererTest, StrokesAndCountInSitOnTheScoresBeats)
{
    std::string error;
    // 60 beats a minute, first note at 2 s: clicks at 0 s and 1 s count in, strokes at 2 s and 3 s, a rest at 4 s.
    auto score = CatalogueSeeder::ScoreFromPattern({{"bpm", 60}, {"offset", 2.0}, {"notes", "R4 L>4 -4"}}, error);
    ASSERT_TRUE(score) << error;
    auto samples = SongRenderer::Render(*score);
    EXPECT_NEAR(samples.size() / double(SongRenderer::kSampleRate), 6.0, 0.01);
    double quiet = Energy(samples, 0.5, 0.9);
    EXPECT_LT(quiet, 1.0);
    EXPECT_GT(Energy(samples, 0.0, 0.03), 100.0); // count-in click
    EXPECT_GT(Energy(samples, 1.0, 1.03), 100.0);
    EXPECT_GT(Energy(samples, 3.0, 3.05), Energy(samples, 2.0, 2.05));            // the accent is louder
    EXPECT_GT(Energy(samples, 2.0, 2.05), 10 * Energy(samples, 4.0 + 0.05, 4.5)); // a rest makes no stroke

    auto mp3 = SongRenderer::EncodeMp3(samples);
    ASSERT_TRUE(mp3);
    ASSERT_GT(mp3->size(), 1000u);
    EXPECT_EQ(static_cast<unsigned char>((*mp3)[0]), 0xFF); // an MPEG frame header
    EXPECT_EQ(static_cast<unsigned char>((*mp3)[1]) & 0xE0, 0xE0);
    EXPECT_EQ(SongRenderer::Render(*score), samples); // the same score renders the same audio
}

class SongAudioTest : public ServerFixture {
    void Configure(ServerConfig& config) override { config.RenderSongAudio = true; }
};

TEST_F(SongAudioTest, EverySeededSongHasAudioServedWithRanges)
{
    auto lock = mServer->Db().Lock();
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM songs WHERE audio_url = ''").value_or(-1), 0);
    Statement s = mServer->Db().Prepare("SELECT audio_url FROM songs WHERE id = 101");
    ASSERT_TRUE(s.Step());
    std::string path = "/assets/" + s.Text(0);
    auto whole = mClient->Get(path.c_str());
    ASSERT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "audio/mpeg");
    auto part = mClient->Get(path.c_str(), {{"Range", "bytes=100-199"}});
    ASSERT_EQ(part->status, 206);
    EXPECT_EQ(part->body, whole->body.substr(100, 100));
}

} // namespace
} // namespace rp::server::test
