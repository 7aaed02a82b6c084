/*
 * Loads scores, pictures and sounds through the cache component, then looks at what the callback
 * received, which requests reached the test server and which files lie under the scratch root. A
 * typical test starts a load whose callback stores its result and sets a local flag, then steps
 * the host until the flag is set before reading what was stored. The server records the requests
 * it saw, so an empty or one-entry list tells a local load from a download. CacheLoadTest starts
 * with an empty root, while CacheLeftoversTest plants files before the component runs its first
 * frame.
 */
#include "CacheFixture.h"

#include "engine/ui/Image.h"
#include "framework/AudioComponent.h"
#include "session/UserData.h"

#include <chrono>
#include <condition_variable>
#include "network/cache/CacheFiles.h"
#include "network/cache/CacheRoutine.h"
#include "platform/http/FakeHttpClient.h"

namespace rp::test {
namespace {

struct Served {
    std::string Path, Body;
};

class CacheLoadTest : public CacheTest {
protected:
    // Serves the given files; anything else is a 404.
    void Serve(std::vector<Served> files)
    {
        // The list is copied into the handler, which goes on running after Serve has returned.
        // Paths must match exactly, and the first match wins.
        mServer.SetHandler([files](const httplib::Request& req, httplib::Response& res) {
            for (const auto& f : files)
                if (f.Path == req.path) {
                    res.set_content(f.Body, "application/octet-stream");
                    return;
                }
            res.status = 404;
        });
    }
    std::string Url(const std::string& path) const { return mServer.Base() + path; }
};

TEST_F(CacheLoadTest, PathsFollowTheCategoryFolders)
{
    EXPECT_EQ(mCache->CachePath(), mRoot.string() + "/Cache");
    EXPECT_EQ(mCache->GetLocalPath(AssetCategory::AUDIO), mRoot.string() + "/Cache/audio");
    std::string path;
    // An asset without a category has no folder, so the path stays empty.
    EXPECT_FALSE(mCache->CheckCache({"7", Url("/x"), AssetCategory::NONE}, path));
    EXPECT_EQ(path, "");
    // A miss still fills in the path: id 7 in the score category gives Cache/score/7.json although
    // no such file exists.
    EXPECT_FALSE(mCache->CheckCache({"7", Url("/x"), AssetCategory::SCORE}, path));
    EXPECT_EQ(path, mRoot.string() + "/Cache/score/7.json");
}

TEST_F(CacheLoadTest, CachedAudioByIdLoadsFromTheFileWithoutARequest)
{
    // The bytes are WAV under an .mp3 name, because the audio category fixes the extension and the
    // sound is recognised by its content.
    WriteFile(mRoot / "Cache/audio/12.mp3", WavBytes());
    EXPECT_TRUE(mCache->CheckAudio(12));
    EXPECT_FALSE(mCache->CheckAudio(13));
    std::shared_ptr<AudioClip> clip;
    bool done = false;
    mCache->CacheAudio(12, [&](std::shared_ptr<AudioClip> c) {
        clip = std::move(c);
        done = true;
    });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_NE(clip, nullptr);
    // Nothing was asked of the server, so the clip can only have come from the file.
    EXPECT_TRUE(mServer.Seen().empty());
}

TEST_F(CacheLoadTest, DownloadIsWrittenBackAndTheNextLoadStaysLocal)
{
    Serve({{"/score/5.json", R"({"BPM":90})"}});
    AssetEntity entity{"5", Url("/score/5.json"), AssetCategory::SCORE};
    // Round 0 downloads and writes the file, round 1 reads it back. The server would answer a
    // second request just as well, so only the request count of 1 below shows that the second
    // round stayed local.
    for (int round = 0; round < 2; ++round) {
        CacheResult result;
        bool done = false;
        mCache->CacheAsset(entity, nullptr, [&](CacheResult r) {
            result = std::move(r);
            done = true;
        });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Text.value_or(""), R"({"BPM":90})");
    }
    EXPECT_EQ(mServer.Seen().size(), 1u);
    EXPECT_EQ(FilesUnderRoot(), std::vector<std::string>{"Cache/score/5.json"});
    EXPECT_EQ(ReadFile(mRoot / "Cache/score/5.json"), R"({"BPM":90})");
}

TEST_F(CacheLoadTest, MissingScoreGivesNoneLogsAndLeavesNoFile)
{
    Serve({});
    Log::Capture log;
    // Starts as a real value, so the nullopt checked below must have been stored by the callback.
    std::optional<std::string> text = "unset";
    bool done = false;
    // The named fetch builds its address from the asset server; point the entity at ours.
    mCache->CacheAsset({"404", Url("/score/404.json"), AssetCategory::SCORE}, nullptr, [&](CacheResult r) {
        text = r ? r->Text : std::nullopt;
        done = true;
    });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(text, std::nullopt);
    // The expected text stops at "error=", which leaves the wording of the reason open.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "下载失败url=>" + Url("/score/404.json") + " error="));
    EXPECT_TRUE(FilesUnderRoot().empty());

    // The flag is still true from the first load and must be lowered, or the next wait would end
    // at once.
    done = false;
    mCache->CacheScore("404", [&](std::optional<std::string> t) {
        text = t;
        done = true;
    });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(text, std::nullopt);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "曲谱资源不存在 name=404"));
    EXPECT_TRUE(FilesUnderRoot().empty());
}

