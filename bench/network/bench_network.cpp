// The web API pipeline against a bare libcurl request on loopback, the game channel's framing
// against plain zlib level 1 on the same bytes, and CRC-16/MODBUS.

#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/socket/SocketFraming.h"
#include "platform/Platform.h"
#include "platform/http/CurlHttpClient.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <zlib.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rp {
namespace {

class BenchSystem : public ISystem {
public:
    std::string DeviceLanguage() const override { return "zh-Hans"; }
    std::string DeviceIdentifier() const override { return "bench-device"; }
    std::string DeviceModel() const override { return "Bench PC"; }
    void SetKeepAwake(bool) override {}
};

const std::string kReply =
    R"({"HasError":false,"ErrorCode":0,"Value":"{\"InnerVersion\":3,\"ServerTime\":1700000000}"})";

class Server {
public:
    Server()
    {
        mServer.set_tcp_nodelay(true);
        mServer.set_keep_alive_max_count(1 << 30);
        // A type the server library does not compress, so the figures show the client's side;
        // "/json" is compressed as the reference server's replies are.
        mServer.Post("/json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kReply, "application/json");
        });
        mServer.Post(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kReply, "application/x-rp-reply");
        });
        // A song's audio, as the loading screen downloads it to a file.
        mServer.Get("/song.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(6 << 20, 's'), "audio/mpeg");
        });
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server()
    {
        mServer.stop();
        mThread.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(mPort); }

private:
    httplib::Server mServer;
    int mPort = 0;
    std::thread mThread;
};

Server& SharedServer()
{
    static Server server;
    return server;
}

size_t Discard(char*, size_t size, size_t n, void* out)
{
    static_cast<std::string*>(out)->append(size * n, 'x');
    return size * n;
}

// One POST of the same form the pipeline sends, on a kept-alive easy handle.
void BM_BareCurlPost(benchmark::State& state)
{
    const std::string url = SharedServer().Base() + "/api_v2/init";
    const std::string body = "ChannelId=1&InnerVersion=3&deviceIdentifier=bench-device&deviceModel=Bench+PC&sign="
                             "0123456789ABCDEF0123456789ABCDEF&t=1700000000";
    CURL* easy = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded;charset=utf-8");
    headers = curl_slist_append(headers, "Expect:");
    std::string reply;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    // Offering compression as the client does, so the server does the same work for both.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    for (auto _ : state) {
        reply.clear();
        if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(reply.data());
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_BareCurlPost)->UseRealTime();

