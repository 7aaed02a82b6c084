/*
 * Lets the user pick a picture file through the desktop and hands back either its path or a sprite
 * made from it. A request opens a picker, trying the desktop portal and then a zenity child
 * process, and moves it into a routine that polls it once a frame, so the game keeps running while
 * the dialog is open. The first poll that returns a value ends the wait, and an empty path means
 * no callback. For a sprite, the file is decoded, scaled down if needed, encoded as PNG and
 * registered with the sprite library.
 */
#include "network/helpers/GameGallery.h"

#include "engine/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "network/cache/CacheFiles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sdbus-c++/sdbus-c++.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace rp {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

// No event loop runs for this connection: the portal's signal is handled when Poll processes the
// queue, so OnResponse runs on the polling thread. The signal handler holds `this`, so the object
// must stay at one address while a request is open.
class PortalPicker final : public IFilePicker {
public:
    bool Open(const std::string& title, const std::string& mimeType) override
    {
        static std::atomic<unsigned> counter{0};
        try {
            mConnection = sdbus::createSessionBusConnection();
            // The portal builds the request path from the caller's bus name, without the colon and
            // with dots turned into underscores. For ":1.42" in process 900, the first request
            // listens at ".../request/1_42/rhythmpad900_0".
            std::string sender = mConnection->getUniqueName().substr(1);
            for (char& c : sender)
                if (c == '.') c = '_';
            const std::string token = "rhythmpad" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
            // Listening on the handle the portal will use before asking, so the answer cannot be missed.
            mRequest = sdbus::createProxy(*mConnection, kPortal,
                                          std::string(kPortalPath) + "/request/" + sender + "/" + token);
            mRequest->uponSignal("Response")
                .onInterface("org.freedesktop.portal.Request")
                .call([this](uint32_t response, const std::map<std::string, sdbus::Variant>& results) {
                    OnResponse(response, results);
                });
            mRequest->finishRegistration();
            using Filter = sdbus::Struct<std::string, std::vector<sdbus::Struct<uint32_t, std::string>>>;
            // The 1 marks the text beside it as a MIME type; a 0 would mark a glob pattern.
            std::vector<Filter> filters{Filter{std::string(mimeType == "image/png" ? "PNG image" : "Image"),
                                               std::vector<sdbus::Struct<uint32_t, std::string>>{{1u, mimeType}}}};
            std::map<std::string, sdbus::Variant> options{{"handle_token", sdbus::Variant(token)},
                                                          {"modal", sdbus::Variant(true)},
                                                          {"filters", sdbus::Variant(filters)}};
            auto chooser = sdbus::createProxy(*mConnection, kPortal, kPortalPath);
            sdbus::ObjectPath handle;
            chooser->callMethod("OpenFile")
                .onInterface("org.freedesktop.portal.FileChooser")
                .withArguments(std::string(), title, options)
                .storeResultsTo(handle);
            return true;
        } catch (const sdbus::Error& e) {
            Log::Info("file chooser portal not available: " + e.getMessage());
            // The proxy works on the connection, so it has to go first. The declaration order of
            // the members gives the destructor the same sequence.
            mRequest.reset();
            mConnection.reset();
            return false;
        }
    }

    std::optional<std::string> Poll() override
    {
        try {
            // Handles only what has already arrived and stops at an empty queue or an answer, so a
            // frame does not wait for the user.
            while (!mResult && mConnection && mConnection->processPendingRequest()) {}
        } catch (const sdbus::Error& e) {
            Log::Error("file chooser portal: " + e.getMessage());
            // A bus failure counts as a cancel; returning nothing would keep the routine polling.
            return std::string();
        }
        return mResult;
    }

private:
    void OnResponse(uint32_t response, const std::map<std::string, sdbus::Variant>& results)
    {
        // Set before the checks, so each early return reads as a cancel instead of leaving the
        // routine waiting. Response 0 is the portal's code for a confirmed choice.
        mResult = std::string();
        if (response != 0) return;
        auto it = results.find("uris");
        if (it == results.end()) return;
        const auto uris = it->second.get<std::vector<std::string>>();
        if (!uris.empty() && uris[0].rfind("file://", 0) == 0) mResult = CacheFiles::PercentDecode(uris[0].substr(7));
    }

