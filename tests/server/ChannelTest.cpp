/*
 * Checks the frame format on plain strings, then a running channel over loopback sockets. The
 * channel tests start it on a free port, connect clients and drive it with heartbeats and new
 * configurations. A served connection receives the configuration first, so reading it proves that
 * the server holds the peer, and the tests do this before they count, block or displace anyone.
 * Limits are set per test through the options, short where a deadline should pass and long where
 * it must not interfere.
 */
#include "ChannelClient.h"
#include "LoopbackSocket.h"
#include "server/ChannelFrame.h"
#include "server/GameChannel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace rp::server::test {
namespace {

const std::string kKey = "0123456789abcdefghijkl";

// A raw connection whose receive buffer is small, so that a peer which never reads fills up soon;
// -1 when it does not connect.
int ConnectWithSmallReceiveBuffer(int port)
{
    return ConnectLoopback(port, 4096);
}

TEST(ChannelFrameTest, CrcOfTheCheckString)
{
    // This is the well-known check value of the Modbus variant of CRC-16; other variants give a
    // different result for the same nine digits.
    EXPECT_EQ(ChannelFrame::Crc16("123456789"), 0x4B37);
}

TEST(ChannelFrameTest, CompressesOnlyAboveTwoHundredBytes)
{
    // 200 is the last size sent as it is and 201 the first one compressed, as the third byte of
    // the frame tells.
    for (size_t size : {size_t{200}, size_t{201}, size_t{5000}}) {
        std::string message(size, 'm');
        std::string frame = ChannelFrame::Encode(message, kKey);
        EXPECT_EQ(frame[2], size > 200 ? 1 : 0) << size;
        // The length stands in the first two bytes, low byte first, and does not count itself. The
        // casts matter where char is signed, since a byte of 128 or more would otherwise turn
        // negative.
        size_t length = static_cast<unsigned char>(frame[0]) | static_cast<unsigned char>(frame[1]) << 8;
        EXPECT_EQ(length + 2, frame.size());
        std::string buffer = frame;
        auto body = ChannelFrame::Take(buffer);
        ASSERT_TRUE(body);
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ(ChannelFrame::Decode(*body, kKey), message) << size;
    }
}

TEST(ChannelFrameTest, CrcFieldHasTheHighByteFirstOnTheWire)
{
    std::string frame = ChannelFrame::Encode("abc", "");
    // The CRC follows the flag byte and has the opposite byte order to the length field, so the
    // two must not share one routine for reading.
    uint16_t crc = ChannelFrame::Crc16("abc");
    EXPECT_EQ(static_cast<unsigned char>(frame[3]), crc >> 8);
    EXPECT_EQ(static_cast<unsigned char>(frame[4]), crc & 0xFF);
}

TEST(ChannelFrameTest, BadCrcAndSplitFrames)
{
    std::string frame = ChannelFrame::Encode("hello", kKey);
    std::string damaged = frame;
    // The last byte belongs to the content, so the length still fits: the frame is taken from the
    // buffer as usual, and decoding is what refuses it.
    damaged.back() ^= 1;
    std::string buffer = damaged;
    EXPECT_FALSE(ChannelFrame::Decode(*ChannelFrame::Take(buffer), kKey));

    std::string two = frame + frame;
    // One whole frame and three bytes of the next, enough for its length field but not for its
    // body. An incomplete frame must stay in the buffer, so that the rest can be appended and the
    // frame taken later.
    std::string partial = two.substr(0, frame.size() + 3);
    EXPECT_TRUE(ChannelFrame::Take(partial));
    EXPECT_FALSE(ChannelFrame::Take(partial)); // the second frame is not complete yet
    partial += two.substr(frame.size() + 3);
    EXPECT_TRUE(ChannelFrame::Take(partial));
}

class Connection : public ChannelClient {
public:
    explicit Connection(int port) : ChannelClient(port, kKey) {}
};

TEST(GameChannelTest, SendsConfigurationThenAnswersHeartbeats)
{
    GameChannel channel(kKey);
    ASSERT_TRUE(channel.Start("127.0.0.1", 0));
    Connection c(channel.Port());
    ASSERT_TRUE(c.Connected());

    auto config = c.NextMessage();
    ASSERT_TRUE(config);
    ChannelReader reader(*config);
    EXPECT_EQ(reader.U16(), GameChannel::kServerConfigReturn);
    auto count = reader.I32();
    ASSERT_TRUE(count);
    for (int i = 0; i < *count; ++i) {
        EXPECT_TRUE(reader.Text());
        EXPECT_TRUE(reader.Bool());
        EXPECT_TRUE(reader.Text());
    }

    // A damaged frame is ignored; the heartbeat after it is answered.
    std::string damaged = ChannelFrame::Encode(ChannelWriter().U16(GameChannel::kHeartbeat).F32(1.0f).Bytes(), kKey);
    damaged.back() ^= 0x55;
    c.Send(damaged);
    c.Send(ChannelFrame::Encode(ChannelWriter().U16(GameChannel::kHeartbeat).F32(12.5f).Bytes(), kKey));
    auto reply = c.NextMessage();
    ASSERT_TRUE(reply);
    ChannelReader r(*reply);
    EXPECT_EQ(r.U16(), GameChannel::kHeartbeatReturn);
    // The reply repeats the value that was sent. Getting 12.5 and not 1.0 shows that the damaged
    // heartbeat before it went unanswered.
    EXPECT_EQ(r.F32(), 12.5f);
    auto serverTime = r.I64();
    ASSERT_TRUE(serverTime);
    // A lower bound that a clock counting seconds since 1970 has long passed; a zero or a time
    // since start-up would fail.
    EXPECT_GT(*serverTime, 1600000000);
    channel.Stop();
}

TEST(GameChannelTest, ANewConfigurationReachesEveryOpenConnectionAndTheNextOnes)
{
    GameChannel channel(kKey);
    ASSERT_TRUE(channel.Start("127.0.0.1", 0));
    Connection first(channel.Port()), second(channel.Port());
    // Reading the first configuration on both connections shows that the server holds them before
    // anything is published, and clears it away so that the next message is the new one.
    for (Connection* c : {&first, &second}) {
        auto items = c->NextConfiguration();
        ASSERT_TRUE(items);
        EXPECT_EQ((*items)["Heartbeat"], std::make_pair(true, std::string("30")));
        EXPECT_TRUE(items->count("ServerTime"));
    }
    channel.Publish({{"Heartbeat", true, "15"}, {"Notice", false, "今晚十点维护"}});
    for (Connection* c : {&first, &second}) {
        auto items = c->NextConfiguration();
        ASSERT_TRUE(items);
        // Two items were published; the channel adds the third itself.
        EXPECT_EQ(items->size(), 3u);
        EXPECT_EQ((*items)["Heartbeat"].second, "15");
        EXPECT_EQ((*items)["Notice"], std::make_pair(false, std::string("今晚十点维护")));
    }
    // Heartbeats are still answered in between; a connection made now starts with the new items.
    first.Send(ChannelFrame::Encode(ChannelWriter().U16(GameChannel::kHeartbeat).F32(3.0f).Bytes(), kKey));
    auto reply = first.NextMessage();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ChannelReader(*reply).U16(), GameChannel::kHeartbeatReturn);
    Connection later(channel.Port());
    auto items = later.NextConfiguration();
    ASSERT_TRUE(items);
    EXPECT_EQ((*items)["Notice"].second, "今晚十点维护");
    channel.Stop();
}

