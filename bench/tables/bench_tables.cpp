// Table loading and the binary stream: how long the start-up tables take and how fast MSUtil
// moves values.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/LocalizationComponent.h"
#include "framework/SysEventId.h"
#include "tables/DataTableComponent.h"
#include "tables/MSUtil.h"

namespace rp {
namespace {

const std::filesystem::path kData = RP_BUILD_DATA;

// A file that cannot be opened gives an empty vector, just as an empty file does, because the
// stream iterator then equals the end iterator at once.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parsing the nine start-up files from memory into their models.
void BM_ParseNineTables(benchmark::State& state)
{
    // This manager only supplies the table names; the files are read in its StartTables order
    // before the timed loop, so disk time stays out of the result.
    DataTableManager probe;
    std::vector<std::vector<uint8_t>> files;
    size_t bytes = 0;
    for (DataTableModel* m : probe.StartTables()) {
        files.push_back(ReadFile(kData / "DataTables" / (m->DataTableName() + ".bytes")));
        bytes += files.back().size();
    }
    for (auto _ : state) {
        // A new manager for each pass means every parse fills fresh models, and building and
        // destroying it counts towards the time.
        DataTableManager manager;
        auto models = manager.StartTables();
        // Files and models are paired by position alone, so StartTables must give the same order
        // here as it did for the probe.
        for (size_t i = 0; i < models.size(); ++i) models[i]->LoadFromBytes(files[i]);
        benchmark::DoNotOptimize(manager.Rhythmic().Get(1));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParseNineTables);

// The whole start-up load: nine file reads on the frame loop, parsing and the 1103 events.
void BM_LoadNineTablesFromDataFolder(benchmark::State& state)
{
    Log::SetStderr(false);
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameEntry::ResetForTests();
        GameEntry::BindProperty(GameEntry::DataTable);
        GameEntry::BindProperty(GameEntry::Event);
        GameEntry::BindProperty(GameEntry::Localization);
        auto host = std::make_unique<HeadlessHost>(kData);
        Node* entry = Node::Create("GameEntry");
        entry->AddComponent<GameEntry>();
        Node::Create("DataTable", entry)->AddComponent<DataTableComponent>();
        Node::Create("Event", entry)->AddComponent<EventComponent>();
        Node::Create("Localization", entry)->AddComponent<LocalizationComponent>();
        host->Step(1.f / 60.f);
        int loaded = 0;
        // Only the address of token matters: it identifies the handler. Both locals live until
        // after the host is destroyed below, so the handler's reference to loaded stays valid for
        // every step.
        int token = 0;
        GameEntry::Event->CommonEvent->AddEventListener(
            SysEventId::LoadOneDataTabelComplete,
            CommonEvent::HandlerType(HandlerToken(&token), [&loaded](const EventUserData&) { ++loaded; }));
        state.ResumeTiming();

        GameEntry::DataTable->LoadDataTableAsync();
        while (loaded < 9 && frames < 1'000'000) {
            host->Step(1.f / 60.f);
            ++frames;
        }

        state.PauseTiming();
        // SkipWithError does not leave the loop body, so the clean-up below still runs after a
        // failed load.
        if (loaded != 9) state.SkipWithError("tables did not load");
        host.reset();
        GameEntry::ResetForTests();
        // The next pass begins with PauseTiming, so the clock has to be running again here.
        state.ResumeTiming();
    }
    // frames adds up over all passes and kAvgIterations divides it by their number: 60 frames in 3
    // passes shows as 20.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    Log::SetStderr(true);
}
BENCHMARK(BM_LoadNineTablesFromDataFolder)->Unit(benchmark::kMicrosecond);

constexpr int kValues = 4096;

void BM_MSUtilWriteInt(benchmark::State& state)
{
    MSUtil ms;
    for (auto _ : state) {
        (void)ms.Clear();
        for (int i = 0; i < kValues; ++i) (void)ms.WriteInt(i);
        benchmark::DoNotOptimize(ms.Length());
    }
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(BM_MSUtilWriteInt);

void BM_MSUtilReadInt(benchmark::State& state)
{
    MSUtil src;
    for (int i = 0; i < kValues; ++i) (void)src.WriteInt(i);
    const auto bytes = src.ToArray();
    for (auto _ : state) {
        // A new stream on the same bytes starts each pass at the first value; the encoding was
        // done once, outside the timing.
        MSUtil ms{std::span<const uint8_t>(bytes)};
        int64_t sum = 0;
        for (int i = 0; i < kValues; ++i) sum += ms.ReadInt();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * kValues * 4);
}
BENCHMARK(BM_MSUtilReadInt);

void BM_MSUtilWriteText(benchmark::State& state)
{
    const std::string text = "点击屏幕或敲击鼓垫，小鸟就会起跳"; // a typical table text
    MSUtil ms;
    for (auto _ : state) {
        (void)ms.Clear();
        for (int i = 0; i < 1024; ++i) (void)ms.WriteUTF8String(text);
        benchmark::DoNotOptimize(ms.Length());
    }
    // size() counts bytes: the 16 characters take 3 each in UTF-8, so a string counts as 48 + 2 =
    // 50 bytes and a pass as 1024 * 50 = 51200.
    state.SetBytesProcessed(state.iterations() * 1024 * static_cast<int64_t>(text.size() + 2));
}
BENCHMARK(BM_MSUtilWriteText);

void BM_MSUtilReadText(benchmark::State& state)
{
    const std::string text = "点击屏幕或敲击鼓垫，小鸟就会起跳";
    MSUtil src;
    for (int i = 0; i < 1024; ++i) (void)src.WriteUTF8String(text);
    const auto bytes = src.ToArray();
    for (auto _ : state) {
        MSUtil ms{std::span<const uint8_t>(bytes)};
        size_t total = 0;
        for (int i = 0; i < 1024; ++i) total += ms.ReadUTF8String().size();
        benchmark::DoNotOptimize(total);
    }
    // The stream's real length is used here, so nothing is assumed about how a string is stored.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MSUtilReadText);

} // namespace
} // namespace rp

BENCHMARK_MAIN();
