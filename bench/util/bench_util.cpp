// The helpers on hot paths: the MD5 of every signed request, number shortening and decimal
// arithmetic on the shop and ranking screens, and the cost of one preference write (each change
// of a kept setting writes the file through).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/storage/JsonPreferences.h"
#include "util/BigInteger.h"
#include "util/EncryptUtil.h"
#include "util/NumUtil.h"
#include "util/StringUtil.h"
#include "util/TimeUtil.h"

namespace rp {
namespace {

void BM_Md5SigningText(benchmark::State& state)
{
    const std::string text = "appid=10001&deviceid=0f3c9a7e5b2d4c1a8e6f0b9d7c5a3e1f&timestamp=1700000000"
                             "&mobile=13800000000&pwd=secret&key=0123456789abcdef";
    for (auto _ : state) benchmark::DoNotOptimize(EncryptUtil::Md5(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Md5SigningText);

void BM_NumShow(benchmark::State& state)
{
    const BigInteger values[] = {*BigInteger::Parse("999999"), *BigInteger::Parse("1234567890123"),
                                 *BigInteger::Parse("999999999999999983222784")};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(NumUtil::NumShow(values[i++ % 3]));
}
BENCHMARK(BM_NumShow);

void BM_PlusThirtyDigits(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StringUtil::Plus("123456789012345678901234567890", "987654321098765432109876543210"));
}
BENCHMARK(BM_PlusThirtyDigits);

void BM_DateFromNow(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(TimeUtil::DateFromNow("1700000000"));
}
BENCHMARK(BM_DateFromNow);

void BM_PreferencesSave(benchmark::State& state)
{
    auto folder = std::filesystem::temp_directory_path() / ("rp-bench-prefs-" + std::to_string(::getpid()));
    {
        JsonPreferences prefs(folder);
        prefs.SetString("Mobile", "13800000000");
        prefs.SetString("ShowDealForm", "true");
        int mute = 0;
        for (auto _ : state) {
            prefs.SetInt("mute", mute ^= 1);
            if (!prefs.Save()) state.SkipWithError("save failed");
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PreferencesSave)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rp

BENCHMARK_MAIN();
