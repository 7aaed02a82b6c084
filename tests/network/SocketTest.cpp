// The game channel: frame layout, CRC, compression threshold, stream assembly, and the per-frame
// drain and send limits against a real loopback TCP peer.

#include "engine/Log.h"
#include "network/socket/SocketFraming.h"
#include "network/socket/SocketManager.h"
#include "network/socket/SocketProtos.h"
#include "network/socket/SocketTcpRoutine.h"
#include "tables/MSUtil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace rp {
namespace {

// Tests the game channel from single bytes up to a live connection. A frame is a length of two
// bytes, a compression flag, two CRC bytes and the scrambled payload; MakeFrame builds it, and
// OpenBody undoes it for a body without the length. The framing and message tests run in memory.
// The channel tests connect a SocketTcpRoutine to a Peer, wait until data is queued in the
// background, and then call OnUpdate by hand, once for each game frame, to see what is dispatched
// or sent. Both ends must use the same key, which is this one.
const std::vector<uint8_t> kKey = *ParseHexKey("5A17C3E98B24D06F1E7A4C2B9D53E8F0617A2C4E9B3D");

// Builds a message whose first two bytes are the code, low byte first: 10005 is 0x2715 and becomes
// 15 27. totalSize includes those two bytes and must be at least 2. The rest is one repeated byte,
// which compresses well.
std::vector<uint8_t> Message(uint16_t code, size_t totalSize, uint8_t fill = 'a')
{
    std::vector<uint8_t> m(totalSize, fill);
    m[0] = static_cast<uint8_t>(code & 0xFF);
    m[1] = static_cast<uint8_t>(code >> 8);
    return m;
}

// Drops the two length bytes, which gives the form that FrameAssembler::Next returns and OpenBody
// takes.
std::vector<uint8_t> Body(const std::vector<uint8_t>& frame)
{
    return {frame.begin() + 2, frame.end()};
}

TEST(SocketFraming, CrcOfTheNineDigitsAndItsBytesOnTheWire)
{
    const std::string digits = "123456789";
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(digits.data()), digits.size());
    // 0x4B37 is the well-known check value of CRC-16/MODBUS for these digits. CrcField returns it
    // with its bytes swapped, so writing that low byte first puts 4B before 37 on the wire.
    EXPECT_EQ(Crc16Modbus(bytes), 0x4B37);
    EXPECT_EQ(CrcField(bytes), 0x374B);
    // With an all-zero key the payload is the message itself, so the frame carries the digits' CRC.
    const std::vector<uint8_t> zeroKey(22, 0);
    const auto frame = *MakeFrame(bytes, zeroKey);
    EXPECT_EQ(frame[3], 0x4B);
    EXPECT_EQ(frame[4], 0x37);
    // The length counts what follows it: nine payload bytes, the flag and the two CRC bytes make
    // 12. Its own two bytes are not included.
    EXPECT_EQ(frame[0] | (frame[1] << 8), 9 + 3);
}

TEST(SocketFraming, CompressesOnlyAbove200BytesAndRoundTrips)
{
    // 200 and 201 sit on either side of the threshold, and 2 is a message with nothing but its
    // code.
    for (size_t size : {size_t{2}, size_t{200}, size_t{201}, size_t{5000}}) {
        SCOPED_TRACE(size);
        const auto message = Message(10005, size);
        const auto frame = *MakeFrame(message, kKey);
        EXPECT_EQ(frame[2], size > 200 ? 1 : 0);
        EXPECT_EQ(frame.size() - 2, static_cast<size_t>(frame[0] | (frame[1] << 8)));
        EXPECT_EQ(OpenBody(Body(frame), kKey), message);
    }
}

