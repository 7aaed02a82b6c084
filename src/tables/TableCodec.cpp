/*
 * Converts table rows between JSON and bytes, with the schema's column order as the only guide,
 * since the bytes carry no column names or types. Encode writes the header, then checks each row's
 * keys and hands its cells to WriteCell, stopping at the first error. Decode walks the same order
 * and checks the bytes left before each read. A cell of the wrong width would shift everything
 * after it, so the two column switches must agree on sizes.
 */
#include "tables/TableCodec.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "tables/MSUtil.h"
#include "tables/Utf8.h"

namespace rp {

namespace {

using json = nlohmann::ordered_json;

// The wording fits after "found " in an error. The kind follows how the number is stored, not its
// value: 2.0 counts as a number with a fraction, and an Int column refuses it.
std::string JsonKind(const json& v)
{
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number_integer() || v.is_number_unsigned()) return "an integer";
    if (v.is_number_float()) return "a number with a fraction";
    if (v.is_string()) return "text";
    if (v.is_array()) return "an array";
    return "an object";
}

// Turns the zero-based index into a row number: index 4 with Id 12 gives "row 5 (Id 12)". Encode
// also labels rows that are not objects, so the Id is looked for only in an object and left out
// when it is not an integer.
std::string RowLabel(size_t index, const json& row)
{
    std::string label = "row " + std::to_string(index + 1);
    if (row.is_object()) {
        auto id = row.find("Id");
        if (id != row.end() && id->is_number_integer()) label += " (Id " + std::to_string(id->get<int64_t>()) + ")";
    }
    return label;
}

// Checks a value before writing it. Its errors say only what is wrong with the value; Encode puts
// the row and column in front.
[[nodiscard]] tl::expected<void, std::string> WriteCell(MSUtil& ms, const ColumnSchema& col, const json& v)
{
    auto wrong = [&](std::string_view wanted) {
        return tl::unexpected("expected " + std::string(wanted) + ", found " + JsonKind(v));
    };
    switch (col.Type) {
        case ColumnType::Int: {
            if (!v.is_number_integer()) return wrong("an integer");
            // Unsigned values are compared as uint64_t, because a value above the int64_t range
            // would turn negative when read as signed: 18446744073709551615 would pass as -1.
            if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                       : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                          v.get<int64_t>() > std::numeric_limits<int32_t>::max()))
                return tl::unexpected("integer " + v.dump() + " does not fit in 32 bits");
            return ms.WriteInt(static_cast<int32_t>(v.get<int64_t>()));
        }
        case ColumnType::Float: {
            if (!v.is_number()) return wrong("a number");
            const double d = v.get<double>();
            // The range is checked before the cast, as converting a double beyond the float range
            // is undefined. 1e39 is refused here, while 0.1 is merely rounded to the nearest
            // float.
            if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
                return tl::unexpected("number " + v.dump() + " does not fit in a 32-bit float");
            return ms.WriteFloat(static_cast<float>(d));
        }
        case ColumnType::Byte: {
            if (!v.is_number_integer()) return wrong("an integer from 0 to 255");
            // Capping at 256 keeps huge unsigned values from wrapping into range: 70000 becomes
            // 256 and fails the next check, whose message still shows 70000.
            const int64_t b =
                v.is_number_unsigned() ? int64_t(std::min<uint64_t>(v.get<uint64_t>(), 256)) : v.get<int64_t>();
            if (b < 0 || b > 255) return tl::unexpected("byte " + v.dump() + " is not from 0 to 255");
            return ms.WriteByte(static_cast<uint8_t>(b));
        }
        case ColumnType::Text: {
            if (!v.is_string()) return wrong("text");
            const auto& s = v.get_ref<const std::string&>();
            if (!IsValidUtf8(s)) return tl::unexpected(std::string("text is not valid UTF-8"));
            // The limit counts bytes, not characters, so a text of three-byte characters reaches
            // it at a third of that many characters.
            if (s.size() > MSUtil::kMaxTextBytes)
                return tl::unexpected("text of " + std::to_string(s.size()) + " bytes is longer than " +
                                      std::to_string(MSUtil::kMaxTextBytes) + " (" + std::string(MSUtil::kTextTooLong) +
                                      ")");
            if (auto r = ms.WriteUTF8String(s); !r) return tl::unexpected(r.error());
            return {};
        }
    }
    return tl::unexpected(std::string("unknown column type"));
}

} // namespace

// Goes through decimal text because widening alone exposes the float's rounding: 0.1f would dump
// as 0.10000000149011612 instead of 0.1. The widened value remains as the fallback if formatting
// fails.
json TableCodec::FloatToJson(float value)
{
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    double d = value;
    if (ec == std::errc()) std::from_chars(buf, end, d);
    // An integral value keeps its float kind, so a float column dumps as 1.0, not 1.
    return json(d);
}

