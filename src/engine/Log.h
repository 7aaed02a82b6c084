#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rp {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel Level;
    std::string Text;
};

// The debug log. Lines go to stderr (unless turned off), to the log file when one is open, and to
// every live Capture. Safe to call from any thread. The file and the captures keep a line's
// <color=…> markup as written; stderr shows it in colour on a terminal (unless NO_COLOR is set or
// TERM is dumb) and without the tags otherwise.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // True when a line of that level would go somewhere: callers with costly text build it only then.
    static bool Takes(LogLevel level);

    // Appends to the file (creating folders as needed); false, with the reason on stderr, when it
    // cannot be opened. Replaces a previously opened file. Each line in it starts with the local
    // time ("2027-01-03 15:04:05.123"). A line that would take the file past the rotation size
    // first moves it to "NAME.1" (and "NAME.1" to "NAME.2", …), keeping that many old files.
    static bool OpenFile(const std::filesystem::path& path);
    static constexpr uint64_t kRotateBytes = 5 * 1024 * 1024;
    static constexpr int kRotateKeep = 3;
    // For tests; applies to the open file and to files opened later.
    static void SetRotation(uint64_t maxBytes, int keep);
    static void CloseFile();
    static void SetStderr(bool enabled);
    // Lines below this level go nowhere (captures included).
    static void SetMinLevel(LogLevel level);

    // Collects the lines written while it lives (from any thread), for tests.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<LogLine> Lines() const;
        std::vector<std::string> Texts(LogLevel level) const;
        // True when a line of that level (any level when omitted) contains the text.
        bool Contains(std::string_view text) const;
        bool Contains(LogLevel level, std::string_view text) const;
        size_t Count(LogLevel level) const;
        void Clear();

    private:
        friend class Log;
        std::vector<LogLine> mLines; // guarded by the log's lock
    };
};

} // namespace rp
