#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "engine/AsyncOp.h"
#include "engine/Template.h"

namespace rp {

// Read-only access to the data folder. Paths are relative with '/' separators; an empty path,
// an absolute one, one with a ".." part, or one that leads outside the folder through a link is
// refused (logged, read as missing). The async reads complete on a later frame: the World calls
// Pump() once per frame and the reads queued before that frame are done there, on the frame loop.
class AssetStore {
public:
    explicit AssetStore(std::filesystem::path dataDir = {});

    const std::filesystem::path& DataDir() const { return mDataDir; }
    void SetDataDir(std::filesystem::path dataDir);

    // The full path of a file inside the folder, or why the path is refused.
    [[nodiscard]] tl::expected<std::filesystem::path, std::string> Resolve(std::string_view relPath) const;
    bool Exists(std::string_view relPath) const;

    std::optional<std::vector<uint8_t>> ReadBytes(std::string_view relPath) const;
    std::optional<std::string> ReadText(std::string_view relPath) const;
    [[nodiscard]] tl::expected<Template, std::string> LoadTemplate(std::string_view relPath) const;

    AsyncOp<std::optional<std::vector<uint8_t>>> ReadBytesAsync(std::string_view relPath);
    AsyncOp<std::optional<std::string>> ReadTextAsync(std::string_view relPath);
    AsyncOp<tl::expected<Template, std::string>> LoadTemplateAsync(std::string_view relPath);

    // Completes the reads queued before frame `frame`.
    void Pump(uint64_t frame);
    size_t PendingCount() const { return mPending.size(); }

private:
    struct Pending {
        uint64_t QueuedFrame;
        std::function<void()> Run;
    };
    void Queue(std::function<void()> run);

    std::filesystem::path mDataDir;
    std::deque<Pending> mPending;
    uint64_t mFrame = 0;
};

} // namespace rp
