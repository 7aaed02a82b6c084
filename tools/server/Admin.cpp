/*
 * Gives an operator a command line for the data folder: accounts, homework, pads, game
 * configuration, and moving data in and out. AddCommands builds the command tree and ties options
 * to members, parsing fills them, Chosen tells whether the admin command was given, and Run finds
 * the parsed subcommand and acts on those members. The calls must come in that order, since Run
 * reads pointers and values that the earlier steps set. Results go to stdout and errors to stderr,
 * with a nonzero return value on failure.
 */
#include "server/Admin.h"
#include "server/PadCodes.h"

#include "server/CatalogueSeeder.h"
#include "server/DataDump.h"
#include "server/Database.h"
#include "server/GameConfigFeed.h"
#include "server/ProcessSetup.h"
#include "server/ServerFiles.h"
#include "server/SmsSender.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace rp::server {

namespace {

// What one configuration frame can carry with room to spare (a frame holds at most 64 KB).
constexpr size_t kMaxConfigItems = 32;
// Both limits count bytes, not characters. 32 items of 64 + 1024 bytes make 34816 bytes, well
// under a 64 KB frame even with some overhead for each item.
constexpr size_t kMaxConfigCode = 64;
constexpr size_t kMaxConfigParam = 1024;

// Hides the middle of an 11-byte number: 12345678901 becomes 123****8901. Text of another length
// comes back unchanged, including the empty string the users query gives for an account with no
// mobile.
std::string MaskMobile(const std::string& mobile)
{
    if (mobile.size() != 11) return mobile;
    return mobile.substr(0, 3) + "****" + mobile.substr(7);
}

} // namespace

// Options are bound to members by reference, so this object must stay in place until parsing is
// done. Several commands share a member, such as mUser or mConfigCode; this works because one
// command is chosen per run.
void Admin::AddCommands(CLI::App& app)
{
    mAdmin = app.add_subcommand("admin", "operate on the data folder");
    // Exactly one subcommand is required, so a bare "admin" is already refused while parsing and
    // does not reach Run.
    mAdmin->require_subcommand(1);
    mAdmin->fallthrough(); // "--data DIR" may follow the subcommand
    CLI::App* homework = mAdmin->add_subcommand("homework", "homework tasks");
    homework->require_subcommand(1);
    // Each level needs its own fallthrough, because an option unknown to a subcommand is handed up
    // one parent at a time.
    homework->fallthrough();
    mHomeworkAdd = homework->add_subcommand("add", "assign a metronome task");
    mHomeworkAdd->add_option("--user", mUser, "account id (default: every account)");
    // Range checks run during parsing, so a number outside the limits is rejected before the
    // database is opened.
    mHomeworkAdd->add_option("--beats", mBeats, "meter (Beats table id)")->check(CLI::Range(0, 64));
    mHomeworkAdd->add_option("--rhythm", mRhythm, "rhythm figure (Rhythmic table id)")->check(CLI::Range(0, 64));
    mHomeworkAdd->add_option("--bpm", mBpm, "tempo")->check(CLI::Range(1, 400));
    mHomeworkAdd->add_option("--time", mTime, "duration in seconds")->check(CLI::Range(1, 86400));
    mHomeworkAdd->add_option("--points", mHomeworkPoints, "points for completing it")->check(CLI::Range(0, 100000));
    mHomeworkList = homework->add_subcommand("list", "list the tasks");
    for (CLI::App* command : {mHomeworkAdd, mHomeworkList}) command->fallthrough();
    // The teacher commands hang under "admin" too, but they are parsed into mTeacher, which is why
    // Run asks it separately.
    mTeacher.AddCommands(*mAdmin);
    CLI::App* pads = mAdmin->add_subcommand("pads", "the practice pads whose codes bind to an account");
    pads->require_subcommand(1);
    pads->fallthrough();
    mPadsAdd = pads->add_subcommand("add", "make a pad's code known");
    mPadsAdd->add_option("code", mPadCode, "the code on the pad")->required();
    mPadsList = pads->add_subcommand("list", "list the known codes");
    for (CLI::App* command : {mPadsAdd, mPadsList}) command->fallthrough();
    mUsers = mAdmin->add_subcommand("users", "list the accounts");
    mSmsCode = mAdmin->add_subcommand("sms-code", "the last code the development sender wrote for a number");
    mSmsCode->add_option("mobile", mMobile, "mobile number")->required();
    mPoints = mAdmin->add_subcommand("points", "give an account points");
    mPoints->add_option("--user", mUser, "account id")->required();
    mPoints->add_option("--add", mAddPoints, "points to add")->required()->check(CLI::Range(0, 1000000));
    mMigrate = mAdmin->add_subcommand("migrate", "bring the schema up to date and print its version");
    mImportDemo = mAdmin->add_subcommand("import-demo", "import the demo catalogue into an empty database");
    mExport = mAdmin->add_subcommand("export", "write every account, record and the catalogue as JSON lines to stdout");
    mImport = mAdmin->add_subcommand("import", "read an export (stdin or FILE) into an empty database");
    mImport->add_option("file", mDumpFile, "export file (default: stdin)");
    CLI::App* gameConfig =
        mAdmin->add_subcommand("game-config", "the configuration the game channel sends every connected app");
    gameConfig->require_subcommand(1);
    gameConfig->fallthrough();
    mConfigList = gameConfig->add_subcommand("list", "list the items");
    mConfigSet = gameConfig->add_subcommand(
        "set", "add or change an item; apps connected to any process get it within a second");
    mConfigSet->add_option("code", mConfigCode, "item code")->required();
    mConfigSet->add_option("--param", mConfigParam, "item value");
    mConfigSet->add_flag("--closed", mConfigClosed, "send the item switched off");
    mConfigRemove = gameConfig->add_subcommand("remove", "remove an item");
    mConfigRemove->add_option("code", mConfigCode, "item code")->required();
    for (CLI::App* command :
         {mUsers, mSmsCode, mPoints, mMigrate, mImportDemo, mExport, mImport, mConfigList, mConfigSet, mConfigRemove})
        command->fallthrough();
}

