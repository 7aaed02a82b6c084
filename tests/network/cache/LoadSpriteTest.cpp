/*
 * Checks how picture addresses become file names, how files are written, and how a downloaded
 * picture ends up on a UI element. The first tests call the CacheFiles helpers directly and need
 * no host. The LoadSpriteTest ones place an Image on a laid-out canvas, start LoadSprite against
 * the test server and step the host until the element's Sprite changes or an error is logged.
 * Pictures fetched this way are stored in the storage root under the last segment of their
 * address, so that name decides which loads share a file.
 */
#include "CacheFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"
#include "network/cache/CacheFiles.h"
#include "network/cache/LoadSpriteExt.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace rp::test {
namespace {

TEST(CacheFilesTest, LastSegmentNamesThatCouldLeaveTheFolderAreRefused)
{
    // The query and fragment are dropped and percent escapes decoded before the name is judged.
    // That order matters: "%2E%2E" looks harmless until it becomes "..", and "..%2Fsecret" until
    // it becomes "../secret". A null result means refused.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"http://h/pics/a.png", "a.png"},
        {"http://h/pics/a.png?v=2#top", "a.png"},
        {"http://h/pics/b%20c.png", "b c.png"},
        {"http://h/pics/", std::nullopt},
        {"http://h", std::nullopt},
        {"http://h/pics/.", std::nullopt},
        {"http://h/pics/..", std::nullopt},
        {"http://h/pics/%2E%2E", std::nullopt},
        {"http://h/pics/..%2Fsecret", std::nullopt},
        {"http://h/pics/a%5Cb", std::nullopt},
        {"http://h/pics/a%00b.png", std::nullopt},
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(CacheFiles::LastSegmentName(url), name) << url;
}

TEST(CacheFilesTest, FileUrlEscapesWhatAUrlCannotCarry)
{
    // Slashes stay as separators. An unescaped # would start a fragment and cut the path off at
    // "a".
    EXPECT_EQ(CacheFiles::FileUrl("/data/my cache/a#1.png"), "file:///data/my%20cache/a%231.png");
}

TEST(CacheFilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary)
{
    ScratchDir scratch("rp-atomic");
    const auto dir = scratch.Path();
    WriteFile(dir / "f.json", "old");
    std::string error;
    const std::string bytes = "new";
    // The length 3 is that of "new". The target already exists, so this also covers replacing a
    // file.
    ASSERT_TRUE(
        CacheFiles::WriteAtomically(dir / "f.json", {reinterpret_cast<const uint8_t*>(bytes.data()), 3}, error));
    EXPECT_EQ(ReadFile(dir / "f.json"), "new");
    // A folder that does not exist: failure, and nothing is left behind.
    EXPECT_FALSE(
        CacheFiles::WriteAtomically(dir / "no/f.json", {reinterpret_cast<const uint8_t*>(bytes.data()), 3}, error));
    EXPECT_FALSE(error.empty());
    // Only f.json may be left, which rules out both a temporary file and a newly created "no"
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

// Sets up a 1080 by 1920 canvas holding a 200 by 150 picture element, the starting size the
// stretch checks rely on.
class LoadSpriteTest : public CacheTest {
protected:
    void SetUp() override
    {
        CacheTest::SetUp();
        mUi = std::make_unique<UISystem>(mHost->GetWorld());
        mUi->SetOutputSize(1080, 1920);
        Node* root = Node::Create("UIRoot");
        root->AddComponent<Canvas>();
        Node* node = Node::Create("Picture", root);
        node->Rect().sizeDelta = {200, 150};
        mImage = node->AddComponent<Image>();
        // As on a form, the canvas has its size before any picture arrives (a loopback reply can
        // otherwise beat the first frame's layout).
        mUi->UpdateLayout();
    }
    void TearDown() override
    {
        // The UI system was built on the host's world, so it has to go before the base class tears
        // down.
        mUi.reset();
        CacheTest::TearDown();
    }
    // The size after layout, which can differ from the sizeDelta set on the element.
    Vector2 Size() const { return UIGeometry::Of(mImage->GetNode()).LocalRect.Size(); }

    std::unique_ptr<UISystem> mUi;
    Image* mImage = nullptr;
};

TEST_F(LoadSpriteTest, StretchTypesSizeTheElement)
{
    ASSERT_TRUE(SpriteLibrary::Shared().Register("test/540x300", [] {
        std::string b = PngBytes(540, 300);
        return std::vector<uint8_t>(b.begin(), b.end());
    }()));
    struct Case {
        StretchType Type;
        Vector2 Size;
        float Scale;
    };
    // For a 540x300 picture and a width of 1080: None keeps the element's 200x150; Width takes the
    // picture's size and scales by 540 / 1080 = 0.5; Heigth fills the width, giving a height of
    // 1080 * 300 / 540 = 600; Native takes the picture's size unscaled.
    for (const Case& c : {Case{StretchType::None, {200, 150}, 1}, Case{StretchType::Width, {540, 300}, 0.5f},
                          Case{StretchType::Heigth, {1080, 600}, 1}, Case{StretchType::Native, {540, 300}, 1}}) {
        SCOPED_TRACE(int(c.Type));
        // Each case changes the size or scale of the same element, so both are put back first.
        mImage->GetNode()->Rect().sizeDelta = {200, 150};
        mImage->GetNode()->Rect().localScale = {1, 1, 1};
        ApplySprite(*mImage, "@test/540x300", c.Type, 1080);
        EXPECT_EQ(mImage->Sprite, "@test/540x300");
        EXPECT_EQ(Size(), c.Size);
        EXPECT_FLOAT_EQ(mImage->GetNode()->Rect().localScale.x, c.Scale);
        EXPECT_FLOAT_EQ(mImage->GetNode()->Rect().localScale.y, c.Scale);
    }
}

TEST_F(LoadSpriteTest, DownloadFillsTheScreenWidthAndUrlsWithTheSameLastSegmentShareAFile)
{
    const std::string png = PngBytes(540, 300);
    mServer.SetHandler([png](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/a/pic.png")
            res.set_content(png, "image/png");
        else
            res.status = 404;
    });
    // The query is left out of the stored name, so the file is pic.png in the storage root.
    LoadSprite(mImage, mServer.Base() + "/a/pic.png?v=1", StretchType::Heigth);
    ASSERT_TRUE(StepUntil([&] { return !mImage->Sprite.empty(); }));
    EXPECT_EQ(Size(), (Vector2{1080, 600}));
    EXPECT_EQ(ReadFile(mRoot / "pic.png"), png);

    // Another address ending in the same name is served from that file.
    mImage->Sprite.clear();
    LoadSprite(mImage, mServer.Base() + "/b/pic.png", StretchType::Native);
    ASSERT_TRUE(StepUntil([&] { return !mImage->Sprite.empty(); }));
    EXPECT_EQ(Size(), (Vector2{540, 300}));
    EXPECT_EQ(mServer.Seen().size(), 1u);
}

TEST_F(LoadSpriteTest, FailedOrRefusedLoadsKeepThePreviousPicture)
{
    mServer.SetHandler([](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    mImage->Sprite = "old.png";
    Log::Capture log;
    LoadSprite(mImage, mServer.Base() + "/gone.png", StretchType::None);
    // A failed load leaves the picture as it was, so the logged error is the only sign that it has
    // finished.
    ASSERT_TRUE(StepUntil([&] { return log.Count(LogLevel::Error) > 0; }));
    LoadSprite(mImage, mServer.Base() + "/x/%2E%2E", StretchType::None);
    // The second address is refused for its name. These frames give a request sent by mistake the
    // chance to reach the server, where the count must stay at 1 for gone.png.
    for (int i = 0; i < 5; ++i) mHost->Step(1.f / 60.f);
    EXPECT_EQ(mImage->Sprite, "old.png");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "404"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "图片文件名无效"));
    EXPECT_EQ(mServer.Seen().size(), 1u);
    EXPECT_TRUE(FilesUnderRoot().empty());
}

// A picture tried on and left while it downloads must not cover the one asked for after it.
TEST_F(LoadSpriteTest, AnEarlierLoadThatFinishesLaterDoesNotCoverTheLatest)
{
    const std::string slow = PngBytes(40, 30), fast = PngBytes(20, 10);
    // Set by the test thread and read by the server thread, hence atomic. The handler gives up
    // waiting after about ten seconds.
    std::atomic<bool> release{false};
    mServer.SetHandler([&](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/slow.png") {
            for (int i = 0; i < 10000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            res.set_content(slow, "image/png");
        } else
            res.set_content(fast, "image/png");
    });
    LoadSprite(mImage, mServer.Base() + "/slow.png", StretchType::None);
    LoadSprite(mImage, mServer.Base() + "/fast.png", StretchType::None);
    // The fast picture must be on the element before the slow one is released; otherwise the order
    // of arrival would be left to chance.
    ASSERT_TRUE(StepUntil([&] { return mImage->Sprite == "@picture/fast.png"; }));
    release = true;
    // The slow picture arrives and is kept, but stays off the element.
    Image* probe = Node::Create("Probe", mImage->GetNode())->AddComponent<Image>();
    // The probe refers to the slow picture by its key and has no native size until that picture is
    // available. This gives the test something to wait for, since the element under test is not
    // supposed to change.
    probe->Sprite = "@picture/slow.png";
    ASSERT_TRUE(StepUntil([&] { return probe->NativeSize().x > 0; }));
    EXPECT_EQ(mImage->Sprite, "@picture/fast.png");
}

} // namespace
} // namespace rp::test
