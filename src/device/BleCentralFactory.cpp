#include "device/BleCentralFactory.h"

#include "framework/GameEntry.h"
#include "padsim/PadPeripheral.h"
#include "platform/ble/BlueZBleCentral.h"
#include "platform/ble/SimBleCentral.h"

namespace rp {

MadeBleCentral MakeBleCentral(const BleBackendSettings& settings, std::function<double()> clock)
{
    MadeBleCentral made;
    if (settings.Backend == "sim") {
        PadTolerances tolerances;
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
        made.Central = std::move(central);
        return made;
    }
    if (settings.Backend != "bluez")
        GameEntry::LogError("BLE backend \"" + settings.Backend + "\" is unknown; using bluez");
    made.Central = std::make_unique<BlueZBleCentral>(settings.BusAddress);
    return made;
}

} // namespace rp
