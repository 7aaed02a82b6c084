/*
 * Writes assets under names made from a SHA-256 of salt and content, so equal input maps to the
 * same relative path and changed content gets a new one. Put returns that path, which Url and
 * Remove take back.
 */
#include "server/AssetStore.h"

#include "server/Crypto.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace rp::server {

std::string AssetStore::Put(const std::string& folder, std::string_view bytes, const std::string& extension,
                            std::string_view salt, const std::string& prefix)
{
    std::string hashInput(salt);
    hashInput += '\n';
    hashInput.append(bytes);
    std::string name = prefix + Sha256Hex(hashInput).substr(0, 32) + extension;
    std::string relative = folder + "/" + name;
    fs::path target = fs::path(mRoot) / folder / name;
    // The name stands for the content, so an existing file is reused without writing.
    if (fs::exists(target)) return relative;
    fs::create_directories(target.parent_path());
    fs::path temp = target;
    temp += ".tmp" + RandomHex(4);
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw std::runtime_error("cannot write asset " + relative);
        }
    }
    // The bytes go to a randomly named neighbour first, so the final name never shows a file still
    // being written.
    fs::rename(temp, target);
    return relative;
}

void AssetStore::Remove(const std::string& relative)
{
    if (relative.empty() || relative.find("..") != std::string::npos || relative.front() == '/') return;
    std::error_code ec;
    fs::remove(fs::path(mRoot) / relative, ec);
}

std::string AssetStore::Url(const std::string& relative) const
{
    if (relative.empty()) return {};
    return mBaseUrl + relative;
}

} // namespace rp::server
