#pragma once
// Messages of the game channel: a 16-bit code, then the fields in the binary stream encoding.

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rp {

class MSUtil;

enum class ProtoCodeDef : uint16_t {
    System_Heartbeat = 10005,
    System_HeartbeatReturn = 10006,
    System_GameServerConfigReturn = 10007,
};

class IProto {
public:
    virtual ~IProto() = default;
    virtual uint16_t ProtoCode() const = 0;
    virtual const char* ProtoEnName() const = 0;
    // With the code unless the message is nested in another; an error when a field cannot be
    // written (a text of 65536 bytes or more), instead of a message the peer would misread.
    [[nodiscard]] tl::expected<std::vector<uint8_t>, std::string> ToArray(bool isChild) const;
    virtual nlohmann::ordered_json ToJson() const = 0;

protected:
    [[nodiscard]] virtual tl::expected<void, std::string> WriteFields(MSUtil& ms) const = 0;
};

struct System_HeartbeatProto : IProto {
    float LocalTime = 0;
    uint16_t ProtoCode() const override { return static_cast<uint16_t>(ProtoCodeDef::System_Heartbeat); }
    const char* ProtoEnName() const override { return "System_Heartbeat"; }
    nlohmann::ordered_json ToJson() const override;
    static System_HeartbeatProto GetProto(std::span<const uint8_t> buffer, bool isChild = false);

protected:
    [[nodiscard]] tl::expected<void, std::string> WriteFields(MSUtil& ms) const override;
};

struct System_HeartbeatReturnProto : IProto {
    float LocalTime = 0;
    int64_t ServerTime = 0;
    uint16_t ProtoCode() const override { return static_cast<uint16_t>(ProtoCodeDef::System_HeartbeatReturn); }
    const char* ProtoEnName() const override { return "System_HeartbeatReturn"; }
    nlohmann::ordered_json ToJson() const override;
    static System_HeartbeatReturnProto GetProto(std::span<const uint8_t> buffer, bool isChild = false);

protected:
    [[nodiscard]] tl::expected<void, std::string> WriteFields(MSUtil& ms) const override;
};

struct System_GameServerConfigReturnProto : IProto {
    struct ConfigItem {
        std::string ConfigCode;
        bool IsOpen = false;
        std::string Param;
    };
    int32_t ConfigCount = 0;
    std::vector<ConfigItem> ServerConfigList;
    uint16_t ProtoCode() const override { return static_cast<uint16_t>(ProtoCodeDef::System_GameServerConfigReturn); }
    const char* ProtoEnName() const override { return "System_GameServerConfigReturn"; }
    nlohmann::ordered_json ToJson() const override;
    static System_GameServerConfigReturnProto GetProto(std::span<const uint8_t> buffer, bool isChild = false);

protected:
    [[nodiscard]] tl::expected<void, std::string> WriteFields(MSUtil& ms) const override;
};

} // namespace rp
