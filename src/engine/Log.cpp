/*
 * Sends log lines to stderr, to a rotating file and to registered captures, with one process-wide
 * state object behind one mutex. The level wrappers funnel into Write, which filters by level,
 * renders markup for the console, rotates the file when the line would overflow it and hands a
 * copy to the captures. Settings and capture queries take the same lock, so they never overlap
 * with a write.
 */
#include "engine/Log.h"

#include "engine/LogMarkup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace rp {

namespace {
// The members of Log and Capture take Lock before they touch the other fields; OpenPrivately and
// Rotate take no lock themselves and rely on a caller that holds it.
struct LogState {
    std::mutex Lock;
    bool Stderr = true;
    LogLevel MinLevel = LogLevel::Info;
    std::ofstream File;
    std::filesystem::path FilePath;
    // Running size of the open file: read from disk on open, then advanced per line, so the
    // rotation check needs no file-system call.
    uint64_t FileBytes = 0;
    uint64_t RotateBytes = Log::kRotateBytes;
    int RotateKeep = Log::kRotateKeep;
    // Not owned. A Capture registers itself when constructed and leaves when destroyed, which
    // keeps these pointers valid.
    std::vector<Log::Capture*> Captures;
};

LogState& State()
{
    static LogState* s = new LogState(); // never destroyed: logging may happen during exit
    return *s;
}

// The log holds the user's own data: readable by the user only, also when an older run made it wider.
bool OpenPrivately(LogState& s, const std::filesystem::path& path)
{
    // The mode argument counts only when the file is created, so fchmod is needed to narrow an
    // existing one. Failure here is not fatal: the stream opened below decides the result.
    if (int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600); fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    s.File.open(path, std::ios::app);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A failed size query counts as an empty file, so the next line is written without rotating.
    s.FileBytes = ec ? 0 : size;
    return s.File.is_open();
}

// NAME.keep is dropped, the others move up by one, NAME becomes NAME.1 and a new NAME is opened.
void Rotate(LogState& s)
{
    // Closed first because opening an ofstream that is already open fails, and the reopen at the
    // end needs it free.
    s.File.close();
    std::error_code ec;
    auto numbered = [&](int n) { return std::filesystem::path(s.FilePath.string() + "." + std::to_string(n)); };
    if (s.RotateKeep > 0) {
        std::filesystem::remove(numbered(s.RotateKeep), ec);
        // Goes from the oldest down so that no rename lands on a file still to be moved. With a
        // keep of 3, .3 is removed, .2 becomes .3, .1 becomes .2 and the live file becomes .1.
        // Numbers that do not exist yet only set ec, which is ignored.
        for (int n = s.RotateKeep - 1; n >= 1; --n) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
        std::filesystem::rename(s.FilePath, numbered(1), ec);
    } else {
        std::filesystem::remove(s.FilePath, ec);
    }
    OpenPrivately(s, s.FilePath);
}

std::string LocalTimeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the current second: 1700000000123 ms gives 123.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&seconds, &tm);
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    // Written over strftime's terminator; n is 19 for a four-digit year, which makes the whole
    // stamp 23 characters.
    std::snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(millis));
    return text;
}

// Asked on every line, so a stderr redirected while the app runs is followed at once.
bool StderrIsColourTerminal()
{
    if (!::isatty(STDERR_FILENO)) return false;
    const char* term = std::getenv("TERM");
    // NO_COLOR counts by being present, even when empty. An unset TERM does not turn colour off.
    return !std::getenv("NO_COLOR") && !(term && std::strcmp(term, "dumb") == 0);
}
} // namespace

