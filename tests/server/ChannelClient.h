/*
 * Connects to the channel over loopback, cuts the received bytes into frames and decodes them with
 * the connection's key. Bytes collect in one buffer, so split or joined frames still come out as
 * single messages in order. Reading a configuration builds on this and uses up the next message
 * even when it is of another kind.
 */
#pragma once

#include "LoopbackSocket.h"
#include "server/ChannelFrame.h"
#include "server/GameChannel.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace rp::server::test {

// An app's end of the game channel: frames in and out, a receive time-out of ten seconds.
class ChannelClient {
public:
    ChannelClient(int port, std::string key, const char* source = nullptr)
        : mKey(std::move(key)), mFd(ConnectLoopback(port, 0, 10, source))
    {}
    ~ChannelClient()
    {
        if (mFd >= 0) ::close(mFd);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    ChannelClient(const ChannelClient&) = delete;
    ChannelClient& operator=(const ChannelClient&) = delete;

    bool Connected() const { return mFd >= 0; }
    int Fd() const { return mFd; }
    void Send(const std::string& bytes) { ::send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    std::optional<std::string> NextMessage()
    {
        // Frames already buffered go first; otherwise the client could wait in recv for bytes it
        // already has. An empty result can mean a closed connection, a time-out or a frame that
        // failed to decode.
        while (true) {
            if (auto body = ChannelFrame::Take(mBuffer)) return ChannelFrame::Decode(*body, mKey);
            char chunk[1024];
            ssize_t n = ::recv(mFd, chunk, sizeof chunk, 0);
            if (n <= 0) return std::nullopt;
            mBuffer.append(chunk, static_cast<size_t>(n));
        }
    }

    // The items of the next configuration message (code: open, value); none when another message or nothing came.
    std::optional<std::map<std::string, std::pair<bool, std::string>>> NextConfiguration()
    {
        auto message = NextMessage();
        if (!message) return std::nullopt;
        ChannelReader reader(*message);
        if (reader.U16() != GameChannel::kServerConfigReturn) return std::nullopt;
        auto count = reader.I32();
        if (!count) return std::nullopt;
        std::map<std::string, std::pair<bool, std::string>> items;
        for (int i = 0; i < *count; ++i) {
            auto code = reader.Text();
            auto open = reader.Bool();
            auto param = reader.Text();
            if (!code || !open || !param) return std::nullopt;
            items[*code] = {*open, *param};
        }
        return items;
    }

private:
    std::string mKey;
    int mFd;
    std::string mBuffer;
};

} // namespace rp::server::test
