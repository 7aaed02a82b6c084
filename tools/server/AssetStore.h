#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rp::server {

// Files handed out to the app. The app caches by file name and never checks a cached file again,
// so every stored name carries a hash of its content (and of its owner, for uploads).
class AssetStore {
public:
    AssetStore(std::string root, std::string baseUrl) : mRoot(std::move(root)), mBaseUrl(std::move(baseUrl)) {}

    // Stores the bytes under folder ("thumb", "audio", "score") and returns the path relative to the root.
    std::string Put(const std::string& folder, std::string_view bytes, const std::string& extension,
                    std::string_view salt = {}, const std::string& prefix = {});
    // Removes a stored file by its relative path; paths outside the root are ignored.
    void Remove(const std::string& relative);
    // The address of a relative path, empty for an empty path.
    std::string Url(const std::string& relative) const;

    const std::string& Root() const { return mRoot; }
    void SetBaseUrl(std::string baseUrl) { mBaseUrl = std::move(baseUrl); }

private:
    std::string mRoot;
    std::string mBaseUrl;
};

} // namespace rp::server
