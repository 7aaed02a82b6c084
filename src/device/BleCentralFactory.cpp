/*
 * Builds the BLE central that the settings ask for. MakeBleCentral first resolves the backend
 * name, then either puts a pad simulator behind a SimBleCentral or creates a BlueZ central. For
 * the simulator the result also carries the pad and a raw pointer to its central, so that the
 * caller can drive both; with BlueZ these stay null.
 */
#include "device/BleCentralFactory.h"

#include "framework/GameEntry.h"
#include "device/pad/PadPeripheral.h"
#include "platform/ble/BlueZBleCentral.h"
#include "platform/ble/SimBleCentral.h"

#include <cstdlib>
#include <filesystem>

namespace rp {

namespace {

// "auto" is BlueZ where a system bus exists to reach it (or a bus is named), else the sim pad.
std::string ChooseBackend(const BleBackendSettings& settings)
{
    if (settings.Backend != "auto") return settings.Backend;
    if (!settings.BusAddress.empty() || std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) return "bluez";
    std::error_code error;
    // The error_code overloads do not throw; a path that cannot be examined counts as absent.
    if (std::filesystem::exists("/run/dbus/system_bus_socket", error) ||
        std::filesystem::exists("/var/run/dbus/system_bus_socket", error))
        return "bluez";
    GameEntry::Log(LogCategory::NORMAL, "没有系统总线上的蓝牙：使用模拟练习垫 Tibu-Sim");
    return "sim";
}

} // namespace

MadeBleCentral MakeBleCentral(const BleBackendSettings& settings, std::function<double()> clock)
{
    MadeBleCentral made;
    const std::string backend = ChooseBackend(settings);
    if (backend == "sim") {
        PadTolerances tolerances;
        // The two values are taken together or not at all: 80 with a window of 60 is refused, and
        // PadTolerances keeps its own defaults.
        if (settings.OnTimeMs >= 0 && settings.GradeWindowMs >= settings.OnTimeMs) {
            tolerances.OnTimeMs = settings.OnTimeMs;
            tolerances.GradeWindowMs = settings.GradeWindowMs;
        } else {
            GameEntry::LogError("sim pad tolerances need 0 <= on time <= window; using 50 and 150 ms");
        }
        auto pad = std::make_shared<PadSimulator>(RhythmFigures::Defaults(), tolerances);
        if (settings.PupilSpreadMs >= 0) {
            PupilSettings pupil;
            pupil.SpreadMs = settings.PupilSpreadMs;
            pupil.MissProbability = settings.PupilMissProbability;
            pad->SetPupil(pupil);
        }
        made.SimPad = std::make_shared<PadPeripheral>(pad);
        auto central = std::make_unique<SimBleCentral>(std::move(clock));
        central->AddPeripheral(made.SimPad);
        // Taken before the move empties the local pointer; it stays valid only as long as
        // made.Central's object lives.
        made.SimCentral = central.get();
        made.Central = std::move(central);
        return made;
    }
    if (backend != "bluez") GameEntry::LogError("BLE backend \"" + settings.Backend + "\" is unknown; using bluez");
    made.Central = std::make_unique<BlueZBleCentral>(settings.BusAddress);
    return made;
}

} // namespace rp
