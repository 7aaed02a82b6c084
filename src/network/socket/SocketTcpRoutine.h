#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rp {

class SocketManager;

// One TCP connection of the game channel. Connect and receive complete on the manager's worker
// thread; framing, sending and dispatch run on the frame loop.
class SocketTcpRoutine {
public:
    struct Limits {
        int MaxSendCount = 5;
        int MaxSendByteCount = 1024;
        int MaxReceiveCount = 5;
    };

    SocketTcpRoutine(SocketManager& manager, std::vector<uint8_t> xorKey, Limits limits);
    ~SocketTcpRoutine();
    SocketTcpRoutine(const SocketTcpRoutine&) = delete;
    SocketTcpRoutine& operator=(const SocketTcpRoutine&) = delete;

    void Connect(const std::string& ip, uint16_t port);
    // Frames a message (code + fields) and queues it.
    void SendData(std::span<const uint8_t> message);
    void DisConnect();
    void OnUpdate();

    bool IsConnected() const;
    std::function<void()> OnConnectOK;
    // Receives each message (code, content) on the frame loop.
    std::function<void(uint16_t code, const std::vector<uint8_t>& content)> OnMessage;

    // For tests and tools: frames queued but not yet handed to the socket, and bodies received.
    size_t QueuedSendCount() const;
    size_t QueuedReceiveCount() const;

private:
    struct Impl;
    std::shared_ptr<Impl> mImpl;
};

} // namespace rp
