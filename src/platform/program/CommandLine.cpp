#include "platform/program/CommandLine.h"

#include "platform/program/ProgramInfo.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace rp {

void AddVersionFlag(CLI::App& app, const std::string& programName)
{
    app.set_version_flag("--version", VersionText(programName), "print the version and the build's commit");
}

std::optional<int> ParseCommandLine(CLI::App& app, const std::string& programName, int argc, char** argv)
{
    // The usage line names the program, not the path it was started by (man pages are made from it).
    app.name(programName);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::RuntimeError& e) {
        // A command's own failure: it has said why and chose its code.
        return e.get_exit_code();
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        for (char& c : what)
            if (c == '\n') c = ' ';
        std::cerr << programName << ": " << what << " (see " << programName << " --help)" << std::endl;
        return kUsageError;
    }
    return std::nullopt;
}

} // namespace rp