TEST(SocketFraming, BadBodiesAreRefusedWithAReason)
{
    auto frame = *MakeFrame(Message(10006, 50), kKey);
    std::string why;
    auto body = Body(frame);
    // One flipped bit in the payload no longer matches the CRC stored at the front of the body.
    body.back() ^= 0x01;
    EXPECT_FALSE(OpenBody(body, kKey, &why));
    EXPECT_NE(why.find("CRC"), std::string::npos);
    // Two bytes cannot even hold the flag and the CRC, which take three.
    EXPECT_FALSE(OpenBody(std::vector<uint8_t>{0, 1}, kKey, &why));

    // A flag of 1 over bytes that are not a zlib stream.
    std::vector<uint8_t> payload(40, 0x33);
    // The CRC covers the scrambled payload, so it is computed after this step. The body then
    // passes the CRC check, and the refusal really comes from decompression.
    XorScramble(payload, kKey);
    std::vector<uint8_t> fake{1, 0, 0};
    const uint16_t crc = CrcField(payload);
    fake[1] = static_cast<uint8_t>(crc & 0xFF);
    fake[2] = static_cast<uint8_t>(crc >> 8);
    fake.insert(fake.end(), payload.begin(), payload.end());
    EXPECT_FALSE(OpenBody(fake, kKey, &why));
    EXPECT_NE(why.find("decompress"), std::string::npos);

    // Incompressible bytes beyond the 16-bit body length are refused at sending.
    std::mt19937 rng(7);
    // Random bytes do not shrink, so 70000 of them stay above 65535, the largest value a 16-bit
    // length can hold. The fixed seed gives the same bytes on every run.
    std::vector<uint8_t> noise(70000);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    EXPECT_FALSE(MakeFrame(noise, kKey, &why));
    EXPECT_NE(why.find("does not fit"), std::string::npos);
    // A key needs an even number of digits, and only hexadecimal ones.
    EXPECT_FALSE(ParseHexKey("abc"));
    EXPECT_FALSE(ParseHexKey("zz"));
}

TEST(SocketFraming, TheAssemblerCutsFramesHoweverTheReadsSplitThem)
{
    // The first message stays plain and makes a frame of 15 bytes; the second is above the
    // threshold and travels compressed.
    const auto a = *MakeFrame(Message(1, 10), kKey);
    const auto b = *MakeFrame(Message(2, 300), kKey);
    std::vector<uint8_t> stream(a);
    stream.insert(stream.end(), b.begin(), b.end());

    FrameAssembler together;
    // Both frames arrive in one piece, yet each call to Next returns one body, and a further call
    // returns nothing.
    together.Append(stream);
    EXPECT_EQ(together.Next(), Body(a));
    EXPECT_EQ(together.Next(), Body(b));
    EXPECT_FALSE(together.Next());

    FrameAssembler split;
    // The worst split, one byte at a time: even the length field arrives in two halves. The first
    // body must appear at index 14 and the second at the very last byte.
    for (size_t i = 0; i < stream.size(); ++i) {
        split.Append(std::span<const uint8_t>(&stream[i], 1));
        auto body = split.Next();
        if (i == a.size() - 1)
            EXPECT_EQ(body, Body(a));
        else if (i == stream.size() - 1)
            EXPECT_EQ(body, Body(b));
        else
            EXPECT_FALSE(body) << "a frame is queued only when its last byte is in, byte " << i;
    }
}

TEST(SocketProtos, MessagesRoundTripWithTheirCodes)
{
    System_GameServerConfigReturnProto config;
    config.ConfigCount = 2;
    config.ServerConfigList = {{"Pay", true, "x=1"}, {"排行", false, ""}};
    const auto bytes = config.ToArray(false);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ((*bytes)[0] | ((*bytes)[1] << 8), 10007);
    // GetProto reads the fields only, so the two code bytes in front are skipped.
    const auto back = System_GameServerConfigReturnProto::GetProto(std::span<const uint8_t>(*bytes).subspan(2));
    ASSERT_EQ(back.ServerConfigList.size(), 2u);
    EXPECT_EQ(back.ServerConfigList[1].ConfigCode, "排行");
    EXPECT_TRUE(back.ServerConfigList[0].IsOpen);

    // A corrupt count does not make the reader allocate for it.
    std::vector<uint8_t> corrupt{0xFF, 0xFF, 0xFF, 0x7F};
    // Read low byte first, the count is 2147483647, and no entry follows it.
    EXPECT_TRUE(System_GameServerConfigReturnProto::GetProto(corrupt).ServerConfigList.empty());
}

