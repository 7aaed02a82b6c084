#pragma once

#include <string>

namespace CLI {
class App;
}

namespace rp::server {

class Database;

// "rhythmpad-server admin teacher add NAME | list | remove NAME".
class TeacherAdmin {
public:
    void AddCommands(CLI::App& admin);
    bool Chosen() const;
    int Run(Database& db);

private:
    // The password from --password-file (its first line), else typed twice on the terminal
    // without echo, else the first line of standard input.
    bool ReadPassword(std::string& password);

    CLI::App* mAdd = nullptr;
    CLI::App* mList = nullptr;
    CLI::App* mRemove = nullptr;
    std::string mName, mPasswordFile;
};

} // namespace rp::server
