// Files committed on the worker's thread: each result comes back to the caller, in order, and
// nothing given to the worker is lost when it is destroyed.

#include "StorageFixture.h"

#include "platform/storage/CommitWorker.h"

#include <chrono>
#include <thread>

namespace rp::test {
namespace {

// Returns a writer that holds the text but is not committed, so the target is untouched until the
// worker takes over. The writer is moved out of the result that Create returned, passing the
// temporary file on to the caller.
AtomicFileWriter Written(const std::filesystem::path& target, const std::string& text)
{
    auto file = AtomicFileWriter::Create(target);
    EXPECT_TRUE(file) << file.error();
    EXPECT_TRUE(file->Append(text));
    return std::move(*file);
}

// Polls until enough results have come, since one Collect may return none or just some of them.
// After 20 seconds it gives up and returns a short list, so a stuck worker fails the caller's size
// check instead of hanging the run.
std::vector<std::pair<CommitWorker::Ticket, CommitWorker::Result>> CollectAll(CommitWorker& worker, size_t count)
{
    std::vector<std::pair<CommitWorker::Ticket, CommitWorker::Result>> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (all.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (auto& r : worker.Collect()) all.push_back(std::move(r));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return all;
}

TEST(CommitWorkerTest, EveryFileIsPutInPlaceAndItsResultComesBackInOrder)
{
    ScratchFolder dir("rp-commit");
    // b.bin exists beforehand, so the test covers replacing a file as well as making a new one.
    dir.Write("b.bin", "old b");
    CommitWorker worker;
    std::vector<CommitWorker::Ticket> tickets;
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        tickets.push_back(worker.Submit(Written(dir / name, std::string("new ") + name)));
    // The check relies on Pending counting files until their results are collected; otherwise a
    // quick worker could already have lowered it.
    EXPECT_EQ(worker.Pending(), 3u);

    const auto results = CollectAll(worker, 3);
    ASSERT_EQ(results.size(), 3u);
    for (size_t i = 0; i < results.size(); ++i) {
        // Results must follow the order of submission, so the ticket at each position is the one
        // Submit returned there.
        EXPECT_EQ(results[i].first, tickets[i]);
        EXPECT_TRUE(results[i].second) << results[i].second.error();
    }
    EXPECT_EQ(worker.Pending(), 0u);
    EXPECT_EQ(ReadFile(dir / "a.bin"), "new a.bin");
    EXPECT_EQ(ReadFile(dir / "b.bin"), "new b.bin");
    EXPECT_EQ(ReadFile(dir / "c.bin"), "new c.bin");
    EXPECT_EQ(FilesStartingWith(dir.Path(), ".").size(), 0u); // no temporary file is left
}

TEST(CommitWorkerTest, AFailedCommitIsReportedAndTheOthersStillLand)
{
    ScratchFolder dir("rp-commit");
    std::filesystem::create_directory(dir / "gone");
    CommitWorker worker;
    // The temporary file is made in the folder gone, so removing that folder takes away both the
    // source and the place of the rename.
    AtomicFileWriter doomed = Written(dir / "gone" / "x.bin", "lost");
    // Its folder disappears before the commit, so the rename cannot succeed.
    std::filesystem::remove_all(dir / "gone");
    const CommitWorker::Ticket failing = worker.Submit(std::move(doomed));
    const CommitWorker::Ticket fine = worker.Submit(Written(dir / "y.bin", "kept"));

    const auto results = CollectAll(worker, 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].first, failing);
    // Asserted, not just expected, because error() may be read only from a failed result.
    ASSERT_FALSE(results[0].second);
    // The message has to name the file, so that a failure can be traced to its target.
    EXPECT_NE(results[0].second.error().find("x.bin"), std::string::npos) << results[0].second.error();
    EXPECT_EQ(results[1].first, fine);
    EXPECT_TRUE(results[1].second);
    EXPECT_EQ(ReadFile(dir / "y.bin"), "kept");
}

TEST(CommitWorkerTest, FilesGivenBeforeItIsDestroyedAreStillCommitted)
{
    ScratchFolder dir("rp-commit");
    {
        // The inner block ends the worker right after the last Submit. No result is collected, so
        // its destructor has to finish whatever is still queued before the files are read below.
        CommitWorker worker;
        for (int i = 0; i < 20; ++i) worker.Submit(Written(dir / ("f" + std::to_string(i)), std::to_string(i)));
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ReadFile(dir / ("f" + std::to_string(i))), std::to_string(i)) << i;
}

} // namespace
} // namespace rp::test
