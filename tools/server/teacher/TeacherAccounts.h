#pragma once

#include "server/Database.h"
#include "server/PasswordHasher.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rp::server {

// Teachers' accounts and their browser sessions, all in the database so that every worker
// process sees the same ones. A session is known by the hash of its cookie value only.
class TeacherAccounts {
public:
    static constexpr int64_t kIdleSeconds = 12 * 3600;

    TeacherAccounts(Database& db, const PasswordHasher& hasher) : mDb(db), mHasher(hasher) {}

    // 1 to 48 bytes of UTF-8 text without control characters, not only spaces.
    static bool ValidName(const std::string& name);
    // As a pupil's: 6 to 64 bytes.
    static bool ValidPassword(const std::string& password);

    enum class Added { Yes, Exists, BadName, BadPassword };
    Added Add(const std::string& name, const std::string& password, int64_t now);
    bool Remove(const std::string& name);

    struct Teacher {
        int64_t Id = 0;
        std::string Name;
        int64_t CreatedAt = 0;
        int64_t Classes = 0;
    };
    std::vector<Teacher> List();

    enum class Checked { Yes, Wrong, Locked };
    struct SignIn {
        Checked Result = Checked::Wrong;
        int64_t TeacherId = 0;
    };
    // A failed try counts toward the lockout of pupils' log-ons (per name and per client address).
    SignIn Check(const std::string& name, const std::string& password, const std::string& peer, int64_t now);

    struct Session {
        int64_t TeacherId = 0;
        std::string Name;
        std::string Csrf;
    };
    // A new session; returns the cookie value.
    std::string Open(int64_t teacherId, int64_t now);
    // The live session of a cookie value, its idle clock restarted; an idle one is ended.
    std::optional<Session> Find(const std::string& token, int64_t now);
    void Close(const std::string& token);

private:
    Database& mDb;
    const PasswordHasher& mHasher;
};

} // namespace rp::server
