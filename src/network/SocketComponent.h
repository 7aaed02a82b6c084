#pragma once

#include "framework/IUpdateComponent.h"
#include "framework/ZeltoBaseComponent.h"
#include "tables/MSUtil.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rp {

class IProto;
class SocketManager;
class SocketTcpRoutine;

// The game channel of the hub: the main connection, its framing, and dispatch of incoming
// messages to the socket dispatcher by code. Nothing connects it until a caller asks.
class SocketComponent : public ZeltoBaseComponent, public IUpdateComponent {
public:
    SocketComponent();
    ~SocketComponent() override;

    // Settings of the scene.
    int MaxSendCount = 5;
    int MaxSendByteCount = 1024;
    int MaxReceiveCount = 5;
    // The 22-byte scrambling key shared with the game server (its bytes are the key): a setting of
    // the scene only; without one the game channel stays closed.
    std::string XorKey;

    MSUtil SocketSendMS;
    MSUtil SocketReceiveMS;

    void ConnectToMainSocket(const std::string& ip, uint16_t port);
    void SendMsg(std::span<const uint8_t> buffer);
    void SendMsg(const IProto& proto);
    void RegisterSocketTcpRoutine(SocketTcpRoutine* routine);
    void RemoveSocketTcpRoutine(SocketTcpRoutine* routine);

    SocketTcpRoutine* MainSocket() { return mMainSocket.get(); }
    SocketManager* Manager() { return mSocketManager.get(); }

    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void ShutDown() override;

private:
    void OnSystem_HeartbeatReturn(const std::vector<uint8_t>* buffer);
    void OnSystem_GameServerConfigReturn(const std::vector<uint8_t>* buffer);

    std::unique_ptr<SocketManager> mSocketManager;
    std::unique_ptr<SocketTcpRoutine> mMainSocket;
    bool mListening = false;
};

} // namespace rp
