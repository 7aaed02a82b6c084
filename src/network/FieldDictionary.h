#pragma once
// The field dictionary of a POST: keys in the order they were added, values typed as the
// request records declare them. A string field that is none stays in the dictionary and is left
// out of the form body.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rp {

using FieldValue = std::variant<std::monostate, int32_t, uint16_t, float, int64_t, std::string>;

class FieldDictionary {
public:
    void Clear() { mEntries.clear(); }
    // Pooled dictionaries come and go back empty.
    void Reset() { Clear(); }
    // Replaces the value of an existing key in place, so its position stays.
    void Set(const std::string& key, FieldValue value);
    void Set(const std::string& key, const std::optional<std::string>& value)
    {
        Set(key, value ? FieldValue(*value) : FieldValue());
    }
    void Set(const std::string& key, const char* value)
    {
        Set(key, value ? FieldValue(std::string(value)) : FieldValue());
    }
    void Set(const std::string& key, std::string value) { Set(key, FieldValue(std::move(value))); }
    const FieldValue* Find(const std::string& key) const;
    const std::vector<std::pair<std::string, FieldValue>>& Entries() const { return mEntries; }
    size_t Size() const { return mEntries.size(); }

private:
    std::vector<std::pair<std::string, FieldValue>> mEntries;
};

// The value's default text: integers in decimal, floats in their shortest round-trip form with a
// point, strings as they are; none for a none value.
std::optional<std::string> FieldText(const FieldValue& value);

// "a=1&b=x+y": every field that is not none, percent-encoded in UTF-8 as an HTML form.
std::string EncodeFormBody(const FieldDictionary& dict);

// The dictionary as JSON text for the log, with every secret value (password, SMS code) masked.
std::string FieldsForLog(const FieldDictionary& dict);

// Replaces the value of every secret member with asterisks, at any depth, also inside string
// members that hold JSON text themselves.
std::string MaskPasswordsInJson(const std::string& jsonText);

} // namespace rp
