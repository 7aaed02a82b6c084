/*
 * Holds the process's one audio service and picks the backend for new ones. CreateAudioService
 * only returns a service; it must go through Install before Get hands it out.
 */
#include "platform/audio/IAudioService.h"

#include "engine/Log.h"
#include "platform/audio/SdlAudioService.h"
#include "platform/audio/VirtualAudioService.h"

namespace rp {

namespace {
std::unique_ptr<IAudioService>& Slot()
{
    static std::unique_ptr<IAudioService> service;
    return service;
}
} // namespace

IAudioService& AudioService::Get()
{
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<VirtualAudioService>();
    return *slot;
}

void AudioService::Install(std::unique_ptr<IAudioService> service)
{
    // Destroys the previous service, so references from an earlier Get end here. After installing
    // null, the next Get makes a virtual one.
    Slot() = std::move(service);
}

bool AudioService::Installed()
{
    return Slot() != nullptr;
}

std::unique_ptr<IAudioService> CreateAudioService(std::string_view backend)
{
    if (backend == "virtual") return std::make_unique<VirtualAudioService>();
    if (auto sdl = SdlAudioService::Open()) return sdl;
    Log::Warning("audio: playing silently on the virtual backend");
    return std::make_unique<VirtualAudioService>();
}

std::string ClipNameOf(std::string_view path)
{
    size_t slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    // "a/b.tar.ogg" gives "b.tar"; a leading dot is no extension, so ".ogg" stays whole.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

} // namespace rp
