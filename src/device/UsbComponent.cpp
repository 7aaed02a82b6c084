/*
 * Chooses the MIDI input for the process, then creates the kit manager and the USB manager. The
 * library has to be installed first, because constructing UsbManager sets up the receiver whose
 * scripts connect to it. Shutting down disposes the receiver but keeps both managers.
 */
#include "device/UsbComponent.h"

#include "device/BridgeMidiAndroid.h"
#include "device/midi/CombinedMidiController.h"
#include "device/midi/RtMidiController.h"
#include "device/midi/UsbMidiLibrary.h"
#include "device/midi/VirtualMidiInput.h"
#include "framework/GameEntry.h"

#include <filesystem>
#include <memory>

#include <unistd.h>

namespace rp {

namespace {

void InstallLibrary(const std::string& backend)
{
    // A library already found under this name wins over the scene setting, whatever that says, and
    // no second controller is built.
    if (UsbMidiLibrary::FindClass(BridgeMidiAndroid::PluginName)) return;
    std::string chosen = backend;
    if (chosen == "auto") {
        // Asking JACK when no server runs fills the terminal with the library's own complaints.
        std::error_code error;
        // The file's presence stands for a running default server of this user: for user id 1000
        // the path is /dev/shm/jack_default_1000_0. ALSA is tested first, so it wins when both
        // exist. The error_code overloads make a failed lookup count as absent instead of
        // throwing.
        const std::string jackServer = "/dev/shm/jack_default_" + std::to_string(::getuid()) + "_0";
        if (std::filesystem::exists("/dev/snd/seq", error))
            chosen = "alsa";
        else if (std::filesystem::exists(jackServer, error))
            chosen = "jack";
        else {
            GameEntry::Log(LogCategory::NORMAL, "没有 MIDI 系统 (ALSA/JACK)：只有键盘和虚拟输入");
            chosen = "virtual";
        }
    }
    if (chosen == "virtual") {
        UsbMidiLibrary::Install(BridgeMidiAndroid::PluginName, [] { return &VirtualMidiInput::Shared(); });
        return;
    }
    if (chosen != "alsa" && chosen != "jack") {
        GameEntry::LogError("MIDI backend \"" + backend + "\" is unknown; using the virtual input");
        UsbMidiLibrary::Install(BridgeMidiAndroid::PluginName, [] { return &VirtualMidiInput::Shared(); });
        return;
    }
    auto api = chosen == "jack" ? RtMidiController::Api::Jack : RtMidiController::Api::Alsa;
    // The virtual input stays available beside the instruments (keyboard, automation driver).
    std::shared_ptr<UsbMidiController> virtualInput(&VirtualMidiInput::Shared(), [](UsbMidiController*) {});
    auto controller = std::make_shared<CombinedMidiController>(
        std::vector<std::shared_ptr<UsbMidiController>>{std::make_shared<RtMidiController>(api), virtualInput});
    // The lambda's copy of the shared pointer keeps the combined controller alive for as long as
    // the installed function exists, since callers get only a raw pointer.
    UsbMidiLibrary::Install(BridgeMidiAndroid::PluginName, [controller] { return controller.get(); });
}

} // namespace

void UsbComponent::OnStart()
{
    InstallLibrary(MidiBackend);
    // Made before the USB manager so that kits can be found once its scripts start. The null tests
    // keep kits already heard if OnStart runs again.
    if (!drumKitManager) drumKitManager = std::make_unique<DrumKitManager>();
    if (!usbManager) usbManager = std::make_unique<UsbManager>();
}

void UsbComponent::ShutDown()
{
    if (usbManager) usbManager->Dispose();
}

} // namespace rp