TEST_F(CacheLoadTest, ADownloadPastItsCapOrCutShortLeavesNoFile)
{
    // The cap is 65536 bytes, the number quoted in the expected error. The 256 KB reply goes past
    // it, while the 48 KB one stays below and so has to fail for being incomplete.
    mCache->MaxDownloadBytes = 64 << 10;
    mServer.SetHandler([](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/score/big.json") {
            // A chunked reply announces no length, so its size shows only as the bytes arrive.
            // Four blocks of 16 KB reach the cap exactly and the fifth exceeds it.
            res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= (256u << 10)) {
                    sink.done();
                    return true;
                }
                const std::string block(16 << 10, 's');
                return sink.write(block.data(), block.size());
            });
            return;
        }
        // Announces 48 KB, sends 16 KB and drops the connection.
        res.set_content_provider(48 << 10, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
            // The first call, at offset 0, sends 16 KB. The next comes at offset 16384 and returns
            // false, which makes httplib abandon the reply.
            if (offset >= (16u << 10)) return false;
            const std::string block(16 << 10, 'c');
            return sink.write(block.data(), block.size());
        });
    });
    struct Case {
        std::string Name, Error;
    };
    // The cut case has an empty Error, so its expected log text ends at "error=" and any reason is
    // accepted.
    for (const Case& c : {Case{"big", "reply larger than 65536 bytes"}, Case{"cut", ""}}) {
        SCOPED_TRACE(c.Name);
        Log::Capture log;
        // Starts non-null, so the null checked below proves that the callback delivered a failure.
        CacheResult result = std::make_shared<CachedAsset>();
        bool done = false;
        const std::string url = Url("/score/" + c.Name + ".json");
        mCache->CacheAsset({c.Name, url, AssetCategory::SCORE}, nullptr, [&](CacheResult r) {
            result = std::move(r);
            done = true;
        });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        EXPECT_EQ(result, nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "下载失败url=>" + url + " error=" + c.Error));
        EXPECT_TRUE(FilesUnderRoot().empty());
    }
}

TEST_F(CacheLoadTest, UndecodablePictureIsNotKept)
{
    // The request itself succeeds and only decoding fails. The bytes must not stay on disk, since
    // a cached file is answered without a new request and the bad picture would stand in for a
    // fresh download.
    Serve({{"/thumb/bad.jpg", "not a picture"}});
    CacheResult result = std::make_shared<CachedAsset>();
    bool done = false;
    mCache->CacheAsset({"bad", Url("/thumb/bad.jpg"), AssetCategory::THUMB}, nullptr, [&](CacheResult r) {
        result = std::move(r);
        done = true;
    });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(FilesUnderRoot().empty());
}

