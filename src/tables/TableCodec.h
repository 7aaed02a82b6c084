#pragma once
// Table files to and from JSON rows by the column layouts of TableSchemas.h: what the content tool
// builds and dumps with. Rows are objects keyed by column name; texts are JSON strings, numbers
// JSON numbers.
//
// File layout: row count (int), the column count (int; the loader reads and ignores it), then
// the rows column by column.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include "tables/TableSchemas.h"

namespace rp {

class TableCodec {
public:
    struct Decoded {
        nlohmann::ordered_json Rows = nlohmann::ordered_json::array();
        int32_t HeaderValue = 0;
        // Odd but readable content: bytes after the last row, texts that were not valid UTF-8.
        std::vector<std::string> Warnings;
    };

    // An array of row objects with exactly the schema's columns. Errors name the row (counted
    // from 1, with its Id when it has one) and the column.
    [[nodiscard]] static tl::expected<std::vector<uint8_t>, std::string> Encode(const TableSchema& schema,
                                                                                const nlohmann::ordered_json& rows);

    // Strict: a file that ends inside its rows, or claims a negative row count, is an error.
    [[nodiscard]] static tl::expected<Decoded, std::string> Decode(const TableSchema& schema,
                                                                   std::span<const uint8_t> bytes);

    // The shortest decimal text that reads back as the same float, as a JSON number.
    static nlohmann::ordered_json FloatToJson(float value);
};

} // namespace rp
