/*
 * Checks how a store bound to a data folder reads text, bytes and JSON templates, and how it
 * refuses paths that lead out of that folder. Tests that need files build a scratch folder on
 * disk, point a store or a headless host at it, and compare contents, error texts and captured log
 * lines. The path rules are driven by a table, while the asynchronous tests step a host, since a
 * queued read finishes during a frame and not inside the call. The scratch folder is declared
 * before the store or host that uses it, so it is still on disk until they are gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "Recorder.h"
#include "engine/AssetStore.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// A scratch data folder with a file inside, a sibling file outside and links both ways.
struct DataFolder {
    fs::path Base;
    fs::path Data;
    DataFolder()
    {
        // The process id and the running test's name keep parallel test processes out of each
        // other's folder. current_test_info() is null when no test is running, so this type can
        // only be built inside a test.
        Base = fs::temp_directory_path() / ("rp-assets-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover folder of the same name must go first, because create_symlink below throws
        // when the link already exists.
        fs::remove_all(Base);
        Data = Base / "data";
        // create_directories makes the missing parents too. That matters for parameterised tests,
        // whose names contain a slash and so make Base two levels deep.
        fs::create_directories(Data / "sub");
        Write(Data / "a.txt", "alpha");
        Write(Data / "sub" / "b.txt", "beta");
        Write(Base / "secret.txt", "outside");
        Write(Data / "bad.json", "{\"name\": \"X\",\n \"children\": [");
        Write(Data / "ok.json", "{\"name\": \"Ok\"}");
        // Neither this link's name nor the one below contains "..", so only following the link
        // shows that the target lies outside Data.
        fs::create_symlink(Base / "secret.txt", Data / "escape.txt");
        fs::create_directory_symlink(Base, Data / "up");
        fs::create_symlink(Data / "a.txt", Data / "inner.txt");
    }
    ~DataFolder()
    {
        // The error_code overload reports a failed removal through ec, which is ignored, so
        // cleanup does not throw out of the destructor. remove_all deletes links without following
        // them, so the "up" link back to Base causes no loop.
        std::error_code ec;
        fs::remove_all(Base, ec);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // Write returns. Binary mode keeps the newline in bad.json as one byte on every platform.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

// Expected and Why are never both set. A row has content (Expected), a refusal (Why), or neither,
// which means the path is allowed but no file can be read there.
struct PathCase {
    const char* Path;
    const char* Expected; // file content, or null when refused or missing
    const char* Why;      // part of the refusal, or null when not refused
};

const PathCase kPaths[] = {
    {"a.txt", "alpha", nullptr},
    {"sub/b.txt", "beta", nullptr},
    {"./a.txt", "alpha", nullptr},
    {"sub/./b.txt", "beta", nullptr},
    {"inner.txt", "alpha", nullptr}, // a link that stays inside
    {"missing.txt", nullptr, nullptr},
    {"sub", nullptr, nullptr}, // a folder is not a file
    {"", nullptr, "empty"},
    {"/etc/passwd", nullptr, "absolute"},
    {"../secret.txt", nullptr, "leaves the data folder"},
    {"sub/../../secret.txt", nullptr, "leaves the data folder"},
    {"sub/../a.txt", nullptr, "leaves the data folder"}, // any ".." is refused, even one that stays inside
    {"..", nullptr, "leaves the data folder"},
    {"escape.txt", nullptr, "outside the data folder"},
    {"up/secret.txt", nullptr, "outside the data folder"},
};

class AssetPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssetPaths, ReadOrRefuse)
{
    DataFolder folder;
    AssetStore store(folder.Data);
    const PathCase& c = GetParam();
    // The capture spans ReadText, Exists and Resolve, so the "refused" line checked below may come
    // from any of them.
    Log::Capture cap;
    auto text = store.ReadText(c.Path);
    if (c.Expected) {
        ASSERT_TRUE(text) << c.Path;
        EXPECT_EQ(*text, c.Expected);
        EXPECT_TRUE(store.Exists(c.Path));
    } else {
        EXPECT_FALSE(text) << c.Path;
        EXPECT_FALSE(store.Exists(c.Path));
    }
    // Resolve judges where a path leads, not whether a file is there: "missing.txt" and the folder
    // "sub" read as null above and still resolve without an error.
    auto resolved = store.Resolve(c.Path);
    if (c.Why) {
        ASSERT_FALSE(resolved);
        EXPECT_NE(resolved.error().find(c.Why), std::string::npos) << resolved.error();
        EXPECT_TRUE(cap.Contains(LogLevel::Error, "refused")) << "a refused read is logged";
    } else {
        EXPECT_TRUE(resolved) << resolved.error();
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, AssetPaths, ::testing::ValuesIn(kPaths), [](const auto& info) {
    std::string name;
    // Test names may hold only letters, digits and underscores, so everything else becomes an
    // underscore. The index keeps names unique and non-empty: "" gives "P7_" and "./a.txt" gives
    // "P2___a_txt". The cast is needed because isalnum is undefined for negative char values.
    for (char ch : std::string(info.param.Path)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return "P" + std::to_string(info.index) + "_" + name;
});

TEST(AssetStore, NoDataFolderRefusesEverything)
{
    AssetStore store;
    Log::Capture cap;
    EXPECT_FALSE(store.ReadBytes("a.txt"));
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "no data folder"));
}

TEST(AssetStore, TemplateErrorsNameTheFileAndTheLine)
{
    DataFolder folder;
    AssetStore store(folder.Data);
    auto bad = store.LoadTemplate("bad.json");
    ASSERT_FALSE(bad);
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with the file name and line.
    EXPECT_EQ(bad.error().rfind("bad.json:2:", 0), 0u) << bad.error();
    auto missing = store.LoadTemplate("nope.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("nope.json"), std::string::npos);
    // No ok.json exists one level up, so getting "refused" and not a missing-file error shows that
    // the path rule is applied first.
    auto escape = store.LoadTemplate("../ok.json");
    ASSERT_FALSE(escape);
    EXPECT_NE(escape.error().find("refused"), std::string::npos);
    auto ok = store.LoadTemplate("ok.json");
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ(ok->Name(), "Ok");
}

// The coroutine keeps both parameters as references, so store and out must stay alive until it has
// finished. Each entry joins the result to the frame in which the routine resumed.
Routine ReadsInTurn(AssetStore& store, std::vector<std::string>& out)
{
    auto a = co_await store.ReadTextAsync("a.txt");
    out.push_back((a ? *a : "null") + "@" + std::to_string(Time::frameCount()));
    auto missing = co_await store.ReadTextAsync("missing.txt");
    out.push_back((missing ? *missing : "null") + "@" + std::to_string(Time::frameCount()));
    auto t = co_await store.LoadTemplateAsync("bad.json");
    out.push_back((t ? t->Name() : "error") + "@" + std::to_string(Time::frameCount()));
}

TEST(AssetStore, AsyncReadsCompleteOnALaterFrameOnTheLoop)
{
    DataFolder folder;
    HeadlessHost host(folder.Data);
    AssetStore& store = host.GetWorld().Assets();

    auto op = store.ReadBytesAsync("sub/b.txt");
    bool called = false;
    // The flag is set only if the bytes arrived and there are four of them, the length of "beta".
    op.Then([&](const std::optional<std::vector<uint8_t>>& bytes) { called = bytes && bytes->size() == 4; });
    EXPECT_FALSE(op.IsDone()) << "never completed inside the call";
    host.Step(0.1f);
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(called);

    std::vector<std::string> out;
    Node* n = Node::Create("Reader");
    n->AddComponent<Recorder>()->StartRoutine(ReadsInTurn(store, out));
    // The Step above was frame 1, so the three reads land on frames 2, 3 and 4. Four more frames
    // leave one to spare.
    host.StepFrames(4);
    // Each read is queued in one frame's routine pass and completed at the start of the next.
    EXPECT_EQ(out, (std::vector<std::string>{"alpha@2", "null@3", "error@4"}));
    EXPECT_EQ(store.PendingCount(), 0u);
}

TEST(AssetStore, AThrowingCallbackIsLoggedAndTheOtherReadsComplete)
{
    DataFolder folder;
    HeadlessHost host(folder.Data);
    auto first = host.GetWorld().Assets().ReadTextAsync("a.txt");
    first.Then([](const std::optional<std::string>&) { throw std::runtime_error("callback fault"); });
    // Queued behind the read whose callback throws, so its result shows that the exception does
    // not stop the remaining completions.
    auto second = host.GetWorld().Assets().ReadTextAsync("sub/b.txt");
    Log::Capture cap;
    host.Step(0.1f);
    EXPECT_TRUE(first.IsDone());
    ASSERT_TRUE(second.IsDone());
    EXPECT_EQ(*second.Result(), "beta");
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "callback fault"));
}

} // namespace
} // namespace rp::test