    std::unique_ptr<sdbus::IConnection> mConnection;
    std::unique_ptr<sdbus::IProxy> mRequest;
    std::optional<std::string> mResult;
};

// Returns a path that can be executed, or an empty string. A name with a slash is tested as it
// stands; otherwise the PATH entries are tried in order. In "/usr/bin::/bin" the entry between the
// colons is skipped by `end > start`, and the last entry ends at the string's size, after which
// `start` lies past it and the loop stops.
std::string FindProgram(const std::string& program)
{
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Runs the dialog as a child process that prints the chosen path to its standard output, which is
// a pipe read by Poll. The object owns both the child and the read end of the pipe.
class ZenityPicker final : public IFilePicker {
public:
    explicit ZenityPicker(std::string program) : mProgram(std::move(program)) {}
    ~ZenityPicker() override
    {
        // The check on mPid is essential: kill with -1 would signal every process the user may
        // signal. Waiting after the signal reaps the child, so no zombie is left.
        if (mPid > 0) {
            ::kill(mPid, SIGTERM);
            ::waitpid(mPid, nullptr, 0);
        }
        if (mOut >= 0) ::close(mOut);
    }

    bool Open(const std::string& title, const std::string& mimeType) override
    {
        const std::string exe = FindProgram(mProgram);
        const std::string filter = mimeType == "image/png" ? "--file-filter=PNG image | *.png"
                                                           : "--file-filter=Image | *.png *.jpg *.jpeg *.webp";
        if (exe.empty()) return false;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both pipe ends close on exec, but the copy made as descriptor 1 does not, so the child
        // keeps just its standard output.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        std::vector<std::string> args{exe, "--file-selection", "--title=" + title, filter};
        // argv points into the strings of `args`, so `args` must not change from here until the
        // spawn.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&mPid, exe.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            // The pid is unspecified after a failed spawn, and the destructor must not act on it.
            mPid = -1;
            Log::Error("cannot start " + exe);
            return false;
        }
        // With O_NONBLOCK set, a read on an empty pipe returns at once instead of stalling the
        // frame.
        mOut = fds[0];
        ::fcntl(mOut, F_SETFL, O_NONBLOCK);
        return true;
    }

    std::optional<std::string> Poll() override
    {
        char buf[4096];
        // Reading comes before the exit check so that a full pipe cannot block the child. The
        // second read below, after the child has ended, collects what it wrote in between.
        ssize_t n;
        while (mOut >= 0 && (n = ::read(mOut, buf, sizeof buf)) > 0) mText.append(buf, size_t(n));
        int status = 0;
        const pid_t done = ::waitpid(mPid, &status, WNOHANG);
        if (done == 0) return std::nullopt;
        // The child is reaped, so its pid may be reused and the destructor must leave it alone.
        // Callers stop polling at the first value, since waitpid would take -1 as any child.
        mPid = -1;
        while (mOut >= 0 && (n = ::read(mOut, buf, sizeof buf)) > 0) mText.append(buf, size_t(n));
        // zenity exits with a nonzero code on cancel; a crash or a failed wait is treated the same
        // way.
        if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string();
        while (!mText.empty() && (mText.back() == '\n' || mText.back() == '\r')) mText.pop_back();
        return mText;
    }

private:
    std::string mProgram;
    pid_t mPid = -1;
    int mOut = -1;
    // Kept between polls, as the path may arrive in pieces.
    std::string mText;
};

} // namespace

std::unique_ptr<IFilePicker> MakePortalPicker()
{
    return std::make_unique<PortalPicker>();
}
std::unique_ptr<IFilePicker> MakeZenityPicker(const std::string& program)
{
    return std::make_unique<ZenityPicker>(program);
}

void GameGallery::Awake()
{
    sInstance = this;
}

void GameGallery::OnDestroy()
{
    // A newer gallery may have taken over sInstance; destroying the older one must not clear it.
    if (sInstance == this) sInstance = nullptr;
}

