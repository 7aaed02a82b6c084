// Downloads saved to a file: the body streams to disk, and only a complete transfer replaces the file.

#include "platform/http/CurlHttpClient.h"
#include "support/RecordingServer.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace rp::test {
namespace {

// A body of `size` bytes that is not one byte repeated, so a misplaced block shows.
std::string Pattern(size_t size)
{
    std::string s(size, '\0');
    // The step of 7 shares no factor with 26, so 26 neighbouring bytes all differ, and i / 4096
    // moves the sequence on by one letter per 4 KB. Byte 0 is 'a' and byte 1 is 'h'; byte 4096 is
    // 'v', where the plain step of 7 would have given 'u'.
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return s;
}

// Serves `body` in 64 KB chunks; with `dropAfter` the connection is closed once that many bytes are out.
void ServeInChunks(httplib::Response& res, std::string body, bool announceLength, size_t dropAfter = SIZE_MAX)
{
    // The size is read first because the next statement moves body into the provider, which leaves
    // nothing reliable to measure.
    const size_t size = body.size();
    auto provider = [body = std::move(body), dropAfter](size_t offset, httplib::DataSink& sink) {
        // Returning false makes httplib give up on the reply, so a client that was promised more
        // bytes, or a closing chunk, sees the transfer break off. With the default of SIZE_MAX
        // this branch is not reached.
        if (offset >= dropAfter) return false; // the server drops the connection
        if (offset >= body.size()) {
            sink.done();
            return true;
        }
        // The smallest of the chunk size, the rest of the body and the distance to the drop point.
        // With a drop at 300 KB the calls send four blocks of 64 KB and one of 44 KB, and the next
        // call, at offset 300 KB, ends the connection.
        const size_t n = std::min<size_t>({64 << 10, body.size() - offset, dropAfter - offset});
        return sink.write(body.data() + offset, n);
    };
    if (announceLength) {
        // With a length given, httplib stops asking once size bytes are out; the chunked form
        // below has no such limit and ends through sink.done() in the provider.
        res.set_content_provider(
            size, "application/octet-stream",
            [provider](size_t offset, size_t, httplib::DataSink& sink) { return provider(offset, sink); });
    } else {
        res.set_chunked_content_provider("application/octet-stream", provider);
    }
}

class DownloadToFileTest : public ::testing::Test {
protected:
    // Runs one download to its end on the calling thread: the loop polls the client until the
    // operation is done or 20 seconds have passed. A time-out fails the test here and also hands
    // back an error response, so a caller's checks never read the result of an unfinished
    // operation.
    HttpResponse Download(const std::string& path, uint64_t maxBytes)
    {
        HttpRequest request;
        request.Url = mServer.Base() + path;
        request.MaxBodyBytes = maxBytes;
        request.SaveTo = mTarget;
        AsyncOp<HttpResponse> op = mClient.Send(std::move(request));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!op.IsDone() && std::chrono::steady_clock::now() < deadline) {
            mClient.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(op.IsDone()) << path;
        return op.IsDone() ? op.Result() : HttpResponse{true, 0, "not done", {}};
    }

