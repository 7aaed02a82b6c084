/*
 * Turns outside text into a Language. Device locales are matched loosely and an unknown one gives
 * nullopt, leaving the choice to the caller; JSON values must match exactly and throw otherwise.
 */
#include "framework/Language.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace rp {

std::optional<Language> LanguageFromDevice(std::string_view device)
{
    std::string lang(device);
    // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which
    // is undefined.
    std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
    // The code must be the whole string or end at a separator: "zh-CN" and "en_US" match, "eng"
    // does not.
    auto is = [&](std::string_view code) {
        return lang.size() >= code.size() && lang.compare(0, code.size(), code) == 0 &&
               (lang.size() == code.size() || lang[code.size()] == '-' || lang[code.size()] == '_' ||
                lang[code.size()] == '.' || lang[code.size()] == '@');
    };
    // Language names as some systems report them ("Chinese", "ChineseSimplified", "English").
    auto named = [&](std::string_view word) { return lang.rfind(word, 0) == 0; };
    if (is("zh") || named("chinese")) return Language::Chinese;
    if (is("en") || named("english")) return Language::English;
    return std::nullopt;
}

void from_json(const nlohmann::json& j, Language& language)
{
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v != 0 && v != 1) throw std::invalid_argument("Language must be 0 (Chinese) or 1 (English)");
        language = static_cast<Language>(v);
        return;
    }
    // Anything but an integer must be a string here; get throws for other types, 1.0 included.
    std::string name = j.get<std::string>();
    if (name == "Chinese")
        language = Language::Chinese;
    else if (name == "English")
        language = Language::English;
    else
        throw std::invalid_argument("unknown Language \"" + name + "\"");
}

} // namespace rp
