/*
 * Takes the starting language from the device when it names a supported one, and turns keys into
 * formatted text; an unknown key and an unset table both give nullopt.
 */
#include "framework/LocalizationComponent.h"

#include "platform/Platform.h"

namespace rp {

void LocalizationComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    if (ISystem* system = Platform::Get().System.get())
        if (auto language = LanguageFromDevice(system->DeviceLanguage())) currLanguage = *language;
}

std::optional<std::string> LocalizationComponent::GetString(std::string_view key, std::span<const FormatArg> args) const
{
    const std::string* text = mLocalizationManager->Find(key);
    if (!text) return std::nullopt;
    return FormatComposite(*text, args);
}

} // namespace rp