TEST_F(CacheLoadTest, PictureComesBackAsAWholeSprite)
{
    // PNG bytes are served under a .jpg name; the picture still decodes, and the stored file is
    // named after the id and the thumb category.
    Serve({{"/thumb/p.jpg", PngBytes(64, 32)}});
    CacheResult result;
    bool done = false;
    mCache->CacheAsset({"p", Url("/thumb/p.jpg"), AssetCategory::THUMB}, nullptr, [&](CacheResult r) {
        result = std::move(r);
        done = true;
    });
    ASSERT_TRUE(StepUntil([&] { return done; }));
    ASSERT_TRUE(result && result->Picture);
    EXPECT_EQ(result->Picture->Size, (Vector2{64, 32}));
    EXPECT_EQ(result->Picture->Pivot, (Vector2{0.5f, 0.5f}));
    // Sprite is a key rather than pixels, so the picture must also be found in the shared library
    // under that key.
    EXPECT_NE(SpriteLibrary::Shared().Get(mHost->GetWorld().Assets(), result->Picture->Sprite), nullptr);
    EXPECT_EQ(FilesUnderRoot(), std::vector<std::string>{"Cache/thumb/p.jpg"});
}

TEST_F(CacheLoadTest, NamesThatLeaveTheFolderAreRefusedWithoutARequest)
{
    // The server would answer /evil, so the empty request list at the end shows that the names
    // were refused before anything was sent.
    Serve({{"/evil", "x"}});
    // The last name is built with an explicit length of 3. Without it the string would end at the
    // zero byte and become "a", a valid name.
    for (const std::string name : {std::string(""), std::string("."), std::string(".."), std::string("../evil"),
                                   std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3)}) {
        SCOPED_TRACE(name);
        // Created anew for each name, so the count of exactly one error applies to that name
        // alone.
        Log::Capture log;
        bool done = false;
        CacheResult result = std::make_shared<CachedAsset>();
        mCache->CacheAsset({name, Url("/evil"), AssetCategory::SCORE}, nullptr, [&](CacheResult r) {
            result = std::move(r);
            done = true;
        });
        ASSERT_TRUE(StepUntil([&] { return done; }));
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    }
    EXPECT_TRUE(mServer.Seen().empty());
    EXPECT_TRUE(FilesUnderRoot().empty());
    // This is where "../evil" would land if it were joined to the score folder:
    // Cache/score/../evil.json.
    EXPECT_FALSE(std::filesystem::exists(mRoot / "Cache/evil.json"));
    // Control bytes become \x and two hex digits, so a refused name can be logged on one line: the
    // zero byte turns into \x00 and the newline into \x0a.
    EXPECT_EQ(CacheFiles::Printable(std::string("a\0b\n", 4)), "a\\x00b\\x0a");
}

TEST_F(CacheLoadTest, ClearCacheRemovesTheEntityTheCategoryOrEverything)
{
    WriteFile(mRoot / "Cache/score/1.json", "a");
    WriteFile(mRoot / "Cache/score/2.json", "b");
    WriteFile(mRoot / "Cache/audio/3.mp3", "c");
    WriteFile(mRoot / "other.txt", "d");
    // The address is empty because the id and category are enough to find the file.
    mCache->ClearCache(AssetEntity{"1", "", AssetCategory::SCORE});
    EXPECT_EQ(FilesUnderRoot(), (std::vector<std::string>{"Cache/audio/3.mp3", "Cache/score/2.json", "other.txt"}));
    mCache->ClearCache(AssetCategory::SCORE);
    EXPECT_EQ(FilesUnderRoot(), (std::vector<std::string>{"Cache/audio/3.mp3", "other.txt"}));
    // Clearing everything stops at the Cache folder; other.txt beside it has to survive.
    mCache->ClearCache();
    EXPECT_EQ(FilesUnderRoot(), std::vector<std::string>{"other.txt"});
}