// Bytes are returned only if every row passes. For Sys_Code, one row with Id 7, Dese "ok" and an
// empty Key takes 4 + (2 + 2) + 2 = 10 bytes, so the file has 18 with its header.
tl::expected<std::vector<uint8_t>, std::string> TableCodec::Encode(const TableSchema& schema, const json& rows)
{
    if (!rows.is_array()) return tl::unexpected("expected an array of rows, found " + JsonKind(rows));
    // The row count is stored as a signed 32-bit int.
    if (rows.size() > size_t(std::numeric_limits<int32_t>::max())) return tl::unexpected(std::string("too many rows"));
    MSUtil ms;
    if (auto r = ms.WriteInt(static_cast<int32_t>(rows.size())); !r) return tl::unexpected(r.error());
    if (auto r = ms.WriteInt(static_cast<int32_t>(schema.Columns.size())); !r) return tl::unexpected(r.error());
    for (size_t i = 0; i < rows.size(); ++i) {
        const json& row = rows[i];
        if (!row.is_object()) return tl::unexpected(RowLabel(i, row) + ": expected an object, found " + JsonKind(row));
        // Unknown keys are looked for before missing columns, so a misspelt name is reported as it
        // was written: "Desc" in Sys_Code is an unknown column, rather than "Dese" being missing.
        for (const auto& [key, value] : row.items()) {
            bool known = false;
            for (const auto& c : schema.Columns) known = known || c.Name == key;
            if (!known) return tl::unexpected(RowLabel(i, row) + ": unknown column \"" + key + "\"");
        }
        // The schema decides the byte order; the order of keys in the JSON object has no effect.
        for (const auto& col : schema.Columns) {
            auto it = row.find(std::string(col.Name));
            if (it == row.end())
                return tl::unexpected(RowLabel(i, row) + ", column " + std::string(col.Name) + ": missing");
            if (auto r = WriteCell(ms, col, *it); !r)
                return tl::unexpected(RowLabel(i, row) + ", column " + std::string(col.Name) + ": " + r.error());
        }
    }
    return ms.ToArray();
}

tl::expected<TableCodec::Decoded, std::string> TableCodec::Decode(const TableSchema& schema,
                                                                  std::span<const uint8_t> bytes)
{
    // Covers both header reads below, which come before need() exists.
    if (bytes.size() < 8)
        return tl::unexpected("file of " + std::to_string(bytes.size()) + " bytes is shorter than the 8-byte header");
    MSUtil ms(bytes);
    Decoded out;
    const int32_t count = ms.ReadInt();
    out.HeaderValue = ms.ReadInt();
    if (count < 0) return tl::unexpected("negative row count " + std::to_string(count));

    // Must be called before each read. The stream has not moved yet, so the reported offset is
    // where the check was made, at the start of the cell.
    auto need = [&](size_t n, int32_t row, const ColumnSchema& col) -> tl::expected<void, std::string> {
        if (ms.Remaining() >= n) return {};
        return tl::unexpected("file ends in row " + std::to_string(row + 1) + " of " + std::to_string(count) +
                              ", column " + std::string(col.Name) + " (offset " + std::to_string(ms.Position()) + ")");
    };
    for (int32_t r = 0; r < count; ++r) {
        json row = json::object();
        for (const auto& col : schema.Columns) {
            switch (col.Type) {
                case ColumnType::Int:
                    if (auto e = need(4, r, col); !e) return tl::unexpected(e.error());
                    row[std::string(col.Name)] = ms.ReadInt();
                    break;
                case ColumnType::Float:
                    if (auto e = need(4, r, col); !e) return tl::unexpected(e.error());
                    row[std::string(col.Name)] = FloatToJson(ms.ReadFloat());
                    break;
                case ColumnType::Byte:
                    if (auto e = need(1, r, col); !e) return tl::unexpected(e.error());
                    row[std::string(col.Name)] = ms.ReadUInt8();
                    break;
                case ColumnType::Text: {
                    if (auto e = need(2, r, col); !e) return tl::unexpected(e.error());
                    const size_t at = ms.Position();
                    // The length has to be read before the whole cell can be checked. The position
                    // is then put back because ReadUTF8String reads the count itself. A count of 5
                    // needs 7 bytes from `at`.
                    const uint16_t n = ms.ReadUShort();
                    ms.SetPosition(at);
                    if (auto e = need(2 + size_t(n), r, col); !e) return tl::unexpected(e.error());
                    // Validity is judged on the raw bytes after the two count bytes, since the
                    // repaired text would no longer show the problem.
                    const auto raw = bytes.subspan(at + 2, n);
                    const std::string_view rawText(reinterpret_cast<const char*>(raw.data()), raw.size());
                    if (!IsValidUtf8(rawText))
                        out.Warnings.push_back("row " + std::to_string(r + 1) + ", column " + std::string(col.Name) +
                                               ": text is not valid UTF-8 (shown with U+FFFD)");
                    row[std::string(col.Name)] = ms.ReadUTF8String();
                    break;
                }
            }
        }
        out.Rows.push_back(std::move(row));
    }
    if (ms.Remaining() > 0) out.Warnings.push_back(std::to_string(ms.Remaining()) + " bytes after the last row");
    return out;
}

} // namespace rp
