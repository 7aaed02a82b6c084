#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/ui/JsonEnum.h"

// JSON names for an enum, like NLOHMANN_JSON_SERIALIZE_ENUM but strict: a name that is not listed
// (a typo in a template) is an error naming the allowed ones, not silently the first value.
//   RP_JSON_ENUM(TextAnchor, {{TextAnchor::UpperLeft, "UpperLeft"}, ...})
#define RP_JSON_ENUM(ENUM_TYPE, ...)                                                                                   \
    inline void from_json(const nlohmann::json& j, ENUM_TYPE& e)                                                       \
    {                                                                                                                  \
        static const std::pair<ENUM_TYPE, const char*> names[] = __VA_ARGS__;                                          \
        std::string allowed;                                                                                           \
        for (auto& [v, n] : names) {                                                                                   \
            if (j.is_string() && j.get_ref<const std::string&>() == n) {                                               \
                e = v;                                                                                                 \
                return;                                                                                                \
            }                                                                                                          \
            allowed += allowed.empty() ? n : std::string(", ") + n;                                                    \
        }                                                                                                              \
        throw std::invalid_argument("expected one of " + allowed + ", got " + j.dump());                               \
    }                                                                                                                  \
    inline void to_json(nlohmann::json& j, const ENUM_TYPE& e)                                                         \
    {                                                                                                                  \
        static const std::pair<ENUM_TYPE, const char*> names[] = __VA_ARGS__;                                          \
        for (auto& [v, n] : names)                                                                                     \
            if (v == e) {                                                                                              \
                j = n;                                                                                                 \
                return;                                                                                                \
            }                                                                                                          \
        j = nullptr;                                                                                                   \
    }
