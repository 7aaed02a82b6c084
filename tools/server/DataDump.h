#pragma once

#include "server/Database.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace rp::server {

// Moving a school between backends: every row of every table as JSON lines, read back into an
// empty database of either kind with ids, password hashes, records and purchases as they were.
// The first line names the format and the schema version; then one {"table", "row"} object a line.
class DataDump {
public:
    static void Export(Database& db, std::ostream& out);
    // False with a message when the dump is not one, names unknown tables or columns, or the
    // target already holds accounts or a catalogue; nothing is written then. A row with text no
    // backend can store (invalid UTF-8, NUL) or a device identifier the server refuses is left
    // out and named in `skipped`.
    static bool Import(Database& db, std::istream& in, std::string& error, std::vector<std::string>* skipped = nullptr);
};

} // namespace rp::server
