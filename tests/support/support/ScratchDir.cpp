/*
 * Gives each test its own folder on disk and the whole-file reads and writes that go with it. The
 * byte versions pass through the string ones, which open files in binary mode so contents stay
 * unchanged.
 */
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace rp::test {

ScratchDir::ScratchDir(const std::string& name)
{
    static std::atomic<int> counter{0};
    mPath = std::filesystem::path(::testing::TempDir()) /
            (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // Process ids get reused, so a folder left by an earlier run could have this name.
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
}

ScratchDir::~ScratchDir()
{
    // The error_code form reports a failed removal without throwing, as a destructor must not
    // throw.
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

std::filesystem::path ScratchDir::Write(const std::string& rel, const std::string& text) const
{
    const auto file = mPath / rel;
    WriteFile(file, text);
    return file;
}

std::filesystem::path ScratchDir::Write(const std::string& rel, const std::vector<uint8_t>& bytes) const
{
    return Write(rel, std::string(bytes.begin(), bytes.end()));
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A stream that did not open yields no characters, hence the empty result.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file)
{
    const std::string text = ReadFile(file);
    return {text.begin(), text.end()};
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    // A bare file name has an empty parent, so there is no folder to make.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    WriteFile(file, std::string(bytes.begin(), bytes.end()));
}

} // namespace rp::test
