/*
 * Runs the game channel: it owns a SocketManager and one main SocketTcpRoutine, connects and sends
 * on request, and passes incoming messages to the socket event dispatcher by their code. OnAwake
 * must run before OnStart, which dereferences the manager to build the routine and then listens
 * for two system replies that are merely logged. OnUpdate drives the manager, and ShutDown takes
 * everything down again. Outgoing protos are logged, encoded and then sent through the overload
 * for raw bytes.
 */
#include "network/SocketComponent.h"

#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/SocketEvent.h"
#include "network/socket/SocketFraming.h"
#include "network/socket/SocketManager.h"
#include "network/socket/SocketProtos.h"
#include "network/socket/SocketTcpRoutine.h"

namespace rp {

namespace {

// P must offer a static GetProto over a byte span, besides the name, code and JSON calls used for
// the two log lines.
template<class P>
void LogReceived(const std::vector<uint8_t>* buffer)
{
    // A null buffer is parsed as an empty message, so P's parser has to cope with zero bytes.
    const P proto = P::GetProto(buffer ? std::span<const uint8_t>(*buffer) : std::span<const uint8_t>());
    GameEntry::Log(LogCategory::PROTO, std::string("<color=#00eaff>接收消息:</color><color=#00ff9c>") +
                                           proto.ProtoEnName() + " " + std::to_string(proto.ProtoCode()) + "</color>");
    GameEntry::Log(LogCategory::PROTO, "<color=#c5e1dc>==>>" + proto.ToJson().dump() + "</color>");
}

} // namespace

// Constructor and destructor are defaulted here because the unique_ptr members need the complete
// SocketManager and SocketTcpRoutine, which the header only declares.
SocketComponent::SocketComponent() = default;
SocketComponent::~SocketComponent() = default;

void SocketComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    GameEntry::RegisterUpdateComponent(this);
    mSocketManager = std::make_unique<SocketManager>();
}

void SocketComponent::OnStart()
{
    // Leaving here keeps mMainSocket null and adds no listeners, so connecting and sending do
    // nothing and ShutDown has no listeners to remove.
    if (XorKey.empty()) {
        GameEntry::LogError("SocketComponent.XorKey is empty; the game channel stays closed");
        return;
    }
    std::vector<uint8_t> key(XorKey.begin(), XorKey.end());
    mMainSocket = std::make_unique<SocketTcpRoutine>(
        *mSocketManager, std::move(key), SocketTcpRoutine::Limits{MaxSendCount, MaxSendByteCount, MaxReceiveCount});
    mMainSocket->OnConnectOK = [] {};
    // The address of `content` is passed on, not a copy, so a listener that needs the bytes later
    // must copy them.
    mMainSocket->OnMessage = [](uint16_t code, const std::vector<uint8_t>& content) {
        if (GameEntry::Event && GameEntry::Event->SocketEvent) GameEntry::Event->SocketEvent->Dispatch(code, &content);
    };
    if (GameEntry::Event && GameEntry::Event->SocketEvent) {
        GameEntry::Event->SocketEvent->AddEventListener(static_cast<uint16_t>(ProtoCodeDef::System_HeartbeatReturn),
                                                        this, &SocketComponent::OnSystem_HeartbeatReturn);
        GameEntry::Event->SocketEvent->AddEventListener(
            static_cast<uint16_t>(ProtoCodeDef::System_GameServerConfigReturn), this,
            &SocketComponent::OnSystem_GameServerConfigReturn);
        // Remembers that the listeners were really added, since the dispatcher may be absent at
        // start and present at shutdown.
        mListening = true;
    }
}

void SocketComponent::OnUpdate()
{
    if (mSocketManager) mSocketManager->OnUpdate();
}

void SocketComponent::ShutDown()
{
    if (mSocketManager) mSocketManager->Clear();
    GameEntry::RemoveUpdateComponent(this);
    if (mListening && GameEntry::Event && GameEntry::Event->SocketEvent) {
        // The handler is built anew, so object and method must be the same pair that OnStart
        // added, or the listener is not found.
        GameEntry::Event->SocketEvent->RemoveEventListener(
            static_cast<uint16_t>(ProtoCodeDef::System_HeartbeatReturn),
            Handler<void(const std::vector<uint8_t>*)>(this, &SocketComponent::OnSystem_HeartbeatReturn));
        GameEntry::Event->SocketEvent->RemoveEventListener(
            static_cast<uint16_t>(ProtoCodeDef::System_GameServerConfigReturn),
            Handler<void(const std::vector<uint8_t>*)>(this, &SocketComponent::OnSystem_GameServerConfigReturn));
    }
    mListening = false;
    // The routine closes on the worker, so it goes before the manager that owns the worker.
    mMainSocket.reset();
    mSocketManager.reset();
    SocketSendMS.Dispose();
    SocketReceiveMS.Dispose();
}

void SocketComponent::ConnectToMainSocket(const std::string& ip, uint16_t port)
{
    if (mMainSocket) mMainSocket->Connect(ip, port);
}

void SocketComponent::SendMsg(std::span<const uint8_t> buffer)
{
    if (mMainSocket) mMainSocket->SendData(buffer);
}

void SocketComponent::SendMsg(const IProto& proto)
{
    // Logged before encoding, so these lines show an attempt to send; if the encoding fails, the
    // error follows them and nothing goes out.
    GameEntry::Log(LogCategory::PROTO, std::string("<color=#ffa200>发送消息:</color><color=#FFFB80>") +
                                           proto.ProtoEnName() + " " + std::to_string(proto.ProtoCode()) + "</color>");
    GameEntry::Log(LogCategory::PROTO, "<color=#ffdeb3>==>>" + proto.ToJson().dump() + "</color>");
    const auto bytes = proto.ToArray(false);
    if (!bytes) {
        GameEntry::LogError("{0} not sent: {1}", proto.ProtoEnName(), bytes.error());
        return;
    }
    SendMsg(*bytes);
}

void SocketComponent::RegisterSocketTcpRoutine(SocketTcpRoutine* routine)
{
    if (mSocketManager) mSocketManager->RegisterSocketTcpRoutine(routine);
}

void SocketComponent::RemoveSocketTcpRoutine(SocketTcpRoutine* routine)
{
    if (mSocketManager) mSocketManager->RemoveSocketTcpRoutine(routine);
}

void SocketComponent::OnSystem_HeartbeatReturn(const std::vector<uint8_t>* buffer)
{
    LogReceived<System_HeartbeatReturnProto>(buffer);
}

void SocketComponent::OnSystem_GameServerConfigReturn(const std::vector<uint8_t>* buffer)
{
    LogReceived<System_GameServerConfigReturnProto>(buffer);
}

} // namespace rp
