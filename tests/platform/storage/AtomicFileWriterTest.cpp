/*
 * Checks how AtomicFileWriter names its temporary files and how it sweeps up old ones. The sweep
 * deletes files by name and age, so most of the cases here are files it must leave alone: near
 * misses in the name, fresh files, links and files in subfolders. The helpers set file ages
 * directly, so no test has to wait.
 */
#include "StorageFixture.h"

#include "platform/storage/AtomicFileWriter.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

namespace rp::test {
namespace {

using namespace std::chrono_literals;

void Age(const std::filesystem::path& file, std::chrono::seconds age)
{
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
}

// Ages the link itself, not what it points at.
void AgeLink(const std::filesystem::path& link, std::chrono::seconds age)
{
    const timespec old{std::time(nullptr) - static_cast<std::time_t>(age.count()), 0};
    // utimensat takes the access time first and the modification time second; both get the same
    // old value.
    const timespec times[2]{old, old};
    ASSERT_EQ(::utimensat(AT_FDCWD, link.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Subfolders
// appear by name but are not entered.
std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFileWriterTest, TheNamesOfItsOwnTemporaryFilesAreRecognised)
{
    ScratchFolder folder("writer-names");
    // The writer stays alive while the folder is listed. The one file found then is its temporary
    // file, as 12.mp3 itself does not exist before a commit.
    auto writer = AtomicFileWriter::Create(folder / "12.mp3");
    ASSERT_TRUE(writer);
    const auto names = Names(folder.Path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(AtomicFileWriter::IsTemporaryName(names[0])) << names[0];
}

TEST(AtomicFileWriterTest, OnlyTheExactTemporaryPatternCounts)
{
    struct Case {
        const char* Name;
        bool Temporary;
    };
    // The accepted form is a dot, a target name, .tmp- and exactly six letters or digits. The
    // target name may itself begin with a dot, as the second case shows.
    const Case cases[] = {
        {".12.mp3.tmp-aB3xZ9", true},
        {"..song.json.download.tmp-000000", true}, // a staged download's own temporary file
        {"12.mp3.tmp-aB3xZ9", false},              // not hidden
        {".tmp-aB3xZ9", false},                    // no target name
        {".12.mp3.tmp-aB3xZ", false},              // five random letters
        {".12.mp3.tmp-aB3xZ99", false},            // seven
        {".12.mp3.tmp-aB3-Z9", false},
        {".12.mp3.tmp_aB3xZ9", false},
        {".12.mp3.download", false},
        {".hidden", false},
        {"preferences.json", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AtomicFileWriter::IsTemporaryName(c.Name), c.Temporary) << c.Name;
}

TEST(AtomicFileWriterTest, StaleTemporaryFilesGoAndEverythingElseStays)
{
    ScratchFolder folder("writer-sweep");
    ScratchFolder outside("writer-sweep-outside");
    folder.Write(".12.mp3.tmp-Stale1", "half a song");
    folder.Write(".5.json.tmp-Stale2", "half a score");
    folder.Write(".7.jpg.tmp-Fresh1", "being written");
    folder.Write("12.mp3", "a whole song");
    folder.Write("12.mp3.tmp-NotHid", "not ours");
    folder.Write(".hidden", "not ours");
    folder.Write("sub/.3.jpg.tmp-Below1", "below the folder");
    const auto target = outside.Write("precious", "kept");
    // The link has a matching name and is aged below, yet it must stay, and so must the file it
    // points at in the other folder.
    std::filesystem::create_symlink(target, folder / ".x.tmp-Link01");
    // These are an hour old against a limit of 600 seconds, so age spares none of them: those that
    // stay do so for their name or their place.
    for (const char* name : {".12.mp3.tmp-Stale1", ".5.json.tmp-Stale2", "12.mp3", "12.mp3.tmp-NotHid", ".hidden",
                             "sub/.3.jpg.tmp-Below1"})
        Age(folder / name, 3600s);
    Age(folder / ".7.jpg.tmp-Fresh1", 60s);
    AgeLink(folder / ".x.tmp-Link01", 3600s);

    const auto sweep = AtomicFileWriter::RemoveStaleTemporaries(folder.Path(), 600s);

    // Stale1 and Stale2 are the two. Fresh1 matches the pattern too but is 60 seconds old, so it
    // may still be in use by a writer.
    EXPECT_EQ(sweep.Removed, 2u);
    EXPECT_TRUE(sweep.Errors.empty());
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{".7.jpg.tmp-Fresh1", ".hidden", ".x.tmp-Link01", "12.mp3",
                                                              "12.mp3.tmp-NotHid", "sub"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "sub/.3.jpg.tmp-Below1"));
    EXPECT_EQ(ReadFile(target), "kept");
}

// A folder that was never made gives an empty result, so a caller can sweep before anything has
// been stored.
TEST(AtomicFileWriterTest, AMissingFolderIsNoError)
{
    ScratchFolder folder("writer-sweep-missing");
    const auto sweep = AtomicFileWriter::RemoveStaleTemporaries(folder / "never-made", 0s);
    EXPECT_EQ(sweep.Removed, 0u);
    EXPECT_TRUE(sweep.Errors.empty());
}

} // namespace
} // namespace rp::test