// A peer that reads nothing holds its own thread in a reply; a new configuration still reaches the others.
TEST(GameChannelTest, APeerStuckInAReplyDoesNotHoldUpAConfigurationForTheOthers)
{
    // Long enough that the stuck peer is still held when the connections are counted below; a
    // short limit would drop it first.
    GameChannel channel(kKey, {.SendSeconds = 20});
    ASSERT_TRUE(channel.Start("127.0.0.1", 0));
    Connection good(channel.Port());
    ASSERT_TRUE(good.NextConfiguration());
    const int fd = ConnectWithSmallReceiveBuffer(channel.Port());
    ASSERT_GE(fd, 0);
    char first[64];
    ASSERT_GT(::recv(fd, first, sizeof first, 0), 0);
    // Heartbeats until the server stops taking them: its thread for this peer waits in a reply.
    std::string beats;
    for (int i = 0; i < 200; ++i)
        beats += ChannelFrame::Encode(ChannelWriter().U16(GameChannel::kHeartbeat).F32(1.0f).Bytes(), kKey);
    int refused = 0;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15); // a bound, not a measurement
    // One refused send may just mean a buffer that is full for a moment, so 50 in a row are
    // required, about half a second apart from first to last. A send that gets through starts the
    // count again.
    while (refused < 50 && std::chrono::steady_clock::now() < giveUp) {
        if (::send(fd, beats.data(), beats.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
            ++refused;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            refused = 0;
        }
    }
    ASSERT_EQ(refused, 50);
    channel.Publish({{"Notice", true, "维护"}});
    auto items = good.NextConfiguration();
    ASSERT_TRUE(items);
    EXPECT_EQ((*items)["Notice"].second, "维护");
    EXPECT_EQ(channel.Connections(), 2); // the stuck peer was not waited for until it was dropped
    ::close(fd);
    channel.Stop();
}