std::unique_ptr<IFilePicker> GameGallery::OpenPicker(const std::string& title, const std::string& mimeType)
{
    std::unique_ptr<IFilePicker> picker;
    // A factory replaces the desktop pickers entirely: if it yields nothing or its picker does not
    // open, there is no fallback to the portal or zenity.
    if (PickerFactory) {
        picker = PickerFactory();
        if (picker && !picker->Open(title, mimeType)) picker.reset();
        return picker;
    }
    if (UsePortal) {
        picker = MakePortalPicker();
        if (!picker->Open(title, mimeType)) picker.reset();
    }
    if (!picker && !ZenityProgram.empty()) {
        picker = MakeZenityPicker(ZenityProgram);
        if (!picker->Open(title, mimeType)) picker.reset();
    }
    if (!picker) Log::Info("no gallery picker on this desktop");
    return picker;
}

bool GameGallery::GetImage(BaseAction<CachedSprite> getAction)
{
    auto picker = OpenPicker("Select a PNG image", "image/png");
    if (!picker) return false;
    // The picker and the callback are moved into the routine's parameters, which live as long as
    // the routine does. The true returned here means a dialog is open, not that a file was chosen.
    StartRoutine(Pick(std::move(picker), std::move(getAction)));
    return true;
}

bool GameGallery::GetImageFile(BaseAction<std::string> onPath)
{
    auto picker = OpenPicker("", "image/*");
    if (!picker) return false;
    StartRoutine(PickPath(std::move(picker), std::move(onPath)));
    return true;
}

Routine GameGallery::PickPath(std::unique_ptr<IFilePicker> picker, BaseAction<std::string> onPath)
{
    std::optional<std::string> path;
    while (!(path = picker->Poll())) co_await NextFrame{};
    // Releases the dialog's connection or process before the callback runs.
    picker.reset();
    if (!path->empty() && onPath) onPath(*path);
}

Routine GameGallery::Pick(std::unique_ptr<IFilePicker> picker, BaseAction<CachedSprite> getAction)
{
    std::optional<std::string> path;
    while (!(path = picker->Poll())) co_await NextFrame{};
    picker.reset();
    if (path->empty()) co_return;
    if (auto sprite = LoadPicture(*path, MaxSize); sprite && getAction) getAction(*sprite);
}

std::optional<CachedSprite> GameGallery::LoadPicture(const std::string& path, int maxSize)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Error("gallery picture " + path + " cannot be read: " + IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!image) return std::nullopt;
    // With maxSize 512, 2048x1024 gives k = 0.25 and becomes 512x256. A 4000x3 strip would round
    // to a height of 0, so each side is held to at least 1. Smaller pictures are not enlarged, and
    // a maxSize of 0 or less turns scaling off.
    const int longer = std::max(image->w, image->h);
    if (longer > maxSize && maxSize > 0) {
        const double k = double(maxSize) / longer;
        SDL_Surface* scaled =
            SDL_CreateRGBSurfaceWithFormat(0, std::max(1, int(image->w * k + 0.5)),
                                           std::max(1, int(image->h * k + 0.5)), 32, SDL_PIXELFORMAT_ARGB8888);
        // Copies the alpha values as they are; blending would mix the picture with the blank
        // target.
        SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(image, nullptr, scaled, nullptr);
        SDL_FreeSurface(image);
        image = scaled;
    }
    // The sprite library takes encoded pictures: store it as PNG in memory.
    std::vector<uint8_t> png(size_t(image->w) * image->h * 5 + 65536);
    // The memory stream cannot grow, so the buffer is sized up front: 5 bytes for each 4-byte
    // pixel plus 64 KiB, which is 1376256 bytes for 512x512.
    SDL_RWops* rw = SDL_RWFromMem(png.data(), int(png.size()));
    const bool saved = IMG_SavePNG_RW(image, rw, 0) == 0;
    // The stream position is the encoded length. It must be read before the close, which is why
    // the save call is told not to free the stream.
    png.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    const Vector2 size{float(image->w), float(image->h)};
    SDL_FreeSurface(image);
    static int counter = 0;
    // Each encoded picture takes a new number, so picking the same file twice gives two names. The
    // library gets "gallery/1", while the caller gets "@gallery/1".
    const std::string name = "gallery/" + std::to_string(++counter);
    if (!saved || !SpriteLibrary::Shared().Register(name, std::move(png))) return std::nullopt;
    return CachedSprite{"@" + name, size};
}

} // namespace rp
