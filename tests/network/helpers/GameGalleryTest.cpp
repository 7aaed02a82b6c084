/*
 * Picks a picture through GameGallery and checks the size and contents of the sprite handed back.
 * The pickers are imitated: a shell script takes the place of zenity, and FakePortal answers on
 * the session bus. PickWith starts a pick and steps the host until the callback delivers a sprite
 * or the frames run out, so an empty result stands for a cancelled or failed pick. The portal is
 * off by default, and the one test that needs it turns it on.
 */
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/render/SpriteLibrary.h"
#include "network/helpers/GameGallery.h"
#include "support/ScratchDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sdbus-c++/sdbus-c++.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace rp::test {
namespace {

namespace fs = std::filesystem;

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHost = std::make_unique<HeadlessHost>();
        mGallery = Node::Create("GameGallery")->AddComponent<GameGallery>();
        mGallery->UsePortal = false;
    }
    void TearDown() override { mHost.reset(); }
    fs::path Png(int w, int h)
    {
        // The name holds a space, as in "pic 600x900.png", so paths with spaces are covered too.
        const fs::path p = mDir / ("pic " + std::to_string(w) + "x" + std::to_string(h) + ".png");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 30));
        IMG_SavePNG(s, p.c_str());
        SDL_FreeSurface(s);
        return p;
    }
    // A stand-in for zenity: notes its arguments, prints `output` and exits with `code`.
    std::string FakeZenity(const std::string& output, int code)
    {
        const fs::path script = mDir / "zenity";
        // The stream is a temporary and closes at the end of the statement, so the script is
        // complete and no longer open for writing when it is run. Each argument goes on its own
        // line in args.txt, which lets the test compare them in order.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << (mDir / "args.txt").string()
                              << "'; done\nprintf '%s\\n' '" << output << "'\nexit " << code << "\n";
        // The script is started as a program and needs the execute permission.
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) mHost->Step(1.f / 60.f);
    }
    // Returns nothing if no sprite arrives in time. The picker is a separate process that needs
    // real time, hence the sleep: 500 frames allow at least one second.
    std::optional<CachedSprite> PickWith(const std::string& program, int frames = 500)
    {
        mGallery->ZenityProgram = program;
        std::optional<CachedSprite> got;
        mGallery->GetImage([&](CachedSprite s) { got = s; });
        for (int i = 0; i < frames && !got; ++i) {
            Steps(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got;
    }

    ScratchDir mScratch{"rp-gallery"};
    const fs::path mDir = mScratch.Path();
    std::unique_ptr<HeadlessHost> mHost;
    GameGallery* mGallery = nullptr;
};

TEST_F(GalleryTest, ZenityPickIsScaledToTheLongerSide)
{
    EXPECT_EQ(GameGallery::Instance(), mGallery);
    const fs::path png = Png(1024, 256);
    auto sprite = PickWith(FakeZenity(png.string(), 0));
    ASSERT_TRUE(sprite);
    // The longer side is brought down to 512 and the other follows: 1024x256 is halved to 512x128.
    EXPECT_EQ(sprite->Size, (Vector2{512, 128}));
    const SpriteImage* image = SpriteLibrary::Shared().Get(mHost->GetWorld().Assets(), sprite->Sprite);
    ASSERT_NE(image, nullptr);
    // The stored pixels must be scaled as well, not just the reported size.
    EXPECT_EQ(image->Width, 512);
    std::ifstream args(mDir / "args.txt");
    std::string all((std::istreambuf_iterator<char>(args)), {});
    EXPECT_NE(all.find("--file-selection\n--title=Select a PNG image\n"), std::string::npos) << all;
}

TEST_F(GalleryTest, SmallPicturesKeepTheirSize)
{
    auto sprite = PickWith(FakeZenity(Png(40, 30).string(), 0));
    ASSERT_TRUE(sprite);
    // Both sides are below 512, so the picture is not enlarged.
    EXPECT_EQ(sprite->Size, (Vector2{40, 30}));
}

TEST_F(GalleryTest, CancelUnreadableFileOrNoPickerGiveNothing)
{
    std::ofstream(mDir / "broken.png") << "not a png";
    Log::Capture log;
    // An exit code of 1 with no output is how zenity reports a cancelled dialog.
    EXPECT_FALSE(PickWith(FakeZenity("", 1), 100));
    // Here the picker succeeds and names an existing file, so the failure comes from decoding it.
    EXPECT_FALSE(PickWith(FakeZenity((mDir / "broken.png").string(), 0), 100));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.png cannot be read"));
    // Five frames are enough, as there is no process to wait for.
    EXPECT_FALSE(PickWith("rp-no-such-picker", 5));
    EXPECT_TRUE(log.Contains("no gallery picker"));
}

// The desktop portal played by the test on the session bus.
class FakePortal {
public:
    explicit FakePortal(std::string uri) : mUri(std::move(uri))
    {
        mConnection = sdbus::createSessionBusConnection("org.freedesktop.portal.Desktop");
        mObject = sdbus::createObject(*mConnection, "/org/freedesktop/portal/desktop");
        mObject->registerMethod("OpenFile")
            .onInterface("org.freedesktop.portal.FileChooser")
            .implementedAs([this](sdbus::Result<sdbus::ObjectPath>&& result, std::string, std::string title,
                                  std::map<std::string, sdbus::Variant> options) {
                Title = title;
                // The request path is built from the caller's bus name without its colon and with
                // dots turned into underscores, so ":1.42" becomes "1_42". The caller can work out
                // the same path from its own name and token and listen there.
                std::string sender = mObject->getCurrentlyProcessedMessage()->getSender().substr(1);
                for (char& c : sender)
                    if (c == '.') c = '_';
                const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
                                         options.at("handle_token").get<std::string>();
                // The path is returned before the signal is sent, so the caller has its reply
                // first.
                result.returnResults(sdbus::ObjectPath(path));
                auto request = sdbus::createObject(*mConnection, path);
                request->registerSignal("Response")
                    .onInterface("org.freedesktop.portal.Request")
                    .withParameters<uint32_t, std::map<std::string, sdbus::Variant>>();
                request->finishRegistration();
                // Code 0 means a file was chosen and 1 that the user cancelled, which an empty uri
                // stands for.
                request->emitSignal("Response")
                    .onInterface("org.freedesktop.portal.Request")
                    .withArguments(uint32_t(mUri.empty() ? 1 : 0),
                                   std::map<std::string, sdbus::Variant>{
                                       {"uris", sdbus::Variant(std::vector<std::string>{mUri})}});
                // Kept for the portal's lifetime, because destroying the object would remove it
                // from the bus.
                mRequests.push_back(std::move(request));
            });
        mObject->finishRegistration();
        // Calls are handled on the connection's own thread while the test thread steps the host.
        mConnection->enterEventLoopAsync();
    }
    // Stops that thread before the members its handler uses are destroyed.
    ~FakePortal() { mConnection->leaveEventLoop(); }
    std::string Title;

private:
    std::string mUri;
    // Declared before the objects so that it is destroyed after them, as they are registered on
    // this connection.
    std::unique_ptr<sdbus::IConnection> mConnection;
    std::unique_ptr<sdbus::IObject> mObject;
    std::vector<std::unique_ptr<sdbus::IObject>> mRequests;
};

TEST_F(GalleryTest, PortalPickArrivesThroughTheRequestSignal)
{
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
    const fs::path png = Png(600, 900);
    std::string uri = "file://" + png.string();
    // A file URI cannot hold a plain space. The gallery has to turn %20 back into one to open the
    // file.
    uri.replace(uri.find(' '), 1, "%20");
    FakePortal portal(uri);
    mGallery->UsePortal = true;
    // The named zenity program does not exist, so a sprite can only have come through the portal.
    auto sprite = PickWith("rp-no-such-picker");
    ASSERT_TRUE(sprite);
    // The height is the longer side here: 900 becomes 512, and 600 * 512 / 900 = 341.3 becomes
    // 341.
    EXPECT_EQ(sprite->Size, (Vector2{341, 512}));
    EXPECT_EQ(portal.Title, "Select a PNG image");
}

} // namespace
} // namespace rp::test
