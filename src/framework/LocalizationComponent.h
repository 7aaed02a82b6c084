#pragma once

#include "framework/Language.h"
#include "framework/LocalizationManager.h"
#include "framework/TextFormat.h"
#include "framework/ZeltoBaseComponent.h"

#include <concepts>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rp {

class LocalizationComponent : public ZeltoBaseComponent {
public:
    LocalizationComponent() : mLocalizationManager(std::make_unique<LocalizationManager>()) {}

    // Scene setting; kept when the device language is neither Chinese nor English.
    Language currLanguage = Language::Chinese;

    // Fixed when the component is created, before the tables load.
    Language CurrLanguage() const { return currLanguage; }

    // The key's text formatted with `args`, or null when the table has no such key.
    std::optional<std::string> GetString(std::string_view key, std::span<const FormatArg> args = {}) const;
    template<class... A>
    requires(sizeof...(A) > 0 && (std::constructible_from<FormatArg, A> &&
                                  ...)) std::optional<std::string> GetString(std::string_view key, A&&... args)
    const
    {
        const FormatArg list[] = {FormatArg(std::forward<A>(args))...};
        return GetString(key, std::span<const FormatArg>(list));
    }

    LocalizationManager& Manager() { return *mLocalizationManager; }

    void OnAwake() override;
    void ShutDown() override {}

private:
    std::unique_ptr<LocalizationManager> mLocalizationManager;
};

} // namespace rp