TEST(SocketProtos, AFieldThatCannotBeWrittenFailsTheMessageInsteadOfCuttingIt)
{
    // A text past the 16-bit length would leave its length out and shift every later field.
    System_GameServerConfigReturnProto config;
    config.ConfigCount = 2;
    config.ServerConfigList = {{"Pay", true, std::string(MSUtil::kMaxTextBytes + 1, 'x')}, {"Rank", false, ""}};
    const auto bytes = config.ToArray(false);
    ASSERT_FALSE(bytes);
    // The error has to name both the message and the cause, so a log line is enough to find the
    // text that was too long.
    EXPECT_NE(bytes.error().find("System_GameServerConfigReturn"), std::string::npos) << bytes.error();
    EXPECT_NE(bytes.error().find(MSUtil::kTextTooLong), std::string::npos) << bytes.error();
    // The longest text that fits still goes.
    config.ServerConfigList[0].Param.pop_back();
    // With one character less, Param is exactly kMaxTextBytes long, which shows that the limit
    // itself is still allowed.
    EXPECT_TRUE(config.ToArray(false));
}

// A TCP peer on 127.0.0.1 that accepts one connection.
class Peer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back. accept
    // blocks, so it runs on its own thread while the test goes on to connect.
    Peer()
    {
        mListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        ::listen(mListen, 1);
        mAccept = std::thread([this] { mConn = ::accept(mListen, nullptr, nullptr); });
    }
    // If nobody called WaitAccepted, the thread may still sit in accept. On Linux, shutting down
    // the listening socket wakes it; without that, join could wait for ever.
    ~Peer()
    {
        if (mAccept.joinable()) {
            ::shutdown(mListen, SHUT_RDWR);
            mAccept.join();
        }
        if (mConn >= 0) ::close(mConn);
        ::close(mListen);
    }
    uint16_t Port() const { return mPort; }
    // Call it once, and before Write or ReadAvailable: the join makes mConn, set by the accept
    // thread, visible here. A second join would throw.
    void WaitAccepted() { mAccept.join(); }
    void Write(const std::vector<uint8_t>& bytes)
    {
        ASSERT_EQ(::send(mConn, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    // Returns once atLeast bytes are in or five seconds have passed. The result can therefore be
    // longer or shorter than asked, and callers check its size.
    std::vector<uint8_t> ReadAvailable(size_t atLeast)
    {
        std::vector<uint8_t> out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out.size() < atLeast && std::chrono::steady_clock::now() < deadline) {
            uint8_t buf[4096];
            // The read does not block, so "nothing yet" comes back as -1. That, a closed
            // connection and an error all lead to a short sleep and another try until the
            // deadline.
            const ssize_t n = ::recv(mConn, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0)
                out.insert(out.end(), buf, buf + n);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return out;
    }

private:
    int mListen = -1, mConn = -1;
    uint16_t mPort = 0;
    std::thread mAccept;
};

class SocketChannelTest : public ::testing::Test {
protected:
    // The callbacks are set before Connect, so none can be missed. The peer having accepted does
    // not mean that the client side has finished, hence the second wait until the manager counts
    // the routine.
    void SetUp() override
    {
        mRoutine = std::make_unique<SocketTcpRoutine>(mManager, kKey, SocketTcpRoutine::Limits{});
        mRoutine->OnConnectOK = [this] { ++mConnectOk; };
        mRoutine->OnMessage = [this](uint16_t code, const std::vector<uint8_t>&) { mCodes.push_back(code); };
        mRoutine->Connect("127.0.0.1", mPeer.Port());
        mPeer.WaitAccepted();
        ASSERT_TRUE(Until([&] { return mManager.Count() == 1; }));
    }
    // Destroys the routine while the manager, the peer and the members its callbacks write to
    // still exist; mCodes is declared after mRoutine and would otherwise go first.
    void TearDown() override { mRoutine.reset(); }

    // Only sleeps and never calls OnUpdate, so it suits conditions that background work fulfils.
    // Waiting here for a dispatched message would run into the time-out.
    static bool Until(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Peer mPeer;
    SocketManager mManager;
    std::unique_ptr<SocketTcpRoutine> mRoutine;
    int mConnectOk = 0;
    std::vector<uint16_t> mCodes;
};

TEST_F(SocketChannelTest, SevenMessagesAreDispatchedSixThenOne)
{
    std::vector<uint8_t> burst;
    for (uint16_t code = 1; code <= 7; ++code) {
        auto frame = *MakeFrame(Message(code, 20), kKey);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    mPeer.Write(burst);
    // All seven must be queued before the first update; with fewer, it could dispatch less than
    // its limit of six.
    ASSERT_TRUE(Until([&] { return mRoutine->QueuedReceiveCount() == 7; }));
    mManager.OnUpdate();
    EXPECT_EQ(mConnectOk, 1);
    EXPECT_EQ(mCodes, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6}));
    mManager.OnUpdate();
    EXPECT_EQ(mCodes.size(), 7u);
    EXPECT_EQ(mCodes.back(), 7);
}

TEST_F(SocketChannelTest, ACorruptBodyIsDroppedAndTheRestWaitsForTheNextFrame)
{
    auto bad = *MakeFrame(Message(1, 20), kKey);
    bad.back() ^= 0xFF;
    auto good = *MakeFrame(Message(2, 20), kKey);
    bad.insert(bad.end(), good.begin(), good.end());
    Log::Capture capture;
    mPeer.Write(bad);
    // The corrupt body is counted too, because the CRC is checked when the queue is drained and
    // not on arrival.
    ASSERT_TRUE(Until([&] { return mRoutine->QueuedReceiveCount() == 2; }));
    mManager.OnUpdate();
    // The bad body ends this frame's drain, so the good message behind it is untouched until the
    // next update.
    EXPECT_TRUE(mCodes.empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "CRC"));
    mManager.OnUpdate();
    EXPECT_EQ(mCodes, std::vector<uint16_t>{2});
}

TEST_F(SocketChannelTest, TheSixthBatchFrameSendsNothing)
{
    std::vector<size_t> queuedAfter;
    for (int frame = 1; frame <= 7; ++frame) {
        // Six bytes of message make a frame of 11 with length, flag and CRC. One is queued per
        // update: the first five go out at once, the sixth waits, and the seventh update sends
        // both, so 7 times 11 = 77 bytes arrive in all.
        mRoutine->SendData(Message(10005, 6));
        mManager.OnUpdate();
        queuedAfter.push_back(mRoutine->QueuedSendCount());
    }
    EXPECT_EQ(queuedAfter, (std::vector<size_t>{0, 0, 0, 0, 0, 1, 0}));
    const auto received = mPeer.ReadAvailable(7 * 11);
    EXPECT_EQ(received.size(), 7u * 11u);
}

TEST_F(SocketChannelTest, LargeFramesGoOutOneBatchAFrame)
{
    // 600-byte frames of incompressible bytes: two together would pass the 1024-byte batch limit.
    std::mt19937 rng(3);
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> noise(595);
        for (auto& b : noise) b = static_cast<uint8_t>(rng());
        // The same bytes are framed here with the same key, to compare with what the peer
        // receives.
        frames.push_back(*MakeFrame(noise, kKey));
        mRoutine->SendData(noise);
    }
    // Any size above 512 will do: two frames of 513 bytes already make 1026, more than a batch of
    // 1024 can take.
    ASSERT_GT(frames[0].size(), 512u);
    std::vector<size_t> queuedAfter;
    for (int frame = 0; frame < 3; ++frame) {
        mManager.OnUpdate();
        queuedAfter.push_back(mRoutine->QueuedSendCount());
    }
    EXPECT_EQ(queuedAfter, (std::vector<size_t>{2, 1, 0}));
    size_t total = 0;
    for (auto& f : frames) total += f.size();
    // TCP keeps no frame borders, so the bytes are collected first and then cut by the assembler.
    // Comparing in order also shows that batching does not reorder the frames.
    const auto received = mPeer.ReadAvailable(total);
    FrameAssembler assembler;
    assembler.Append(received);
    for (auto& f : frames) EXPECT_EQ(assembler.Next(), Body(f));
}

// Serves the plain test below, which has no fixture and so cannot use its Until.
bool SocketChannelTest_Until(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(SocketChannel, AConnectThatCannotStartOrIsRefusedIsLogged)
{
    SocketManager manager;
    Log::Capture capture;
    {
        SocketTcpRoutine routine(manager, kKey, {});
        // This text is no address, so Connect fails before it returns and the error can be checked
        // without waiting.
        routine.Connect("not-an-address", 1);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Socket连接失败："));
        // Port 1 on loopback: nothing listens there.
        routine.Connect("127.0.0.1", 1);
        EXPECT_TRUE(SocketChannelTest_Until([&] { return capture.Contains(LogLevel::Error, "Socket连接失败"); }));
        EXPECT_FALSE(routine.IsConnected());
    }
}

} // namespace
} // namespace rp