// The server sends the body in four pieces, each only when the test lets it.
TEST_F(CacheLoadTest, ProgressRisesOncePerFrameAtMostAndEndsAtOne)
{
    // Guards released, which the test thread raises and the server thread waits on.
    std::mutex lock;
    std::condition_variable cv;
    int released = 0;
    const size_t piece = 4096;
    mServer.SetHandler([&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(piece * 4, "application/json", [&](size_t offset, size_t, httplib::DataSink& sink) {
            std::unique_lock l(lock);
            // Piece n goes out once released reaches n + 1: offset 8192 is piece 2 and waits for
            // 3. The ten-second limit ends the reply instead of holding the server thread for
            // ever.
            const int want = int(offset / piece) + 1;
            if (!cv.wait_for(l, std::chrono::seconds(10), [&] { return released >= want; })) return false;
            std::string chunk(piece, 'x');
            sink.write(chunk.data(), chunk.size());
            return true;
        });
    });
    struct Update {
        uint64_t Frame;
        float Progress;
    };
    std::vector<Update> updates;
    uint64_t frame = 0;
    bool done = false;
    mCache->CacheAsset(
        {"big", Url("/score/big.json"), AssetCategory::SCORE},
        [&](float p) {
            updates.push_back({frame, p});
        },
        [&](CacheResult) { done = true; });
    for (int i = 1; i <= 4; ++i) {
        {
            std::lock_guard l(lock);
            released = i;
        }
        cv.notify_all();
        // The next piece is released only after an update for this one or the end of the load, so
        // pieces do not run together into a single update.
        const size_t before = updates.size();
        ASSERT_TRUE(StepUntil([&] {
            // StepUntil's condition doubles as the frame counter, which lets two updates from the
            // same step be recognised by their equal Frame.
            ++frame;
            return updates.size() > before || done;
        }));
    }
    ASSERT_TRUE(StepUntil([&] { return done; }));
    ASSERT_GE(updates.size(), 3u);
    EXPECT_FLOAT_EQ(updates.back().Progress, 1.f);
    for (size_t i = 1; i < updates.size(); ++i) {
        EXPECT_GE(updates[i].Progress, updates[i - 1].Progress);
        // Every pair but the last must rise strictly and fall in different frames. The closing
        // update may repeat the value before it or share its frame, so there only a fall is an
        // error.
        if (i + 1 < updates.size()) {
            EXPECT_GT(updates[i].Progress, updates[i - 1].Progress);
            EXPECT_NE(updates[i].Frame, updates[i - 1].Frame);
        }
    }
    EXPECT_EQ(ReadFile(mRoot / "Cache/score/big.json"), std::string(piece * 4, 'x'));
}

TEST_F(CacheLoadTest, MusicByIdPlaysTheCachedFile)
{
    AudioComponent* audio = GameEntry::Audio;
    // 44100 samples at 44100 Hz last one second, long enough to be seen playing. The default of
    // 4410 would last a tenth of that.
    WriteFile(mRoot / "Cache/audio/12.mp3", WavBytes(44100));
    audio->PlayBGM(12);
    ASSERT_TRUE(StepUntil([&] { return audio->IsBgPlaying(); }));
    EXPECT_TRUE(mServer.Seen().empty());
}

TEST_F(CacheLoadTest, HeadPictureIsFetchedFreshAndKept)
{
    const std::string png = PngBytes(20, 10);
    Serve({{"/head.png", png}});
    // The name is "Head", the OpenId and the thumb extension. A file already there must not
    // satisfy this load, unlike the loads by id above.
    WriteFile(mRoot / "Cache/thumb/Headu1.jpg", "stale");
    Node* node = Node::Create("Head");
    Image* image = node->AddComponent<Image>();
    UserData user;
    user.AccountEntity.OpenId = "u1";
    user.AccountEntity.ImgHead = Url("/head.png");
    user.SetImage(image);
    // The element has no sprite until the picture arrives, so a non-empty name marks the end of
    // the load.
    ASSERT_TRUE(StepUntil([&] { return !image->Sprite.empty(); }));
    EXPECT_EQ(image->NativeSize(), (Vector2{20, 10}));
    EXPECT_EQ(ReadFile(mRoot / "Cache/thumb/Headu1.jpg"), png);
}

