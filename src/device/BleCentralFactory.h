#pragma once
// Picks the BLE central backend from the Bluetooth component's settings.

#include "platform/ble/IBleCentral.h"

#include <functional>
#include <memory>
#include <string>

namespace rp {

class PadPeripheral;
class SimBleCentral;

struct BleBackendSettings {
    std::string Backend = "bluez"; // "bluez" or "sim"
    std::string BusAddress;        // empty: the system bus
    double PupilSpreadMs = 25.0;   // below 0: no scripted pupil on the sim pad
    double PupilMissProbability = 0.05;
    double OnTimeMs = 50.0; // the sim pad's grading tolerances
    double GradeWindowMs = 150.0;
};

struct MadeBleCentral {
    std::unique_ptr<IBleCentral> Central;
    std::shared_ptr<PadPeripheral> SimPad; // the in-process pad of the sim backend
    SimBleCentral* SimCentral = nullptr;   // owned by Central; the sim backend only
};

// An unknown backend name falls back to BlueZ, with an error line naming it.
MadeBleCentral MakeBleCentral(const BleBackendSettings& settings, std::function<double()> clock);

} // namespace rp
