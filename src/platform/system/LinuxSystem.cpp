/*
 * Answers device questions from environment variables, system files and uname, and drives the
 * browser, screen saver and clipboard. The device id is hashed once from a machine id or a stored
 * random one and then cached. OpenUrl spawns a launcher process and remembers its pid; later
 * launches collect the finished ones and the destructor waits for the rest. The screen saver and
 * clipboard calls reach SDL only while its video subsystem is up, so each of them checks that
 * first.
 */
#include "platform/system/LinuxSystem.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <SDL.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include "engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/system/BrowserUrl.h"

// POSIX leaves this declaration to the program; OpenUrl passes it on so the launcher inherits our
// environment, such as the display and session bus settings.
extern char** environ;

namespace rp {

namespace {

std::string Trim(std::string text)
{
    const char* space = " \t\r\n";
    size_t begin = text.find_first_not_of(space);
    // Text of nothing but white space ends here; substr with npos as its start would throw.
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(space);
    return text.substr(begin, end - begin + 1);
}

// A failed read and a file without content both come back as "", so callers test only for empty
// and go on to their next source.
std::string ReadTrimmed(const std::filesystem::path& path)
{
    auto content = AtomicFile::Read(path);
    if (!content || !content->has_value()) return {};
    return Trim(std::move(**content));
}

std::string Hex(const unsigned char* bytes, size_t size)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        // High half of the byte first: 0xA7 gives "a7".
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 0xF]);
    }
    return out;
}

std::string Sha256Hex(std::string_view data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // SHA-256 fills 32 bytes of the buffer, so the result has 64 digits; a failed digest gives "".
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) return {};
    return Hex(digest.data(), length);
}

} // namespace

LinuxSystem::LinuxSystem(Options options) : mOptions(std::move(options)) {}

LinuxSystem::~LinuxSystem()
{
    // Launchers hand the address to the browser and end; do not leave them as zombies.
    for (int pid : mBrowsers) waitpid(pid, nullptr, 0);
}

std::string LinuxSystem::LanguageFromLocale(std::string_view locale)
{
    // Cuts off the encoding, the modifier and further list entries: "de_DE.UTF-8", "de_DE@euro"
    // and "de_DE:en" all leave "de_DE", and "C.UTF-8" leaves "C". Without such a character the
    // whole name is kept.
    std::string_view name = locale.substr(0, locale.find_first_of(".@:"));
    // The C locale names no language, so the app keeps its own choice.
    if (name.empty() || name == "C" || name == "POSIX") return "";
    std::string out(name);
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

std::string LinuxSystem::DeviceLanguage() const
{
    // LANGUAGE is the desktop's list of preferred languages ("zh_CN:en"); its first entry leads.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            std::string language = LanguageFromLocale(value);
            // A variable that holds only the C locale does not end the search; the next one is
            // asked.
            if (!language.empty()) return language;
        }
    }
    return "";
}

std::string LinuxSystem::DeviceIdentifier() const
{
    // Computed on first use, because it reads files and may create one.
    if (mIdentifier.empty()) mIdentifier = ComputeIdentifier();
    return mIdentifier;
}

std::string LinuxSystem::ComputeIdentifier() const
{
    std::string machineId;
    for (const auto& file : mOptions.MachineIdFiles) {
        machineId = ReadTrimmed(file);
        if (!machineId.empty()) break;
    }
    if (machineId.empty() && !mOptions.DataFolder.empty()) {
        // No machine id (some containers): a random one kept with the app's data stays stable.
        auto file = mOptions.DataFolder / "device-id";
        machineId = ReadTrimmed(file);
        if (machineId.empty()) {
            std::array<unsigned char, 16> random{};
            if (RAND_bytes(random.data(), static_cast<int>(random.size())) == 1) {
                machineId = Hex(random.data(), random.size());
                auto folder = AtomicFile::EnsurePrivateFolder(mOptions.DataFolder);
                // A folder error is carried into `written`, so one warning covers both steps. The
                // new id still serves this run when it could not be stored.
                auto written = folder ? AtomicFile::Write(file, machineId + "\n") : folder;
                if (!written) Log::Warning("device id not kept: " + written.error());
            }
        }
    }
    // Every machine that ends up here with the same salt gets the same id.
    if (machineId.empty()) {
        Log::Warning("no machine id; the device id is not unique");
        machineId = "unknown";
    }
    return Sha256Hex(mOptions.Salt + ":" + machineId);
}

std::string LinuxSystem::DeviceModel() const
{
    std::string product = ReadTrimmed(mOptions.ProductNameFile);
    if (!product.empty()) return product;
    utsname info{};
    if (uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.machine;
}

void LinuxSystem::SetKeepAwake(bool keepAwake)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void LinuxSystem::ReapBrowsers()
{
    // With WNOHANG, waitpid returns 0 for a child that still runs, which stays listed. The pid of
    // an ended child, or -1 when there is none to wait for, drops the entry.
    std::erase_if(mBrowsers, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool LinuxSystem::OpenUrl(const std::string& url)
{
    if (!IsBrowsableUrl(url)) {
        Log::Warning("not opened in the browser (not an http or https address): " + url);
        return false;
    }
    ReapBrowsers();
    std::string program = mOptions.BrowserProgram;
    // argv takes writable strings, hence the copies of the program name and the address.
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = -1;
    const int failed = program.find('/') == std::string::npos
                           ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
                           : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawn returns the error number itself and does not report through errno. Success means
    // that the launcher started, not that a page was shown.
    if (failed != 0) {
        Log::Warning("cannot start " + program + " to open " + url + ": " + std::strerror(failed));
        return false;
    }
    mBrowsers.push_back(pid);
    return true;
}

void LinuxSystem::SetClipboardText(const std::string& text)
{
    // Kept even when SDL takes the text, so ClipboardText has an answer once video is down.
    mClipboard = text;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warning(std::string("clipboard not set: ") + SDL_GetError());
}

std::string LinuxSystem::ClipboardText() const
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return mClipboard;
    char* text = SDL_GetClipboardText();
    // SDL owns the allocation: copy first, then release it with SDL_free.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

} // namespace rp