// Temporary files a stopped run left in the download folders, laid out before the cache starts.
class CacheLeftoversTest : public CacheTest {
protected:
    void SetUp() override
    {
        // An hour's age makes a temporary file stale. The one written below keeps the current time
        // and so counts as still in use.
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        // The first five names are leftovers in the root, music and the category folders, and must
        // go. The other four must stay despite the same age: three lack the temporary suffix, and
        // Cache/.x lies directly in Cache, which is not a download folder.
        for (const char* name :
             {".Headu1.jpg.tmp-Aa11Bb", "music/..3.json.download.tmp-Cc22Dd", "Cache/audio/.12.mp3.tmp-Ee33Ff",
              "Cache/thumb/.4.jpg.tmp-Gg44Hh", "Cache/score/.5.json.tmp-Ii55Jj", "Cache/audio/12.mp3", "music/3.json",
              "Cache/.x.tmp-Kk66Ll", "preferences.json"})
            std::filesystem::last_write_time(mScratch.Write(name, "bytes"), old);
        // Being written by another instance on the same folder.
        mScratch.Write("Cache/audio/.13.mp3.tmp-Mm77Nn", "bytes");
        // Runs last because the base set-up steps the first frame of the cache, when the clean-up
        // takes place.
        CacheTest::SetUp();
    }
};

TEST_F(CacheLeftoversTest, StaleTemporaryDownloadsAreRemovedWhenTheCacheStarts)
{
    EXPECT_EQ(FilesUnderRoot(), (std::vector<std::string>{"Cache/.x.tmp-Kk66Ll", "Cache/audio/.13.mp3.tmp-Mm77Nn",
                                                          "Cache/audio/12.mp3", "music/3.json", "preferences.json"}));
    // The call returns how many files it removed. The fresh temporary file is still there and is
    // not counted.
    EXPECT_EQ(mCache->RemoveStaleDownloads(), 0u) << "the start removed them all";
}

TEST_F(CacheLoadTest, ALoadStoppedMidwayGivesItsRoutineBackOnce)
{
    auto fake = std::make_unique<FakeHttpClient>([](const HttpRequest&) { return HttpResponse{false, 200, {}, "{}"}; });
    // The component takes ownership of the client, so a plain pointer is kept for looking at its
    // requests.
    FakeHttpClient* raw = fake.get();
    mCache->SetClient(std::move(fake));
    ClassObjectPool& pool = GameEntry::Pool->ClassObjectPool();
    const size_t idle = pool.IdleCount<CacheRoutine>();
    bool done = false;
    mCache->CacheScore("5", [&](std::optional<std::string>) { done = true; });
    // A single step sends the request without completing it, so the shutdown below meets a load
    // that is still in flight.
    mHost->Step(1.f / 60.f);
    ASSERT_EQ(raw->Sent.size(), 1u);
    ASSERT_EQ(raw->InFlight(), 1u);

    mCache->RunShutDown();

    EXPECT_FALSE(done);
    // The routine must come back exactly once; a second return would put the same object in the
    // pool twice, and two later loads could share it.
    EXPECT_EQ(pool.IdleCount<CacheRoutine>(), idle + 1);
    // Taken out to check that it keeps neither the request nor the callback of the stopped load,
    // then put back so the pool is left as it was.
    CacheRoutine* routine = pool.Dequeue<CacheRoutine>();
    EXPECT_FALSE(routine->mCacheRequest.has_value()) << "the stopped load's request was released";
    EXPECT_FALSE(routine->mOnComplete);
    pool.Enqueue(routine);
}

} // namespace
} // namespace rp::test
