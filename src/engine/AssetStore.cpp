/*
 * Turns relative asset paths into file contents, with Resolve as the gate that each read passes.
 * The synchronous reads do their work at once; the async ones queue a closure around the same
 * functions, and Pump runs those closures in order on a later frame.
 */
#include "engine/AssetStore.h"

#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace rp {

namespace fs = std::filesystem;

AssetStore::AssetStore(fs::path dataDir) : mDataDir(std::move(dataDir)) {}

void AssetStore::SetDataDir(fs::path dataDir)
{
    mDataDir = std::move(dataDir);
}

// A path that passes is returned even when no such file exists, so callers must check for the file
// themselves.
tl::expected<fs::path, std::string> AssetStore::Resolve(std::string_view relPath) const
{
    auto refuse = [&](const char* why) {
        return tl::unexpected("asset path '" + std::string(relPath) + "' refused: " + why);
    };
    if (mDataDir.empty()) return refuse("no data folder is set");
    if (relPath.empty()) return refuse("the path is empty");
    // System calls end a path at the first NUL, so the file opened would not be the one named.
    if (relPath.find('\0') != std::string_view::npos) return refuse("the path holds a NUL character");
    fs::path rel(relPath);
    // Joining a rooted path with `/` can discard the data folder. On Windows "C:x" has a root name
    // without being absolute, hence the separate tests.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse("the path is absolute");
    // Compares whole parts: "a..b" passes, while "a/../b" is refused although it would stay
    // inside.
    for (const auto& part : rel)
        if (part == "..") return refuse("the path leaves the data folder");
    fs::path full = mDataDir / rel.lexically_normal();
    // A link inside the folder must not lead out of it either.
    std::error_code ec;
    if (fs::exists(full, ec)) {
        fs::path realFile = fs::canonical(full, ec);
        if (ec) return refuse("the path cannot be resolved");
        fs::path realRoot = fs::canonical(mDataDir, ec);
        if (ec) return refuse("the data folder cannot be resolved");
        // The root must be a full prefix, part by part, so a root of /data does not accept a file
        // in /data2.
        auto [rootEnd, _] = std::mismatch(realRoot.begin(), realRoot.end(), realFile.begin(), realFile.end());
        if (rootEnd != realRoot.end()) return refuse("the path leads outside the data folder");
    }
    return full;
}

bool AssetStore::Exists(std::string_view relPath) const
{
    auto full = Resolve(relPath);
    std::error_code ec;
    return full && fs::is_regular_file(*full, ec);
}

// A refused path is logged, while a missing file just gives nullopt. An empty file gives an empty
// vector.
std::optional<std::vector<uint8_t>> AssetStore::ReadBytes(std::string_view relPath) const
{
    auto full = Resolve(relPath);
    if (!full) {
        Log::Error(full.error());
        return std::nullopt;
    }
    std::error_code ec;
    if (!fs::is_regular_file(*full, ec)) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> AssetStore::ReadText(std::string_view relPath) const
{
    auto bytes = ReadBytes(relPath);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

tl::expected<Template, std::string> AssetStore::LoadTemplate(std::string_view relPath) const
{
    auto full = Resolve(relPath);
    // Resolved here first so that the caller gets the reason for a refusal, which ReadText would
    // reduce to nullopt.
    if (!full) return tl::unexpected(full.error());
    auto text = ReadText(relPath);
    if (!text) return tl::unexpected(std::string(relPath) + ": the file does not exist or cannot be read");
    return Template::Load(*text, std::string(relPath));
}

void AssetStore::Queue(std::function<void()> run)
{
    mPending.push_back({mFrame, std::move(run)});
}

AsyncOp<std::optional<std::vector<uint8_t>>> AssetStore::ReadBytesAsync(std::string_view relPath)
{
    AsyncOp<std::optional<std::vector<uint8_t>>> op;
    // The path is copied because the caller's view may be gone when Pump runs this; the copied op
    // shares its state with the one returned.
    Queue([this, op, path = std::string(relPath)]() mutable { op.Complete(ReadBytes(path)); });
    return op;
}

AsyncOp<std::optional<std::string>> AssetStore::ReadTextAsync(std::string_view relPath)
{
    AsyncOp<std::optional<std::string>> op;
    Queue([this, op, path = std::string(relPath)]() mutable { op.Complete(ReadText(path)); });
    return op;
}

AsyncOp<tl::expected<Template, std::string>> AssetStore::LoadTemplateAsync(std::string_view relPath)
{
    AsyncOp<tl::expected<Template, std::string>> op;
    Queue([this, op, path = std::string(relPath)]() mutable { op.Complete(LoadTemplate(path)); });
    return op;
}

void AssetStore::Pump(uint64_t frame)
{
    mFrame = frame;
    // Reads queued while these run (from their callbacks) wait for the next frame.
    while (!mPending.empty() && mPending.front().QueuedFrame < frame) {
        // Taken off the queue before it runs, since its callback may queue more reads; one that
        // throws is not tried again.
        auto run = std::move(mPending.front().Run);
        mPending.pop_front();
        try {
            run();
        } catch (const std::exception& e) {
            // A completion callback's fault; the other reads still complete.
            Log::Error(std::string("asset read callback threw: ") + e.what());
        }
    }
}

} // namespace rp
