/*
 * Turns a chosen file into either a notation on screen, a decrypted copy on disk or loaded music.
 * Score handlers read the whole file into a string, decrypt it where needed and pass the text to
 * the shared display step; a failed read or decryption is logged and ends the handler with false.
 * Music takes a separate path through the temp folder and the installed callbacks. The play button
 * only flips a flag shared by notation and music, so loading a score neither starts playback nor
 * resets that flag.
 */
#include "score/NotationStart.h"

#include "framework/GameEntry.h"
#include "platform/storage/AtomicFile.h"
#include "score/FileUtil.h"
#include "score/Json2Notation.h"
#include "score/NotationPlayer.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace rp {

namespace {

constexpr const char* kDecryptFailed = "json 解密失败,请确认所选json是否为加密后文件!";
// 256 shifted by 20 bits is 268,435,456 bytes. ReadText compares the size on disk with it before
// opening the file, so an oversized choice never reaches memory.
constexpr uintmax_t kMaxScoreBytes = uintmax_t(256) << 20;

// An empty file yields an empty string, not nullopt; nullopt means that the size query failed, the
// limit was exceeded or the file would not open. Binary mode keeps the bytes exactly as stored,
// which Decrypt needs.
std::optional<std::string> ReadText(const std::filesystem::path& file)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxScoreBytes) {
        GameEntry::LogError("[NotationStart] cannot read " + file.string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        GameEntry::LogError("[NotationStart] cannot read " + file.string());
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The plain text of an encrypted score file; none (logged) when it cannot be read or decrypted.
std::optional<std::string> ReadDecrypted(const std::filesystem::path& file)
{
    const auto text = ReadText(file);
    if (!text) return std::nullopt;
    bool ok = false;
    std::string plain = FileUtil::Decrypt(*text, ok);
    if (!ok) {
        GameEntry::LogError(kDecryptFailed);
        return std::nullopt;
    }
    return plain;
}

} // namespace

bool NotationStart::Show(const std::string& json)
{
    NotationPlayer* p = player.Get();
    // Tested before parsing, so without a player nothing is converted and the notation stays as it
    // was.
    if (!p) return false;
    auto data = Json2Notation::JsonToData(json);
    p->ClearNotation();
    p->CreateNotation(data);
    return true;
}

bool NotationStart::OnJsonChosen(const std::filesystem::path& file)
{
    auto text = ReadText(file);
    // The && stops at an empty optional, so Show is never handed text that was not read.
    return text && Show(*text);
}

bool NotationStart::OnDecodeChosen(const std::filesystem::path& file)
{
    const auto plain = ReadDecrypted(file);
    if (!plain) return false;
    const auto out = FileUtil::DecodedPath(file);
    if (auto written = AtomicFile::Write(out, *plain); !written) {
        GameEntry::LogError("[NotationStart] cannot write " + out.string() + ": " + written.error());
        return false;
    }
    GameEntry::Log(LogCategory::NORMAL, "解码后的文件:" + out.string());
    return true;
}

bool NotationStart::OnLoadDecodeChosen(const std::filesystem::path& file)
{
    const auto plain = ReadDecrypted(file);
    return plain && Show(*plain);
}

bool NotationStart::OnMusicChosen(const std::filesystem::path& file)
{
    if (TempFolder.empty()) return false;
    std::error_code ec;
    // The error code is not looked at here: copy_file overwrites it, and a folder that could not
    // be made shows up as a failed copy.
    std::filesystem::create_directories(TempFolder, ec);
    const auto copy = TempFolder / file.filename();
    // Choosing a file of the same name again replaces the earlier copy instead of failing.
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        GameEntry::LogError("[NotationStart] cannot copy " + file.string() + ": " + ec.message());
        return false;
    }
    // Calling an empty std::function throws, hence the test before the call.
    if (!LoadMusic || !LoadMusic(copy)) return false;
    GameEntry::Log(LogCategory::NORMAL, "音乐加载完成");
    return true;
}

// Player and music are each optional and switched independently. The flag flips even when both are
// absent, so it records the button's state rather than proof that something is playing.
void NotationStart::OnBtnPlay()
{
    NotationPlayer* p = player.Get();
    if (isPlay) {
        if (p) p->Pause();
        if (PlayMusic) PlayMusic(false);
    } else {
        if (p) p->Play();
        if (PlayMusic) PlayMusic(true);
    }
    isPlay = !isPlay;
}

} // namespace rp
