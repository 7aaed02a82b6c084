/*
 * Adds the tables command group, which builds table files from JSON sources and prints a built
 * file back as JSON. Registration only binds options and callbacks; the work runs later, when
 * CLI11 parses the command line and fires the chosen callback. Results go to standard output,
 * errors and warnings to standard error. A failure leaves the callback as CLI::RuntimeError, whose
 * code is 2 for an unknown table name and 1 otherwise.
 */
#include "tool/TablesCommand.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tables/TableBuilder.h"
#include "tables/TableCodec.h"
#include "tables/TableSchemas.h"

namespace rp {

namespace {

struct BuildOptions {
    std::string Source;
    std::string Out;
    bool Quiet = false;
};

struct DumpOptions {
    std::string File;
    std::string Table;
};

// Reports the tables that were built even when others failed, then exits with 1 if there was any
// error. The empty-folder check comes last, so it speaks only when the build reported no error of
// its own.
void RunBuild(const BuildOptions& o)
{
    const auto report = TableBuilder::BuildFolder(o.Source, o.Out);
    if (!o.Quiet)
        for (const auto& t : report.Tables)
            std::cout << "built " << t.TableName << " (" << t.Rows << " rows) -> " << t.Output.string() << "\n";
    for (const auto& e : report.Errors) std::cerr << "error: " << e << "\n";
    if (!report.Ok()) throw CLI::RuntimeError(1);
    if (report.Tables.empty()) {
        std::cerr << "error: no table sources (*.json) in " << o.Source << "\n";
        throw CLI::RuntimeError(1);
    }
}

void RunDump(const DumpOptions& o)
{
    // The schema is chosen by name before the file is opened, so a renamed file needs --table.
    const std::string tableName = o.Table.empty() ? TableNameFromPath(o.File) : o.Table;
    const TableSchema* schema = FindTableSchema(tableName);
    if (!schema) {
        std::cerr << "error: \"" << tableName << "\" is not a known table";
        if (o.Table.empty()) std::cerr << " (name taken from the file name; give it with --table)";
        std::cerr << "\n";
        throw CLI::RuntimeError(2);
    }
    std::ifstream in(o.File, std::ios::binary);
    if (!in) {
        std::cerr << "error: cannot open " << o.File << "\n";
        throw CLI::RuntimeError(1);
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = TableCodec::Decode(*schema, bytes);
    if (!decoded) {
        std::cerr << "error: " << o.File << " is not a valid " << tableName << " table: " << decoded.error() << "\n";
        throw CLI::RuntimeError(1);
    }
    // Warnings stay off standard output so that it can be piped as pure JSON.
    for (const auto& w : decoded->Warnings) std::cerr << "warning: " << o.File << ": " << w << "\n";
    // One row per line: readable, and still one JSON document.
    const auto& rows = decoded->Rows;
    std::cout << "[";
    // The separator precedes each row, so no comma trails the last one; zero rows print as []. The
    // replace handler substitutes invalid UTF-8, where the default would throw halfway through the
    // output.
    for (size_t i = 0; i < rows.size(); ++i)
        std::cout << (i ? ",\n  " : "\n  ") << rows[i].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::cout << (rows.empty() ? "]\n" : "\n]\n");
}

} // namespace

void RegisterTablesCommands(CLI::App& app)
{
    auto* tables = app.add_subcommand("tables", "Build and inspect the table files");
    tables->require_subcommand(1);

    // CLI11 keeps references to these fields and writes them during parsing, after this function
    // has returned. The callback's copy of the shared_ptr keeps them alive until then.
    auto build = std::make_shared<BuildOptions>();
    auto* b = tables->add_subcommand("build", "Build every table file from its JSON source");
    b->add_option("--source", build->Source, "Folder of the table sources (*.json)")
        ->required()
        ->check(CLI::ExistingDirectory);
    b->add_option("--out", build->Out, "Folder that receives the .bytes files")->required();
    b->add_flag("-q,--quiet", build->Quiet, "Print errors only");
    b->callback([build] { RunBuild(*build); });

    auto dump = std::make_shared<DumpOptions>();
    auto* d = tables->add_subcommand("dump", "Print a table file as JSON, one object per row");
    d->add_option("FILE", dump->File, "A .bytes table file")->required();
    d->add_option("--table", dump->Table,
                  "Table name (Sys_Code, Localization/English ...); taken from the file name when left out");
    d->callback([dump] { RunDump(*dump); });
}

} // namespace rp