const char* LogLevelName(LogLevel level)
{
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Info(std::string_view text)
{
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text)
{
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text)
{
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text)
{
    auto& s = State();
    std::lock_guard lock(s.Lock);
    // Relies on the enumerators being declared in rising severity.
    if (level < s.MinLevel) return;
    const char* tag = level == LogLevel::Info ? "I" : level == LogLevel::Warning ? "W" : "E";
    if (s.Stderr) {
        const bool ansi = StderrIsColourTerminal();
        const std::string shown = RenderLogMarkup(text, ansi);
        const char* tagColour = !ansi                        ? ""
                                : level == LogLevel::Error   ? "\x1b[31m"
                                : level == LogLevel::Warning ? "\x1b[33m"
                                                             : "";
        std::fprintf(stderr, "%s[%s]%s %s\n", tagColour, tag, *tagColour ? "\x1b[39m" : "", shown.c_str());
    }
    if (s.File.is_open()) {
        std::string line = LocalTimeStamp();
        line += " [";
        line += tag;
        line += "] ";
        line += text;
        line += '\n';
        // Checked before writing, so a line is never split over two files: with a limit of 100 and
        // 90 bytes present, a 20-byte line rotates first. An empty file is never rotated, so a
        // line longer than the limit still gets written.
        if (s.FileBytes > 0 && s.FileBytes + line.size() > s.RotateBytes) Rotate(s);
        // Asked again because the reopen inside Rotate may have failed.
        if (s.File.is_open()) {
            s.File << line;
            s.File.flush();
            s.FileBytes += line.size();
        }
    }
    for (Capture* c : s.Captures) c->mLines.push_back({level, std::string(text)});
}

bool Log::Takes(LogLevel level)
{
    auto& s = State();
    std::lock_guard lock(s.Lock);
    return level >= s.MinLevel && (s.Stderr || s.File.is_open() || !s.Captures.empty());
}

bool Log::OpenFile(const std::filesystem::path& path)
{
    auto& s = State();
    std::lock_guard lock(s.Lock);
    if (s.File.is_open()) s.File.close();
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    s.FilePath = path;
    if (!OpenPrivately(s, path)) {
        // Printed directly, since Log::Error would lock the mutex this thread already holds.
        std::fprintf(stderr, "[E] cannot open log file %s\n", path.string().c_str());
        return false;
    }
    return true;
}

void Log::CloseFile()
{
    auto& s = State();
    std::lock_guard lock(s.Lock);
    if (s.File.is_open()) s.File.close();
}

void Log::SetRotation(uint64_t maxBytes, int keep)
{
    auto& s = State();
    std::lock_guard lock(s.Lock);
    s.RotateBytes = maxBytes;
    s.RotateKeep = keep;
}

void Log::SetStderr(bool enabled)
{
    auto& s = State();
    std::lock_guard lock(s.Lock);
    s.Stderr = enabled;
}

void Log::SetMinLevel(LogLevel level)
{
    auto& s = State();
    std::lock_guard lock(s.Lock);
    s.MinLevel = level;
}

Log::Capture::Capture()
{
    auto& s = State();
    std::lock_guard lock(s.Lock);
    // Registers the object's address, which is why a Capture must not be copied.
    s.Captures.push_back(this);
}

Log::Capture::~Capture()
{
    auto& s = State();
    std::lock_guard lock(s.Lock);
    // Done under the lock, so no Write can still be using this capture when its lines are freed.
    std::erase(s.Captures, this);
}

std::vector<LogLine> Log::Capture::Lines() const
{
    std::lock_guard lock(State().Lock);
    return mLines;
}

std::vector<std::string> Log::Capture::Texts(LogLevel level) const
{
    std::lock_guard lock(State().Lock);
    std::vector<std::string> out;
    for (auto& l : mLines)
        if (l.Level == level) out.push_back(l.Text);
    return out;
}

// An empty text matches as soon as one line has been captured.
bool Log::Capture::Contains(std::string_view text) const
{
    std::lock_guard lock(State().Lock);
    for (auto& l : mLines)
        if (l.Text.find(text) != std::string::npos) return true;
    return false;
}

bool Log::Capture::Contains(LogLevel level, std::string_view text) const
{
    std::lock_guard lock(State().Lock);
    for (auto& l : mLines)
        if (l.Level == level && l.Text.find(text) != std::string::npos) return true;
    return false;
}

size_t Log::Capture::Count(LogLevel level) const
{
    std::lock_guard lock(State().Lock);
    size_t n = 0;
    for (auto& l : mLines) n += l.Level == level;
    return n;
}

void Log::Capture::Clear()
{
    std::lock_guard lock(State().Lock);
    mLines.clear();
}

} // namespace rp
