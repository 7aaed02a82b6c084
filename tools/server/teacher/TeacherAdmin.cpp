/*
 * Handles the admin commands that add, list and remove teachers. AddCommands registers them with
 * CLI11, whose parsing fills the name and the password file; Chosen then tells whether one of them
 * was given, and Run carries it out and returns the exit status. Run reads the command pointers
 * without a test, so AddCommands and the parsing must come first. Results go to standard output,
 * prompts and errors to standard error, so a list can be piped.
 */
#include "server/teacher/TeacherAdmin.h"

#include "server/Database.h"
#include "server/ServerFiles.h"
#include "server/teacher/Html.h"
#include "server/teacher/TeacherAccounts.h"

#include <CLI/CLI.hpp>

#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

namespace rp::server {

namespace {

// Also removes the carriage return that std::getline leaves from a file with Windows line ends.
// Spaces stay, as they may belong to the password.
std::string WithoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// One line typed on the terminal with the echo off.
bool AskHidden(const char* prompt, std::string& line)
{
    termios old{};
    // Fails when standard input is no terminal; the echo is then left alone.
    bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
    std::cerr << prompt << std::flush;
    if (terminal) {
        termios quiet = old;
        // Only the echo goes; the terminal's line editing, such as backspace, still works.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also drops what was typed before the prompt appeared.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        // Restored even when reading failed, or the shell would be left without echo. The line
        // break stands in for the Enter key, which was not echoed.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        std::cerr << '\n';
    }
    line = WithoutLineEnd(line);
    return got;
}

} // namespace

void TeacherAdmin::AddCommands(CLI::App& admin)
{
    CLI::App* teacher = admin.add_subcommand("teacher", "teachers' accounts for the pages under /teacher/");
    // Exactly one of the three subcommands must be given, so "teacher" alone is an error.
    teacher->require_subcommand(1);
    // Lets options that a subcommand does not know be taken by the command above it, so they may
    // also stand after the subcommand.
    teacher->fallthrough();
    mAdd = teacher->add_subcommand("add", "add a teacher; the password is asked on the terminal");
    // "add" and "remove" store into the same mName, which works because only one of them can be
    // parsed in a run.
    mAdd->add_option("name", mName, "the name the teacher signs in with")->required();
    mAdd->add_option("--password-file", mPasswordFile, "read the password from the first line of this file");
    mList = teacher->add_subcommand("list", "list the teachers");
    mRemove = teacher->add_subcommand("remove", "remove a teacher with their classes and sessions");
    mRemove->add_option("name", mName, "teacher name")->required();
    for (CLI::App* command : {mAdd, mList, mRemove}) command->fallthrough();
}

// The null tests make this false, not a crash, before AddCommands has run.
bool TeacherAdmin::Chosen() const
{
    return (mAdd && mAdd->parsed()) || (mList && mList->parsed()) || (mRemove && mRemove->parsed());
}

bool TeacherAdmin::ReadPassword(std::string& password)
{
    if (!mPasswordFile.empty()) {
        std::ifstream file(mPasswordFile);
        // An empty file fails here. An empty first line is read as an empty password, which
        // TeacherAccounts::Add then refuses.
        if (!file || !std::getline(file, password)) {
            std::cerr << "cannot read a password from " << mPasswordFile << '\n';
            return false;
        }
        password = WithoutLineEnd(password);
        return true;
    }
    // Piped input is read once, without a prompt or a repetition, so scripts can supply the
    // password.
    if (!isatty(STDIN_FILENO)) {
        if (!std::getline(std::cin, password)) {
            std::cerr << "no password on standard input\n";
            return false;
        }
        password = WithoutLineEnd(password);
        return true;
    }
    std::string again;
    // The second prompt is skipped if the first could not be read.
    if (!AskHidden("password: ", password) || !AskHidden("password again: ", again)) return false;
    if (password != again) {
        std::cerr << "the two passwords differ; nothing was added\n";
        return false;
    }
    return true;
}

int TeacherAdmin::Run(Database& db)
{
    PasswordHasher hasher;
    TeacherAccounts accounts(db, hasher);
    if (mList->parsed()) {
        std::cout << "id\tname\tclasses\tadded\n";
        for (const auto& t : accounts.List())
            std::cout << t.Id << '\t' << t.Name << '\t' << t.Classes << '\t' << html::DateTime(t.CreatedAt) << '\n';
        return 0;
    }
    if (mRemove->parsed()) {
        if (!accounts.Remove(mName)) {
            std::cerr << "no teacher " << mName << '\n';
            return 1;
        }
        std::cout << "teacher " << mName << " removed\n";
        return 0;
    }
    // Checked before the password is asked for, so that nobody types it twice for a name that will
    // be refused.
    if (!TeacherAccounts::ValidName(mName)) {
        std::cerr << "a teacher's name has 1 to 48 bytes and no control characters\n";
        return 1;
    }
    std::string password;
    if (!ReadPassword(password)) return 1;
    switch (accounts.Add(mName, password, NowSeconds())) {
        case TeacherAccounts::Added::Yes:
            std::cout << "teacher " << mName << " added\n";
            return 0;
        case TeacherAccounts::Added::Exists:
            std::cerr << "a teacher named " << mName << " exists already\n";
            return 1;
        case TeacherAccounts::Added::BadPassword:
            std::cerr << "a password has 6 to 64 bytes\n";
            return 1;
        // Not expected after the check above; it leaves the switch for the message below, which
        // also gives the function a result on every path.
        case TeacherAccounts::Added::BadName:
            break;
    }
    std::cerr << "a teacher's name has 1 to 48 bytes and no control characters\n";
    return 1;
}

} // namespace rp::server