    // Every file in the folder, so a partial file left beside the target shows.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(mDir.Path()))
            names.push_back(e.path().filename().string());
        // directory_iterator gives names in no fixed order, so they are sorted to compare equal to
        // a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order matters: mTarget is built from mDir, so the folder must come first. Members are
    // destroyed in reverse, so the client goes before the server it talks to and before the folder
    // it writes in.
    ScratchDir mDir{"rp-download"};
    const std::filesystem::path mTarget = mDir / "song.mp3";
    RecordingServer mServer;
    CurlHttpClient mClient; // the web API's default cap (4 MiB); downloads set their own
};

TEST_F(DownloadToFileTest, ACompleteDownloadReplacesTheFileAndKeepsNothingInMemory)
{
    // 6 MiB lies above the client's default cap of 4 MiB and below the 8 MiB passed to Download,
    // so the test passes only if the request's own cap is the one applied.
    const std::string body = Pattern(6 << 20);
    for (bool announce : {true, false}) {
        SCOPED_TRACE(announce ? "with its length" : "chunked");
        // Written again in each round; otherwise the chunked round would start with the complete
        // file from the first round and could pass without saving anything.
        WriteFile(mTarget, "the previous song");
        mServer.SetHandler(
            [&](const httplib::Request&, httplib::Response& res) { ServeInChunks(res, body, announce); });
        const HttpResponse response = Download("/song.mp3", 8 << 20);
        EXPECT_FALSE(response.HasError) << response.ErrorText;
        EXPECT_FALSE(response.SaveFailed);
        EXPECT_TRUE(response.Body.empty());
        // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 6 MiB.
        EXPECT_TRUE(ReadFile(mTarget) == body);
        EXPECT_EQ(Files(), std::vector<std::string>{"song.mp3"});
    }
}

// Each failure leaves the folder as it was: the previous file intact (or no file), no partial file.
TEST_F(DownloadToFileTest, AFailedDownloadLeavesThePreviousFileAndNoPartialFile)
{
    const std::string body = Pattern(3 << 20);
    struct Case {
        const char* name;
        std::function<void(httplib::Response&)> reply;
        std::string error; // a part of the error text
    };
    // The cap is 1 << 20, which is the 1048576 in the messages, and the whole body is three times
    // that. The dropped bodies are cut to 900 KB, under the cap, so only the break at 300 KB can
    // make them fail.
    const Case cases[] = {
        {"over the cap, announced", [&](httplib::Response& res) { ServeInChunks(res, body, true); },
         "reply larger than 1048576 bytes"},
        {"over the cap, chunked", [&](httplib::Response& res) { ServeInChunks(res, body, false); },
         "reply larger than 1048576 bytes"},
        {"dropped midway, announced",
         [&](httplib::Response& res) { ServeInChunks(res, body.substr(0, 900 << 10), true, 300 << 10); }, ""},
        {"dropped midway, chunked",
         [&](httplib::Response& res) { ServeInChunks(res, body.substr(0, 900 << 10), false, 300 << 10); }, ""},
        {"error status",
         [](httplib::Response& res) {
             res.status = 404;
             res.set_content("no such song", "text/plain");
         },
         "404"},
    };
    for (const Case& c : cases) {
        for (bool previous : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (previous ? ", a previous file" : ", no previous file"));
            // Clears what the round before left, so the second pass really starts without a file;
            // remove does nothing if there is none.
            std::filesystem::remove(mTarget);
            if (previous) WriteFile(mTarget, "the previous song");
            mServer.SetHandler([&c](const httplib::Request&, httplib::Response& res) { c.reply(res); });
            const HttpResponse response = Download("/song.mp3", 1 << 20);
            EXPECT_TRUE(response.HasError);
            // SaveFailed is kept for trouble with writing the file; a transfer that goes wrong
            // sets HasError alone.
            EXPECT_FALSE(response.SaveFailed);
            EXPECT_FALSE(response.ErrorText.empty());
            EXPECT_NE(response.ErrorText.find(c.error), std::string::npos) << response.ErrorText;
            EXPECT_TRUE(response.Body.empty());
            if (previous) {
                EXPECT_EQ(ReadFile(mTarget), "the previous song");
                EXPECT_EQ(Files(), std::vector<std::string>{"song.mp3"});
            } else {
                EXPECT_TRUE(Files().empty());
            }
        }
    }
}

TEST_F(DownloadToFileTest, AFileThatCannotBeWrittenIsASaveFailureBeforeAnyByteIsFetched)
{
    HttpRequest request;
    request.Url = mServer.Base() + "/song.mp3";
    // The parent folder is never created, so the target cannot be opened for writing.
    request.SaveTo = mDir / "no-such-folder" / "song.mp3";
    AsyncOp<HttpResponse> op = mClient.Send(std::move(request));
    // There is no Poll before this check, so Send itself must finish the operation. It is an
    // ASSERT because the lines below read the result.
    ASSERT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Result().HasError);
    EXPECT_TRUE(op.Result().SaveFailed);
    EXPECT_NE(op.Result().ErrorText.find("no-such-folder"), std::string::npos) << op.Result().ErrorText;
    EXPECT_TRUE(mServer.Seen().empty());
}

} // namespace
} // namespace rp::test
