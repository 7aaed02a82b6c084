/*
 * Finds a table's column layout by name and derives such names from file paths. TableNameFromPath
 * yields the form FindTableSchema expects, so a path can be passed through both.
 */
#include "tables/TableSchemas.h"

#include <filesystem>

namespace rp {

std::string_view ColumnTypeName(ColumnType type)
{
    switch (type) {
        case ColumnType::Int:
            return "int";
        case ColumnType::Float:
            return "float";
        case ColumnType::Text:
            return "text";
        case ColumnType::Byte:
            return "byte";
    }
    return "?";
}

const TableSchema* FindTableSchema(std::string_view tableName)
{
    if (tableName.starts_with(kLocalizationFolder)) {
        const auto language = tableName.substr(kLocalizationFolder.size());
        // A language name must be a single path part: "Localization/a/b" has no schema.
        if (language.empty() || language.find('/') != std::string_view::npos) return nullptr;
        // Relies on the localisation table staying first in kTableSchemas.
        return &kTableSchemas[0];
    }
    for (const auto& s : kTableSchemas)
        if (!s.IsLocalization && s.Name == tableName) return &s;
    return nullptr;
}

std::string TableNameFromPath(std::string_view path)
{
    const std::filesystem::path p{std::string(path)};
    std::string stem = p.filename().string();
    for (std::string_view ext : {".bytes", ".json"}) {
        // A file named just ".json" keeps its name, and one extension at most is removed:
        // "Level.json.bytes" becomes "Level.json".
        if (stem.size() > ext.size() && stem.ends_with(ext)) {
            stem.resize(stem.size() - ext.size());
            break;
        }
    }
    const auto parent = p.parent_path().filename().string();
    if (parent + "/" == kLocalizationFolder) return std::string(kLocalizationFolder) + stem;
    return stem;
}

} // namespace rp
