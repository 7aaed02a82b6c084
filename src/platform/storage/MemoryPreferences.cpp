/*
 * Looks up typed values in a map whose entries hold either an int or a string; an absent key and a
 * value of the other type both give none.
 */
#include "platform/storage/MemoryPreferences.h"

namespace rp {

std::optional<int> MemoryPreferences::GetInt(const std::string& key) const
{
    auto it = mValues.find(key);
    if (it == mValues.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
    return std::get<int>(it->second);
}

std::optional<std::string> MemoryPreferences::GetString(const std::string& key) const
{
    auto it = mValues.find(key);
    if (it == mValues.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
}

} // namespace rp
