#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rp::server {

// The fields of an application/x-www-form-urlencoded body (or of a query).
class FormBody {
public:
    // The app sends fewer than twenty fields a call.
    static constexpr size_t kMaxFields = 100;

    // False for malformed percent escapes, a field seen twice or more than kMaxFields fields.
    bool Parse(std::string_view body);

    bool Has(const std::string& name) const { return mFields.count(name) != 0; }
    // The raw text of a field, none when absent.
    std::optional<std::string> Text(const std::string& name) const;
    // Decimal integers only ("12", "-3"); none when absent or not a number in range.
    std::optional<int64_t> Int(const std::string& name) const;
    // Decimal numbers ("66.67", "1e-04"); none when absent, malformed or not finite.
    std::optional<double> Real(const std::string& name) const;

    void Set(const std::string& name, std::string value) { mFields[name] = std::move(value); }
    const std::map<std::string, std::string>& Fields() const { return mFields; }

    static std::optional<std::string> Decode(std::string_view text);
    static std::string Encode(std::string_view text);

private:
    std::map<std::string, std::string> mFields;
};

} // namespace rp::server