// The pointer is tested first, so the answer is false while mAdmin is still null.
bool Admin::Chosen() const
{
    return mAdmin && mAdmin->parsed();
}

// Carries out the one parsed command and returns its exit status. Exceptions derived from
// std::exception are turned into a message and status 1, so they do not reach the caller.
int Admin::Run()
{
    try {
        // This command needs just the sender's log file, so it is answered before the folder is
        // prepared or the database opened.
        if (mSmsCode->parsed()) {
            std::string code = LogSmsSender::LastCode(mConfig.DataDir + "/sms-outbox.log", mMobile);
            if (code.empty()) {
                std::cerr << "no code was sent to " << mMobile << '\n';
                return 1;
            }
            std::cout << code << '\n';
            return 0;
        }
        // The folder is prepared before opening the database, which may live inside it.
        MakePrivateFolder(mConfig.DataDir);
        auto storage = OpenDatabase(mConfig.DatabaseUrl(), 2);
        Database& db = *storage;
        // Import is handled ahead of the Migrate call below, so DataDump::Import receives the
        // database as it was opened.
        if (mImport->parsed()) {
            std::ifstream file;
            if (!mDumpFile.empty()) {
                file.open(mDumpFile);
                if (!file) {
                    std::cerr << "cannot read " << mDumpFile << '\n';
                    return 1;
                }
            }
            std::string error;
            std::vector<std::string> skipped;
            // Reads stdin when no file was named. Skipped lines do not make the import fail: they
            // are listed on stderr and the status is still 0.
            if (!DataDump::Import(db, mDumpFile.empty() ? std::cin : file, error, &skipped)) {
                std::cerr << "import: " << error << " (nothing was written)\n";
                return 1;
            }
            for (const std::string& line : skipped) std::cerr << "import: " << line << '\n';
            std::cerr << "imported " << db.QueryInt("SELECT COUNT(*) FROM users").value_or(0) << " accounts\n";
            return 0;
        }
        // The commands from here on run against an up-to-date schema. For "migrate" this call is
        // the whole work, and its branch only prints the version.
        db.Migrate();
        if (mTeacher.Chosen()) return mTeacher.Run(db);
        if (mMigrate->parsed()) {
            std::cout << "schema version " << db.SchemaVersion() << '\n';
        } else if (mImportDemo->parsed()) {
            std::string error;
            if (!CatalogueSeeder(db, mConfig).SeedIfEmpty(error)) {
                std::cerr << "demo catalogue: " << error << '\n';
                return 1;
            }
            std::cout << "demo catalogue in place\n";
        } else if (mExport->parsed()) {
            DataDump::Export(db, std::cout);
            // Output may still sit in the buffer, so it is flushed before the stream is tested.
            // Without this, a full disk could leave a cut-off export that reports success.
            std::cout.flush();
            if (!std::cout) {
                std::cerr << "export: cannot write the output\n";
                return 1;
            }
        } else if (mHomeworkAdd->parsed()) {
            // Account 0 stands for "every account" and is not looked up; another id must exist, or
            // nothing is inserted.
            if (mUser != 0 && !db.QueryInt("SELECT id FROM users WHERE id = ?", mUser)) {
                std::cerr << "no account " << mUser << '\n';
                return 1;
            }
            Statement s = db.Prepare("INSERT INTO homework(user_id, beats, rhythm, bpm, time, points, created_at) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id");
            // A task for everyone is a single row with a NULL user_id, not one row per account.
            // Parameter numbers start at 1 and follow the column order of the INSERT.
            if (mUser != 0)
                s.Bind(1, mUser);
            else
                s.BindNull(1);
            s.Bind(2, mBeats)
                .Bind(3, mRhythm)
                .Bind(4, mBpm)
                .Bind(5, mTime)
                .Bind(6, mHomeworkPoints)
                .Bind(7, NowSeconds());
            // Step executes the insert and makes the RETURNING row current, so the id is read
            // before Reset.
            int64_t id = s.Step() ? s.Int(0) : 0;
            s.Reset();
            std::cout << "homework " << id << " assigned to "
                      << (mUser ? "account " + std::to_string(mUser) : std::string("every account")) << '\n';
        } else if (mHomeworkList->parsed()) {
            // COALESCE turns the NULL of a task for everyone into 0, which the loop prints as
            // "all". The last column counts the homework_done rows of the task.
            Statement s = db.Prepare(
                "SELECT h.id, COALESCE(h.user_id, 0), h.beats, h.rhythm, h.bpm, h.time, h.points, "
                "(SELECT COUNT(*) FROM homework_done d WHERE d.homework_id = h.id) FROM homework h ORDER BY h.id");
            std::cout << "id\tuser\tbeats\trhythm\tbpm\ttime\tpoints\tdone\n";
            while (s.Step())
                std::cout << s.Int(0) << '\t' << (s.Int(1) ? std::to_string(s.Int(1)) : "all") << '\t' << s.Int(2)
                          << '\t' << s.Int(3) << '\t' << s.Int(4) << '\t' << s.Int(5) << '\t' << s.Int(6) << '\t'
                          << s.Int(7) << '\n';
        } else if (mPadsAdd->parsed()) {
            // A malformed code returns 2, unlike the 1 used for the other failures in this
            // function.
            if (!ValidPadCode(mPadCode)) {
                std::cerr << "admin: a pad code is 1 to 32 letters, digits, '-', '_' or ':', not " << mPadCode << '\n';
                return 2;
            }
            // AddPad returning false means the code was already stored; that is reported but still
            // counts as success, so the command can be repeated.
            std::cout << (AddPad(db, mPadCode, NowSeconds()) ? "pad " + mPadCode + " added"
                                                             : "pad " + mPadCode + " was known already")
                      << '\n';
        } else if (mPadsList->parsed()) {
            for (const std::string& code : KnownPads(db)) std::cout << code << '\n';
        } else if (mUsers->parsed()) {
            // Devices are counted in a subquery rather than a join, so an account without devices
            // is still listed, with 0.
            Statement s =
                db.Prepare("SELECT id, COALESCE(mobile, ''), nickname, score, "
                           "(SELECT COUNT(*) FROM user_devices d WHERE d.user_id = users.id) FROM users ORDER BY id");
            std::cout << "id\tmobile\tnickname\tpoints\tdevices\n";
            while (s.Step())
                std::cout << s.Int(0) << '\t' << MaskMobile(s.Text(1)) << '\t' << s.Text(2) << '\t' << s.Int(3) << '\t'
                          << s.Int(4) << '\n';
        } else if (mConfigList->parsed() || mConfigSet->parsed() || mConfigRemove->parsed()) {
            return RunGameConfig(db);
        } else if (mPoints->parsed()) {
            // The database does the addition itself, so the score is not read first and then
            // written back stale: 120 with 30 added becomes 150. An unknown id changes no row,
            // which the check below reports.
            db.Run("UPDATE users SET score = score + ? WHERE id = ?", mAddPoints, mUser);
            if (db.Changes() != 1) {
                std::cerr << "no account " << mUser << '\n';
                return 1;
            }
            std::cout << "account " << mUser << " now has "
                      << db.QueryInt("SELECT score FROM users WHERE id = ?", mUser).value_or(0) << " points\n";
        }
    } catch (const std::exception& e) {
        std::cerr << "admin: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

// Handles the three game-config commands. "list" returns first, the code length is checked for
// both "remove" and "set", and what follows the remove branch applies to "set" alone.
int Admin::RunGameConfig(Database& db)
{
    if (mConfigList->parsed()) {
        std::cout << "code\topen\tparam\n";
        for (const auto& item : GameConfigFeed::Read(db))
            std::cout << item.Code << '\t' << (item.IsOpen ? "yes" : "no") << '\t' << item.Param << '\n';
        return 0;
    }
    if (mConfigCode.empty() || mConfigCode.size() > kMaxConfigCode) {
        std::cerr << "an item code has 1 to " << kMaxConfigCode << " bytes\n";
        return 1;
    }
    if (mConfigRemove->parsed()) {
        // The number of changed rows tells whether the item existed, so removing an absent code is
        // an error.
        db.Run("DELETE FROM game_config WHERE code = ?", mConfigCode);
        if (db.Changes() != 1) {
            std::cerr << "no item " << mConfigCode << '\n';
            return 1;
        }
        std::cout << "item " << mConfigCode << " removed\n";
        return 0;
    }
    // The name is reserved, because an item stored under it would clash with the clock value. The
    // comparison is case-sensitive.
    if (mConfigCode == "ServerTime") {
        std::cerr << "ServerTime is the server's clock, sent with every configuration\n";
        return 1;
    }
    if (mConfigParam.size() > kMaxConfigParam) {
        std::cerr << "an item value has at most " << kMaxConfigParam << " bytes\n";
        return 1;
    }
    bool full = false;
    // The limit check and the write share one transaction. The lambda leaves early without writing
    // when there is no room, and passes the outcome out through the captured flag.
    db.Transaction([&] {
        // Only a new code counts against the limit. With 32 items stored, changing one of them
        // still works while a 33rd code is refused; with 31 stored, a new one fits.
        full = !db.QueryInt("SELECT 1 FROM game_config WHERE code = ?", mConfigCode) &&
               db.QueryInt("SELECT COUNT(*) FROM game_config").value_or(0) >= static_cast<int64_t>(kMaxConfigItems);
        if (full) return;
        // An existing item has both its columns replaced, so a "set" with only --closed does not
        // keep the earlier param.
        db.Run("INSERT INTO game_config(code, is_open, param) VALUES (?, ?, ?) "
               "ON CONFLICT(code) DO UPDATE SET is_open = excluded.is_open, param = excluded.param",
               mConfigCode, mConfigClosed ? 0 : 1, mConfigParam);
    });
    if (full) {
        std::cerr << "at most " << kMaxConfigItems << " items\n";
        return 1;
    }
    std::cout << "item " << mConfigCode << " is " << (mConfigClosed ? "off" : "on") << ": " << mConfigParam << '\n';
    return 0;
}

} // namespace rp::server