TEST(GameChannelTest, APeerThatReadsNothingIsDroppedOnceItsRepliesStopLeaving)
{
    GameChannel channel(kKey, {.SendSeconds = 1});
    ASSERT_TRUE(channel.Start("127.0.0.1", 0));
    const int fd = ConnectWithSmallReceiveBuffer(channel.Port());
    ASSERT_GE(fd, 0);
    // Without a send time-out the blocking send below could hang, and the loop would check neither
    // the connection count nor its own deadline.
    timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    char first[64];
    ASSERT_GT(::recv(fd, first, sizeof first, 0), 0); // the configuration: the server holds the connection
    ASSERT_EQ(channel.Connections(), 1);
    // Heartbeats keep coming and no reply is ever read, until the server gives the peer up.
    std::string beats;
    for (int i = 0; i < 200; ++i)
        beats += ChannelFrame::Encode(ChannelWriter().U16(GameChannel::kHeartbeat).F32(1.0f).Bytes(), kKey);
    bool dropped = false;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30); // a bound, not a measurement
    while (!dropped && std::chrono::steady_clock::now() < giveUp) {
        // A time-out just means that the server has stopped reading for now. Any other error shows
        // that the connection is gone, as does a count of zero.
        if (::send(fd, beats.data(), beats.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            dropped = true;
        if (channel.Connections() == 0) dropped = true;
    }
    EXPECT_TRUE(dropped);
    ::close(fd);
    channel.Stop();
}

// Adds a choice of source address, so that one machine can appear to the channel as several.
class Peer : public ChannelClient {
public:
    Peer(int port, const char* source) : ChannelClient(port, kKey, source) {}
    // Served: the configuration comes first.
    bool Served() { return NextConfiguration().has_value(); }
    void Beat() { Send(ChannelFrame::Encode(ChannelWriter().U16(GameChannel::kHeartbeat).F32(1.0f).Bytes(), kKey)); }
};

TEST(GameChannelTest, OneAddressGetsItsShareOfTheSlotsAndNoMore)
{
    // Eight slots in total leave room to spare, so the refusal of the fourth connection comes from
    // the share of its address.
    GameChannel channel(kKey, {.MaxConnections = 8, .PerAddress = 3});
    ASSERT_TRUE(channel.Start("127.0.0.1", 0));
    std::vector<std::unique_ptr<Peer>> one;
    for (int i = 0; i < 3; ++i) {
        one.push_back(std::make_unique<Peer>(channel.Port(), "127.0.0.1"));
        EXPECT_TRUE(one.back()->Served()) << i;
    }
    Peer fourth(channel.Port(), "127.0.0.1");
    EXPECT_FALSE(fourth.Served());
    EXPECT_TRUE(ClosedWithin(fourth.Fd(), 5000));
    Peer other(channel.Port(), "127.0.0.2");
    EXPECT_TRUE(other.Served());
    // A slot given back is the address's again.
    one.pop_back();
    bool served = false;
    // The server notices a closed peer on its own time, so the freed slot may take a moment to
    // appear. A refused connection is closed, hence a new one for each attempt.
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        Peer again(channel.Port(), "127.0.0.1");
        served = again.Served();
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(served);
    channel.Stop();
}

TEST(GameChannelTest, APeerThatSendsNoFrameIsClosedAfterTheFirstFrameDeadline)
{
    GameChannel channel(kKey, {.FirstFrameSeconds = 1});
    ASSERT_TRUE(channel.Start("127.0.0.1", 0));
    Peer silent(channel.Port(), "127.0.0.1"), beating(channel.Port(), "127.0.0.1");
    ASSERT_TRUE(silent.Served() && beating.Served());
    // The reply proves that the frame was handled before the deadline of the silent peer is waited
    // for.
    beating.Beat();
    auto reply = beating.NextMessage();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ChannelReader(*reply).U16(), GameChannel::kHeartbeatReturn);
    EXPECT_TRUE(ClosedWithin(silent.Fd(), 5000)); // a bound, not a measurement
    // One that has spoken keeps its slot past that deadline.
    EXPECT_FALSE(ClosedWithin(beating.Fd(), 1500));
    // Of the two peers the one that sent a frame remains. The wait of 1.5 seconds above is longer
    // than the deadline of one second.
    EXPECT_EQ(channel.Connections(), 1);
    channel.Stop();
}

TEST(GameChannelTest, WhenFullThePeerHeardFromLongestAgoMakesRoom)
{
    GameChannel channel(kKey, {.MaxConnections = 4, .PerAddress = 4});
    ASSERT_TRUE(channel.Start("127.0.0.1", 0));
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 4; ++i) {
        std::string source = "127.0.0." + std::to_string(2 + i);
        peers.push_back(std::make_unique<Peer>(channel.Port(), source.c_str()));
        ASSERT_TRUE(peers.back()->Served()) << i;
    }
    // The first peer speaks, so the second has been silent longest.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    peers[0]->Beat();
    // Waiting for the answer makes sure that the first peer counts as heard from before the
    // newcomer connects. The oldest connection therefore stays, and the second peer has to go.
    ASSERT_TRUE(peers[0]->NextMessage());
    Peer newcomer(channel.Port(), "127.0.0.9");
    EXPECT_TRUE(newcomer.Served());
    EXPECT_TRUE(ClosedWithin(peers[1]->Fd(), 5000));
    // Exactly one peer makes room: the other three keep their connections, and with the newcomer
    // the four slots are full again.
    for (int i : {0, 2, 3}) EXPECT_FALSE(ClosedWithin(peers[i]->Fd(), 100)) << i;
    channel.Stop();
}

} // namespace
} // namespace rp::server::test
