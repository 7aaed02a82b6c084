#pragma once
// The GATT table and identity the simulated pad presents, on the sim central and on D-Bus.
// UUIDs are lower case, as BlueZ reports them.

#include <string_view>

namespace rp {

inline constexpr std::string_view kSimPadName = "Tibu-Sim";
inline constexpr std::string_view kSimPadAddress = "C0:DE:5A:D0:00:01";

inline constexpr std::string_view kSimPadService = "28df0001-1e08-40d4-a9bf-be735ad51816";
inline constexpr std::string_view kSimPadSend = "28df0002-1e08-40d4-a9bf-be735ad51816";
inline constexpr std::string_view kSimPadReceive = "28df0003-1e08-40d4-a9bf-be735ad51816";
// A second, standard service, so that clients meet characteristics they must ignore.
inline constexpr std::string_view kDeviceInformationService = "0000180a-0000-1000-8000-00805f9b34fb";
inline constexpr std::string_view kManufacturerNameCharacteristic = "00002a29-0000-1000-8000-00805f9b34fb";
inline constexpr std::string_view kSimPadManufacturer = "Tibu";

} // namespace rp
