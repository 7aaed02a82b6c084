#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rp::test {

struct ProgramRun {
    int ExitCode = -1;  // -1 when it did not start or did not exit by itself
    std::string Output; // stdout, and stderr too unless kept apart
    std::string Errors; // stderr when kept apart
};

struct RunOptions {
    std::string Input; // fed to stdin, which is closed after it
    bool SeparateErrors = false;
    // stdout and stderr are a terminal (a raw pseudo-terminal) instead of pipes; Output has both.
    bool Terminal = false;

    static RunOptions WithInput(std::string input)
    {
        RunOptions o;
        o.Input = std::move(input);
        return o;
    }
    static RunOptions ErrorsApart()
    {
        RunOptions o;
        o.SeparateErrors = true;
        return o;
    }
    static RunOptions OnATerminal()
    {
        RunOptions o;
        o.Terminal = true;
        return o;
    }
};

// A program of this build, by its path below the build folder ("tools/tool/rhythmpad-tool").
std::filesystem::path BuiltProgram(const std::string& relative);

// Runs the program with the arguments (no shell in between) and waits for it.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// The built rhythmpad, its output with stdout and stderr together.
ProgramRun RunRhythmpad(const std::vector<std::string>& args);

} // namespace rp::test
