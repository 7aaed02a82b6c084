#include "network/socket/SocketProtos.h"

#include "framework/GameEntry.h"
#include "network/SocketComponent.h"
#include "tables/MSUtil.h"

#include <algorithm>

namespace rp {

namespace {

// The component's shared buffers on the frame loop; a private one where there is no component.
MSUtil& SendBuffer(MSUtil& fallback) { return GameEntry::Socket ? GameEntry::Socket->SocketSendMS : fallback; }
MSUtil& ReceiveBuffer(MSUtil& fallback) { return GameEntry::Socket ? GameEntry::Socket->SocketReceiveMS : fallback; }

template <class F>
auto ReadFrom(std::span<const uint8_t> buffer, bool isChild, F&& read)
{
    MSUtil local;
    MSUtil& ms = isChild ? local : ReceiveBuffer(local);
    (void)ms.Clear();
    (void)ms.Write(buffer);
    ms.SetPosition(0);
    return read(ms);
}

} // namespace

std::vector<uint8_t> IProto::ToArray(bool isChild) const
{
    MSUtil local;
    MSUtil& ms = isChild ? local : SendBuffer(local);
    (void)ms.Clear();
    if (!isChild)
        (void)ms.WriteUShort(ProtoCode());
    WriteFields(ms);
    return ms.ToArray();
}

void System_HeartbeatProto::WriteFields(MSUtil& ms) const { (void)ms.WriteFloat(LocalTime); }
nlohmann::ordered_json System_HeartbeatProto::ToJson() const { return {{"LocalTime", LocalTime}}; }
System_HeartbeatProto System_HeartbeatProto::GetProto(std::span<const uint8_t> buffer, bool isChild)
{
    return ReadFrom(buffer, isChild, [](MSUtil& ms) {
        System_HeartbeatProto p;
        p.LocalTime = ms.ReadFloat();
        return p;
    });
}

void System_HeartbeatReturnProto::WriteFields(MSUtil& ms) const
{
    (void)ms.WriteFloat(LocalTime);
    (void)ms.WriteLong(ServerTime);
}
nlohmann::ordered_json System_HeartbeatReturnProto::ToJson() const
{
    return {{"LocalTime", LocalTime}, {"ServerTime", ServerTime}};
}
System_HeartbeatReturnProto System_HeartbeatReturnProto::GetProto(std::span<const uint8_t> buffer, bool isChild)
{
    return ReadFrom(buffer, isChild, [](MSUtil& ms) {
        System_HeartbeatReturnProto p;
        p.LocalTime = ms.ReadFloat();
        p.ServerTime = ms.ReadLong();
        return p;
    });
}

void System_GameServerConfigReturnProto::WriteFields(MSUtil& ms) const
{
    (void)ms.WriteInt(ConfigCount);
    for (const auto& item : ServerConfigList) {
        (void)ms.WriteUTF8String(item.ConfigCode);
        (void)ms.WriteBool(item.IsOpen);
        (void)ms.WriteUTF8String(item.Param);
    }
}
nlohmann::ordered_json System_GameServerConfigReturnProto::ToJson() const
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : ServerConfigList)
        list.push_back({{"ConfigCode", item.ConfigCode}, {"IsOpen", item.IsOpen}, {"Param", item.Param}});
    return {{"ConfigCount", ConfigCount}, {"ServerConfigList", list}};
}
System_GameServerConfigReturnProto System_GameServerConfigReturnProto::GetProto(std::span<const uint8_t> buffer, bool isChild)
{
    return ReadFrom(buffer, isChild, [](MSUtil& ms) {
        System_GameServerConfigReturnProto p;
        p.ConfigCount = ms.ReadInt();
        // A count beyond what the bytes could hold is a corrupt message, not a reason to allocate.
        const int32_t count = std::clamp<int32_t>(p.ConfigCount, 0, static_cast<int32_t>(ms.Remaining() / 5));
        for (int32_t i = 0; i < count; ++i) {
            ConfigItem item;
            item.ConfigCode = ms.ReadUTF8String();
            item.IsOpen = ms.ReadBool();
            item.Param = ms.ReadUTF8String();
            p.ServerConfigList.push_back(std::move(item));
        }
        return p;
    });
}

} // namespace rp
