/*
 * Converts the channel's messages between their fields, the binary stream and JSON. ToArray writes
 * the message code and leaves the rest to WriteFields; GetProto reads the fields back in the same
 * order, so the two must change together. Top-level calls go through the socket component's two
 * shared buffers, which have no lock here and so belong to one thread, the frame loop.
 */
#include "network/socket/SocketProtos.h"

#include "framework/GameEntry.h"
#include "network/SocketComponent.h"
#include "tables/MSUtil.h"

#include <algorithm>

namespace rp {

namespace {

// Reads through the component's shared buffer on the frame loop; through a stream over the bytes
// for a nested message, without a component, or when the shared buffer is gone.
template<class F>
auto ReadFrom(std::span<const uint8_t> buffer, bool isChild, F&& read)
{
    // A nested message must not take the shared buffer: clearing it would wipe the outer message
    // that is still being read.
    if (!isChild && GameEntry::Socket) {
        MSUtil& shared = GameEntry::Socket->SocketReceiveMS;
        if (shared.Clear() && shared.Write(buffer)) {
            shared.SetPosition(0);
            return read(shared);
        }
    }
    MSUtil own(buffer);
    return read(own);
}

} // namespace

tl::expected<std::vector<uint8_t>, std::string> IProto::ToArray(bool isChild) const
{
    // The shared send buffer on the frame loop; a stream of its own otherwise or when that is gone.
    MSUtil own;
    MSUtil* ms = &own;
    // The same holds for sending, where the outer message's code and first fields may already be
    // in the shared buffer.
    if (!isChild && GameEntry::Socket && GameEntry::Socket->SocketSendMS.Clear()) ms = &GameEntry::Socket->SocketSendMS;
    if (!isChild)
        if (auto r = ms->WriteUShort(ProtoCode()); !r) return tl::unexpected(r.error());
    // A failure can leave half a message in the shared buffer. Those bytes are not returned, and
    // the next top-level call clears them before it writes.
    if (auto r = WriteFields(*ms); !r) return tl::unexpected(std::string(ProtoEnName()) + ": " + r.error());
    return ms->ToArray();
}

tl::expected<void, std::string> System_HeartbeatProto::WriteFields(MSUtil& ms) const
{
    return ms.WriteFloat(LocalTime);
}
nlohmann::ordered_json System_HeartbeatProto::ToJson() const
{
    return {{"LocalTime", LocalTime}};
}
// The buffer starts at the first field, without the message code; SocketTcpRoutine::OnUpdate has
// already cut that off.
System_HeartbeatProto System_HeartbeatProto::GetProto(std::span<const uint8_t> buffer, bool isChild)
{
    return ReadFrom(buffer, isChild, [](MSUtil& ms) {
        System_HeartbeatProto p;
        p.LocalTime = ms.ReadFloat();
        return p;
    });
}

tl::expected<void, std::string> System_HeartbeatReturnProto::WriteFields(MSUtil& ms) const
{
    if (auto r = ms.WriteFloat(LocalTime); !r) return r;
    return ms.WriteLong(ServerTime);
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

tl::expected<void, std::string> System_GameServerConfigReturnProto::WriteFields(MSUtil& ms) const
{
    // The count is written as it stands, not taken from the list, so the caller keeps it equal to
    // the number of items; the reader relies on it.
    if (auto r = ms.WriteInt(ConfigCount); !r) return r;
    for (const auto& item : ServerConfigList) {
        if (auto r = ms.WriteUTF8String(item.ConfigCode); !r) return r;
        if (auto r = ms.WriteBool(item.IsOpen); !r) return r;
        if (auto r = ms.WriteUTF8String(item.Param); !r) return r;
    }
    return {};
}
nlohmann::ordered_json System_GameServerConfigReturnProto::ToJson() const
{
    // Made an array explicitly so that an empty list comes out as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& item : ServerConfigList)
        list.push_back({{"ConfigCode", item.ConfigCode}, {"IsOpen", item.IsOpen}, {"Param", item.Param}});
    return {{"ConfigCount", ConfigCount}, {"ServerConfigList", list}};
}
System_GameServerConfigReturnProto System_GameServerConfigReturnProto::GetProto(std::span<const uint8_t> buffer,
                                                                                bool isChild)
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
