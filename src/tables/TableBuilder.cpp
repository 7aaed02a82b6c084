/*
 * Compiles a folder of JSON tables into binary ".bytes" files. BuildFolder collects the sources
 * and, for each, reads the text, passes it to BuildText and hands the bytes to
 * WriteFileAtomically. BuildText finds the schema by table name and has TableCodec encode the
 * parsed rows. These steps return their failures as text, which BuildFolder records with the
 * source path before going on to the next table.
 */
#include "tables/TableBuilder.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "tables/TableCodec.h"
#include "tables/TableSchemas.h"

namespace rp {

namespace fs = std::filesystem;

namespace {

[[nodiscard]] tl::expected<std::string, std::string> ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return tl::unexpected("cannot open " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return tl::unexpected("cannot read " + path.string());
    return s.str();
}

// The line and column of a byte offset, for JSON syntax errors.
std::string Place(std::string_view text, size_t offset)
{
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

tl::expected<std::vector<uint8_t>, std::string> TableBuilder::BuildText(std::string_view tableName,
                                                                        std::string_view jsonText, size_t* rowCount)
{
    const TableSchema* schema = FindTableSchema(tableName);
    if (!schema) return tl::unexpected("\"" + std::string(tableName) + "\" is not a known table");
    nlohmann::ordered_json rows;
    try {
        rows = nlohmann::ordered_json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is one past the offending character.
        return tl::unexpected("invalid JSON at " + Place(jsonText, e.byte > 0 ? e.byte - 1 : 0) + ": " + e.what());
    }
    auto bytes = TableCodec::Encode(*schema, rows);
    // Set on success only; after an error the caller's value is untouched.
    if (bytes && rowCount) *rowCount = rows.size();
    return bytes;
}

tl::expected<void, std::string> TableBuilder::WriteFileAtomically(const fs::path& path,
                                                                  const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) return tl::unexpected("cannot create " + path.parent_path().string() + ": " + ec.message());
    }
    fs::path temp = path;
    // The temporary file sits beside the target, so the rename stays within one folder and readers
    // do not meet a half-written table.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return tl::unexpected("cannot write " + temp.string());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing before the test brings buffered write errors to light here; left to the
        // destructor they would go unnoticed.
        out.flush();
        if (!out) {
            // Closed first because some platforms refuse to delete an open file.
            out.close();
            fs::remove(temp, ec);
            return tl::unexpected("cannot write " + temp.string() + " (disk full?)");
        }
    }
    // The stream's scope has ended, so the file is closed by now; an existing target is replaced.
    fs::rename(temp, path, ec);
    if (ec) {
        // A separate code keeps the rename's error in ec for the message below.
        std::error_code ignored;
        fs::remove(temp, ignored);
        return tl::unexpected("cannot replace " + path.string() + ": " + ec.message());
    }
    return {};
}

TableBuilder::Report TableBuilder::BuildFolder(const fs::path& sourceDir, const fs::path& outDir)
{
    Report report;
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) {
        report.Errors.push_back(sourceDir.string() + ": not a folder");
        return report;
    }
    std::vector<fs::path> sources;
    for (auto it = fs::recursive_directory_iterator(sourceDir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") sources.push_back(it->path());
    }
    // A walk that breaks off is reported, yet the sources found up to then are still built.
    if (ec) report.Errors.push_back(sourceDir.string() + ": " + ec.message());
    // Directory iteration has no specified order; sorting makes the builds and the report
    // repeatable.
    std::sort(sources.begin(), sources.end());

    for (const auto& source : sources) {
        const fs::path rel = fs::relative(source, sourceDir);
        std::string tableName = rel.generic_string();
        // The name keeps its subfolder, with forward slashes on every platform:
        // "Localization/English.json" becomes "Localization/English".
        tableName.resize(tableName.size() - std::string_view(".json").size());
        auto text = ReadWholeFile(source);
        if (!text) {
            report.Errors.push_back(source.string() + ": " + text.error());
            continue;
        }
        size_t rows = 0;
        auto bytes = BuildText(tableName, *text, &rows);
        if (!bytes) {
            report.Errors.push_back(source.string() + ": " + bytes.error());
            continue;
        }
        // A subfolder in the name carries over to the output, where WriteFileAtomically creates it
        // if needed.
        const fs::path output = outDir / (tableName + ".bytes");
        if (auto w = WriteFileAtomically(output, *bytes); !w) {
            report.Errors.push_back(source.string() + ": " + w.error());
            continue;
        }
        report.Tables.push_back(Built{tableName, source, output, rows});
    }
    return report;
}

} // namespace rp
