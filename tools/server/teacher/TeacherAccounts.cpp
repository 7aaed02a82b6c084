/*
 * Keeps teachers' accounts, their sign-in tries and their browser sessions in the database. A
 * sign-in takes two calls: Check judges name and password and yields a teacher id, and Open turns
 * that id into a session and returns the cookie value. Later requests pass that value to Find, and
 * Close ends the session. Only the SHA-256 of the cookie value is stored, so the value itself
 * cannot be read back from a row.
 */
#include "server/teacher/TeacherAccounts.h"

#include "server/Crypto.h"
#include "server/LogonLimits.h"

namespace rp::server {

namespace {

// The lockout is shared with pupils' log-ons; these kinds keep teachers' names and browsers apart
// from mobile numbers and app devices.
constexpr const char* kNameTries = "logon-teacher";
constexpr const char* kPeerTries = "logon-device";

// Browsers share the kind "logon-device" with the app's devices, so this prefix is what keeps an
// address from matching a device's key.
std::string PeerKey(const std::string& peer)
{
    return "web " + peer;
}

// Counts only tries later than `since`; one exactly as old as the window has dropped out.
int CountTries(Database& db, const char* kind, const std::string& key, int64_t since)
{
    return static_cast<int>(
        db.QueryInt("SELECT COUNT(*) FROM attempts WHERE kind = ? AND key = ? AND at > ?", kind, key, since)
            .value_or(0));
}

} // namespace

bool TeacherAccounts::ValidName(const std::string& name)
{
    if (name.empty() || name.size() > 48) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return name.find_first_not_of(' ') != std::string::npos;
}

// Counted in bytes: 22 Chinese characters of three bytes each make 66 and are refused.
bool TeacherAccounts::ValidPassword(const std::string& password)
{
    return password.size() >= 6 && password.size() <= 64;
}

TeacherAccounts::Added TeacherAccounts::Add(const std::string& name, const std::string& password, int64_t now)
{
    if (!ValidName(name)) return Added::BadName;
    if (!ValidPassword(password)) return Added::BadPassword;
    // Hashing is slow on purpose, so it is done before the transaction opens, even though the work
    // is wasted when the name is taken.
    std::string hash = mHasher.Hash(password);
    bool exists = false;
    // The look-up and the insert share one transaction, so the answer still holds when the row is
    // written.
    mDb.Transaction([&] {
        exists = mDb.QueryInt("SELECT id FROM teachers WHERE name = ?", name).has_value();
        if (!exists) mDb.Run("INSERT INTO teachers(name, pwd_hash, created_at) VALUES (?, ?, ?)", name, hash, now);
    });
    return exists ? Added::Exists : Added::Yes;
}

bool TeacherAccounts::Remove(const std::string& name)
{
    bool removed = false;
    mDb.Transaction([&] {
        auto id = mDb.QueryInt("SELECT id FROM teachers WHERE name = ?", name);
        removed = id.has_value();
        if (!removed) return;
        // Spelled out rather than left to cascades, which an SQLite connection may not enforce.
        mDb.Run("DELETE FROM teacher_sessions WHERE teacher_id = ?", *id);
        // Homework outlives the class and only loses its link to it. This and the next statement
        // find their rows through the classes table, so the classes must be deleted after them.
        mDb.Run("UPDATE homework SET class_id = NULL WHERE class_id IN (SELECT id FROM classes WHERE teacher_id = ?)",
                *id);
        mDb.Run("DELETE FROM class_pupils WHERE class_id IN (SELECT id FROM classes WHERE teacher_id = ?)", *id);
        mDb.Run("DELETE FROM classes WHERE teacher_id = ?", *id);
        // The songs stay in their courses; they only stop belonging to a teacher.
        mDb.Run("UPDATE teacher_songs SET teacher_id = NULL WHERE teacher_id = ?", *id);
        mDb.Run("DELETE FROM teachers WHERE id = ?", *id);
    });
    return removed;
}

std::vector<TeacherAccounts::Teacher> TeacherAccounts::List()
{
    // The subquery gives 0 for a teacher without classes, whom a plain join would leave out.
    Statement s = mDb.Prepare("SELECT t.id, t.name, t.created_at, (SELECT COUNT(*) FROM classes c WHERE "
                              "c.teacher_id = t.id) FROM teachers t ORDER BY t.id");
    std::vector<Teacher> list;
    while (s.Step()) list.push_back({s.Int(0), s.Text(1), s.Int(2), s.Int(3)});
    return list;
}

// Works in three steps: record the try, verify the password outside any transaction, and take the
// record back on success. A failed try therefore needs no write of its own.
TeacherAccounts::SignIn TeacherAccounts::Check(const std::string& name, const std::string& password,
                                               const std::string& peer, int64_t now)
{
    const int64_t since = now - kLogonWindowSeconds;
    const std::string peerKey = PeerKey(peer);
    SignIn result;
    int64_t peerTry = 0;
    std::string hash;
    // Counted before the slow hash check, so tries running at once cannot pass the limit together.
    mDb.Transaction([&] {
        // Set afresh here, so that a second run of this body would not start from values of the
        // first.
        result = {};
        peerTry = 0;
        hash.clear();
        // A locked try returns before it is recorded, so trying on during a lockout does not
        // prolong it.
        if (CountTries(mDb, kPeerTries, peerKey, since) >= kLogonFailuresPerDevice ||
            CountTries(mDb, kNameTries, name, since) >= kLogonFailuresPerNumber) {
            result.Result = Checked::Locked;
            return;
        }
        // Recorded before the name is looked up, so tries on unknown names count as well.
        mDb.Run("INSERT INTO attempts(kind, key, at) VALUES (?, ?, ?)", kNameTries, name, now);
        // The row's id is kept so that a success can remove exactly this try.
        peerTry =
            mDb.QueryInt("INSERT INTO attempts(kind, key, at) VALUES (?, ?, ?) RETURNING id", kPeerTries, peerKey, now)
                .value_or(0);
        Statement s = mDb.Prepare("SELECT id, pwd_hash FROM teachers WHERE name = ?");
        s.Bind(1, name);
        if (s.Step()) {
            result.TeacherId = s.Int(0);
            hash = s.Text(1);
        }
    });
    if (result.Result == Checked::Locked) return result;
    // An id of 0 means that no teacher has this name. Both cases give the same answer, with the id
    // cleared.
    if (result.TeacherId == 0 || !mHasher.Verify(hash, password)) {
        result = {Checked::Wrong, 0};
        return result;
    }
    // A success clears every try on the name but only its own for the address. Signing in to one
    // account thus does not wipe out that address's failures on others.
    mDb.Transaction([&] {
        mDb.Run("DELETE FROM attempts WHERE kind = ? AND key = ?", kNameTries, name);
        mDb.Run("DELETE FROM attempts WHERE id = ?", peerTry);
    });
    result.Result = Checked::Yes;
    return result;
}

std::string TeacherAccounts::Open(int64_t teacherId, int64_t now)
{
    std::string token = RandomHex(32);
    mDb.Transaction([&] {
        // Sessions whose browser never came back are cleared out here, at the next sign-in of any
        // teacher.
        mDb.Run("DELETE FROM teacher_sessions WHERE seen_at < ?", now - kIdleSeconds);
        mDb.Run(
            "INSERT INTO teacher_sessions(token_hash, teacher_id, csrf, created_at, seen_at) VALUES (?, ?, ?, ?, ?)",
            Sha256Hex(token), teacherId, RandomHex(32), now, now);
    });
    return token;
}

std::optional<TeacherAccounts::Session> TeacherAccounts::Find(const std::string& token, int64_t now)
{
    // Open hands out 32 random bytes as 64 hex digits, so any other length cannot be a session;
    // this covers a missing cookie too.
    if (token.size() != 64) return std::nullopt;
    const std::string key = Sha256Hex(token);
    std::optional<Session> session;
    int64_t seen = 0;
    {
        // The inner block ends this statement before the DELETE or UPDATE below runs.
        Statement s = mDb.Prepare("SELECT s.teacher_id, t.name, s.csrf, s.seen_at FROM teacher_sessions s "
                                  "JOIN teachers t ON t.id = s.teacher_id WHERE s.token_hash = ?");
        s.Bind(1, key);
        if (!s.Step()) return std::nullopt;
        session = Session{s.Int(0), s.Text(1), s.Text(2)};
        seen = s.Int(3);
    }
    // The limit is 43,200 seconds. As seen_at may lag by up to a minute, a session can end that
    // much sooner after its last page view.
    if (seen < now - kIdleSeconds) {
        mDb.Run("DELETE FROM teacher_sessions WHERE token_hash = ?", key);
        return std::nullopt;
    }
    // Written at most once a minute: every page view need not be a write.
    if (now - seen >= 60) mDb.Run("UPDATE teacher_sessions SET seen_at = ? WHERE token_hash = ?", now, key);
    return session;
}

void TeacherAccounts::Close(const std::string& token)
{
    mDb.Run("DELETE FROM teacher_sessions WHERE token_hash = ?", Sha256Hex(token));
}

} // namespace rp::server
