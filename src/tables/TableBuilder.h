#pragma once
// Builds table files from their readable sources: one JSON file per table, an array of row
// objects keyed by column name, laid out as the table folder is ("Sys_Code.json",
// "Localization/Chinese.json").

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

class TableBuilder {
public:
    struct Built {
        std::string TableName;
        std::filesystem::path Source;
        std::filesystem::path Output;
        size_t Rows = 0;
    };
    struct Report {
        std::vector<Built> Tables;
        // One line per failed source, naming the file.
        std::vector<std::string> Errors;
        bool Ok() const { return Errors.empty(); }
    };

    // The bytes of one table file from its JSON text; errors name the row and the column, or the
    // place of a JSON syntax error.
    [[nodiscard]] static tl::expected<std::vector<uint8_t>, std::string>
    BuildText(std::string_view tableName, std::string_view jsonText, size_t* rowCount = nullptr);

    // Every *.json below `sourceDir` becomes `<outDir>/<table name>.bytes`. A source that fails
    // leaves its old output in place; the others are still built.
    static Report BuildFolder(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir);

    // Writes through a temporary file and a rename, so a reader never sees half a file.
    [[nodiscard]] static tl::expected<void, std::string> WriteFileAtomically(const std::filesystem::path& path,
                                                                             const std::vector<uint8_t>& bytes);
};

} // namespace rp