// A fresh transfer on one multi handle each time, as the platform's client does it.
void BM_BareMultiPost(benchmark::State& state)
{
    const std::string url = SharedServer().Base() + "/api_v2/init";
    const std::string body = "ChannelId=1&InnerVersion=3&deviceIdentifier=bench-device&deviceModel=Bench+PC&sign="
                             "0123456789ABCDEF0123456789ABCDEF&t=1700000000";
    CURLM* multi = curl_multi_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded;charset=utf-8");
    headers = curl_slist_append(headers, "Expect:");
    std::string reply;
    for (auto _ : state) {
        CURL* easy = curl_easy_init();
        reply.clear();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_multi_add_handle(multi, easy);
        int running = 1;
        while (running) curl_multi_perform(multi, &running);
        int left = 0;
        while (curl_multi_info_read(multi, &left)) {}
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
    curl_slist_free_all(headers);
    curl_multi_cleanup(multi);
}
BENCHMARK(BM_BareMultiPost)->UseRealTime();

// The same POST on the platform's client alone (libcurl multi, a fresh transfer each time),
// polled in a tight loop: what the pipeline adds on top of its transport.
void BM_ClientPost(benchmark::State& state)
{
    CurlHttpClient client;
    HttpRequest request;
    request.Verb = HttpRequest::Method::Post;
    request.Url = SharedServer().Base() + (state.range(0) ? "/json" : "/api_v2/init");
    request.Headers.emplace_back("Content-Type", "application/x-www-form-urlencoded;charset=utf-8");
    request.Body = "ChannelId=1&InnerVersion=3&deviceIdentifier=bench-device&deviceModel=Bench+PC&sign="
                   "0123456789ABCDEF0123456789ABCDEF&t=1700000000";
    for (auto _ : state) {
        auto op = client.Send(request);
        while (!op.IsDone()) client.Poll();
        if (op.Result().HasError) state.SkipWithError("request failed");
    }
}
BENCHMARK(BM_ClientPost)->UseRealTime()->ArgName("compressed")->Arg(0)->Arg(1);

// A 6 MiB download saved to a file on the client, polled as the frame loop polls it: the longest
// single Poll is the frame it would hold up (the file is flushed to disk when the transfer ends).
void BM_DownloadLongestPoll(benchmark::State& state)
{
    CurlHttpClient client;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rp-bench-download-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    HttpRequest request;
    request.Url = SharedServer().Base() + "/song.mp3";
    request.SaveTo = folder / "song.mp3";
    request.MaxBodyBytes = 64 << 20;
    double longest = 0, sum = 0;
    for (auto _ : state) {
        auto op = client.Send(request);
        double mine = 0;
        while (!op.IsDone()) {
            const auto start = std::chrono::steady_clock::now();
            client.Poll();
            mine = std::max(
                mine, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        if (op.Result().HasError) state.SkipWithError("download failed");
        longest = std::max(longest, mine);
        sum += mine;
    }
    std::filesystem::remove_all(folder);
    state.counters["longest_poll_ms"] = longest;
    state.counters["mean_longest_poll_ms"] = sum / double(state.iterations());
}
BENCHMARK(BM_DownloadLongestPoll)->UseRealTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The app's web pipeline on a headless host, pointed at the shared loopback server: the queue,
// the form builder, the signature, the client and the reply handler.
class PipelineHost {
public:
    PipelineHost()
    {
        Log::SetStderr(false);
        GameEntry::ResetForTests();
        PlatformServices services;
        services.System = std::make_unique<BenchSystem>();
        Platform::Install(std::move(services));
        GameEntry::BindProperty(GameEntry::Pool);
        GameEntry::BindProperty(GameEntry::Http);
        mHost = std::make_unique<HeadlessHost>();
        Node* entry = Node::Create("GameEntry");
        entry->AddComponent<GameEntry>();
        Node::Create("Pool", entry)->AddComponent<PoolComponent>();
        auto* http = Node::Create("Http", entry)->AddComponent<HttpComponent>();
        http->WebAccountUrl = SharedServer().Base();
        http->ServerTime = [] { return int64_t{1700000000}; };
        mHost->Step(1.f / 60.f);
        mProto.ChannelId = 1;
        mProto.InnerVersion = 3;
    }
    ~PipelineHost()
    {
        mHost.reset();
        GameEntry::ResetForTests();
        Platform::Install({});
        Log::SetStderr(true);
    }

    // Sends InitProto and steps frames, each after `beforeFrame`, until its handler ran; returns
    // the frames it took.
    template<typename BeforeFrame>
    int64_t Call(benchmark::State& state, BeforeFrame beforeFrame)
    {
        bool done = false;
        mProto.Send([&](HttpCallBackArgs& args) {
            done = true;
            if (args.HasError) state.SkipWithError("request failed");
        });
        int64_t frames = 0;
        while (!done) {
            beforeFrame();
            mHost->Step(1.f / 60.f);
            ++frames;
        }
        return frames;
    }

private:
    std::unique_ptr<HeadlessHost> mHost;
    InitProto mProto;
};

// Frames as fast as they come.
void BM_PipelinePost(benchmark::State& state)
{
    PipelineHost pipeline;
    int64_t frames = 0;
    for (auto _ : state) frames += pipeline.Call(state, [] {});
    state.counters["frames/request"] = benchmark::Counter(double(frames) / double(state.iterations()));
}
BENCHMARK(BM_PipelinePost)->UseRealTime();

// The same call with frames paced at 60 Hz (each frame sleeps out the rest of its 16.7 ms, as a
// vsynced window does): how many frames from the call to its handler, the latency a user sees.
void BM_PipelinePostAt60Hz(benchmark::State& state)
{
    PipelineHost pipeline;
    int64_t frames = 0, worst = 0;
    const auto period = std::chrono::microseconds(16667);
    for (auto _ : state) {
        auto next = std::chrono::steady_clock::now();
        const int64_t mine = pipeline.Call(state, [&] {
            next += period;
            std::this_thread::sleep_until(next);
        });
        frames += mine;
        worst = std::max(worst, mine);
    }
    state.counters["frames/request"] = benchmark::Counter(double(frames) / double(state.iterations()));
    state.counters["worst_frames"] = double(worst);
}
BENCHMARK(BM_PipelinePostAt60Hz)->UseRealTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// A game message with text fields, as compressible as the channel's real traffic.
std::vector<uint8_t> Message(size_t size)
{
    std::vector<uint8_t> m{0x15, 0x27}; // message code 10005, little-endian
    const std::string text = R"({"UserId":1024,"MusicId":7,"Score":98765,"Hits":[1,0,1,1,2,1,0,1]})";
    while (m.size() < size) m.push_back(uint8_t(text[m.size() % text.size()]));
    return m;
}

const std::vector<uint8_t> kKey = *ParseHexKey("000102030405060708090a0b0c0d0e0f101112131415");

// Above 200 bytes the frame compresses; at or below it does not.
void BM_MakeFrame(benchmark::State& state)
{
    const auto message = Message(size_t(state.range(0)));
    for (auto _ : state) {
        auto frame = MakeFrame(message, kKey);
        benchmark::DoNotOptimize(frame->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MakeFrame)->Arg(180)->Arg(4096)->Arg(32768);

// A fresh z_stream, a zero-filled compressBound buffer and a second copy for every frame: how the
// frames were made before a connection kept its compressor, for the ratio in the same run.
void BM_MakeFrameFreshStream(benchmark::State& state)
{
    const auto message = Message(size_t(state.range(0)));
    for (auto _ : state) {
        std::vector<uint8_t> payload;
        if (message.size() > kSocketCompressLen) {
            uLongf size = compressBound(uLong(message.size()));
            payload.resize(size);
            compress2(payload.data(), &size, message.data(), uLong(message.size()), 1);
            payload.resize(size);
        } else {
            payload.assign(message.begin(), message.end());
        }
        for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= kKey[i % kKey.size()];
        const uint16_t crc = CrcField(payload);
        std::vector<uint8_t> frame;
        frame.reserve(payload.size() + 5);
        frame.push_back(uint8_t(payload.size() + 3));
        frame.push_back(uint8_t((payload.size() + 3) >> 8));
        frame.push_back(message.size() > kSocketCompressLen);
        frame.push_back(uint8_t(crc));
        frame.push_back(uint8_t(crc >> 8));
        frame.insert(frame.end(), payload.begin(), payload.end());
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MakeFrameFreshStream)->Arg(180)->Arg(4096)->Arg(32768);

void BM_OpenFrame(benchmark::State& state)
{
    const auto frame = *MakeFrame(Message(size_t(state.range(0))), kKey);
    const std::span<const uint8_t> body(frame.data() + 2, frame.size() - 2);
    for (auto _ : state) {
        auto message = OpenBody(body, kKey);
        benchmark::DoNotOptimize(message->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_OpenFrame)->Arg(180)->Arg(4096)->Arg(32768);

// zlib level 1 alone on the same message, the floor of the compressed frames, and a frame of it,
// taking turns in each iteration. Both keep their deflate state from call to call (the frame's
// encoder keeps one per thread, zlib here a stream it resets), so neither pays for glibc handing
// a freed state back to the system and taking it again; "frame_over_zlib" is the ratio of their
// times in this one run. At 180 bytes the frame does not compress, zlib still does.
void BM_FrameAgainstZlib1(benchmark::State& state)
{
    const auto message = Message(size_t(state.range(0)));
    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK) {
        state.SkipWithError("deflateInit failed");
        return;
    }
    std::vector<uint8_t> out(deflateBound(&z, uLong(message.size())));
    double frameNs = 0, zlibNs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto frame = MakeFrame(message, kKey);
        benchmark::DoNotOptimize(frame->data());
        const auto t1 = Clock::now();
        deflateReset(&z);
        z.next_in = const_cast<Bytef*>(message.data());
        z.avail_in = uInt(message.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        deflate(&z, Z_FINISH);
        benchmark::DoNotOptimize(out.data());
        const auto t2 = Clock::now();
        frameNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        zlibNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    deflateEnd(&z);
    const double n = double(state.iterations());
    state.counters["frame_ns"] = frameNs / n;
    state.counters["zlib_ns"] = zlibNs / n;
    state.counters["frame_over_zlib"] = frameNs / zlibNs;
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_FrameAgainstZlib1)->Arg(180)->Arg(4096)->Arg(32768);

void BM_Crc16Modbus(benchmark::State& state)
{
    const auto bytes = Message(size_t(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Crc16Modbus(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc16Modbus)->Arg(64)->Arg(65532);

} // namespace
} // namespace rp

BENCHMARK_MAIN();
