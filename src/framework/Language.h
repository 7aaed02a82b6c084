#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rp {

enum class Language : int32_t {
    Chinese = 0,
    English = 1,
};

// The language a device language names: zh, zh-Hans, zh-Hant, zh-CN, zh_TW … → Chinese;
// en, en-US … → English; anything else → none (the scene's setting stays).
std::optional<Language> LanguageFromDevice(std::string_view deviceLanguage);

// Scene JSON: 0/1 or "Chinese"/"English".
void from_json(const nlohmann::json& j, Language& language);

} // namespace rp
