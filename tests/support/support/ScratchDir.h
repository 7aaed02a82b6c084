#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rp::test {

// A fresh folder under the test temp dir, removed with the object. Names carry the process id and
// a counter, so tests running side by side and two folders in one test never share one.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name = "rp-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::string& rel) const { return mPath / rel; }

    // Writes a file below the folder, making its folders, and gives its path.
    std::filesystem::path Write(const std::string& rel, const std::string& text) const;
    std::filesystem::path Write(const std::string& rel, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path mPath;
};

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
// Replaces the file, making its folders.
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

} // namespace rp::test
