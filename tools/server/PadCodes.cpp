/*
 * Checks the form of pad codes and looks up, adds and lists the known ones in the pads table.
 * AddPad does not check the form itself.
 */
#include "server/PadCodes.h"

#include "server/Database.h"

#include <cctype>

namespace rp::server {

bool ValidPadCode(const std::string& code)
{
    if (code.empty() || code.size() > 32) return false;
    // The cast matters because isalnum is undefined for negative char values.
    for (char c : code)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':')) return false;
    return true;
}

bool PadKnown(Database& db, const std::string& code)
{
    return db.QueryInt("SELECT 1 FROM pads WHERE code = ?", code).has_value();
}

bool AddPad(Database& db, const std::string& code, int64_t now)
{
    // code is the primary key, so inserting a known one would break the constraint.
    if (PadKnown(db, code)) return false;
    db.Run("INSERT INTO pads(code, added_at) VALUES (?, ?)", code, now);
    return true;
}

std::vector<std::string> KnownPads(Database& db)
{
    std::vector<std::string> codes;
    Statement s = db.Prepare("SELECT code FROM pads ORDER BY code");
    while (s.Step()) codes.push_back(s.Text(0));
    return codes;
}

} // namespace rp::server
