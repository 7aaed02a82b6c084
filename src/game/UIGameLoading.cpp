/*
 * Gets a picked song ready to play and then opens the level. A coroutine checks the two addresses,
 * downloads the files if one is missing, decodes score and audio from disk and puts them into the
 * session's cache before the forms are switched. Failures end in one place, which shows a message
 * and the retry button; retrying runs the whole sequence again. Closing the form stops the
 * coroutine.
 */
#include "game/UIGameLoading.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "network/CacheComponent.h"
#include "network/HttpComponent.h"
#include "network/cache/CacheFiles.h"
#include "platform/audio/IAudioService.h"
#include "score/FileUtil.h"
#include "score/Json2Notation.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace rp {

namespace {

// Counts started transfers, failed ones included: a song with score and audio adds two.
int32_t gDownloads = 0;

// No value means the file could not be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Rests and items without a length do not count, so a score made only of these is refused by
// LocalLoad.
bool HasNote(const NoteData& data)
{
    for (const auto& item : data.noteList)
        if (item && !item->isRest && item->length != LengthType::None) return true;
    return false;
}

} // namespace

int32_t UIGameLoading::DownloadCount()
{
    return gDownloads;
}

std::filesystem::path UIGameLoading::SongFolder()
{
    return GameEntry::Cache ? std::filesystem::path(GameEntry::Cache->SongPath())
                            : std::filesystem::path(".") / "music";
}

// The progress is reset before Begin, because LocalLoad starts its closing count from it.
void UIGameLoading::OnOpen(BaseParams* userData)
{
    progress = 0;
    urlJson = userData && userData->StringParam1 ? *userData->StringParam1 : std::string();
    urlMp3 = userData && userData->StringParam2 ? *userData->StringParam2 : std::string();
    CacheData* cache = CurrentCache();
    musicName = cache && cache->MusicName ? *cache->MusicName : std::string();
    MethodExtensionForScene::SetText(TxtName.Get(), cache ? cache->MusicName : std::nullopt);
    Begin();
}

// Only a load still under way falls back to idle; a finished or failed stage is kept.
void UIGameLoading::OnClose()
{
    if (mRoutine) StopRoutine(mRoutine);
    mRoutine = {};
    if (mStage == Stage::Loading) mStage = Stage::Idle;
}

// Shared by opening and retry. An earlier coroutine is stopped first, so that two loads never
// write the same files or fields.
void UIGameLoading::Begin()
{
    if (mRoutine) StopRoutine(mRoutine);
    mStage = Stage::Loading;
    mMessage.clear();
    if (Node* message = TxtMessage ? TxtMessage->GetNode() : nullptr) message->SetActive(false);
    if (Node* retry = BtnRetry.Get()) retry->SetActive(false);
    ShowProgress(0);
    mRoutine = StartRoutine(Load());
}

void UIGameLoading::ShowProgress(float percent)
{
    char line[64];
    std::snprintf(line, sizeof line, "%.0f%%  正在加载中...", static_cast<double>(percent));
    MethodExtensionForScene::SetText(TxtProgress.Get(), line);
}

// Ends a load with a message and the retry button. With dropFiles the song's files are deleted, so
// the next attempt downloads them again instead of meeting the same bad content. Errors in
// deleting are ignored, and an empty name is skipped because joined to the folder it would mean
// the folder itself.
void UIGameLoading::Fail(const std::string& message, bool dropFiles)
{
    mStage = Stage::Failed;
    mMessage = message;
    MethodExtensionForScene::SetText(TxtMessage.Get(), message);
    if (Node* text = TxtMessage ? TxtMessage->GetNode() : nullptr) text->SetActive(true);
    if (Node* retry = BtnRetry.Get()) retry->SetActive(true);
    if (dropFiles) {
        std::error_code ec;
        const auto folder = SongFolder();
        if (!fileJson.empty()) std::filesystem::remove(folder / fileJson, ec);
        if (!fileMp3.empty()) std::filesystem::remove(folder / fileMp3, ec);
    }
}

Routine UIGameLoading::Load()
{
    // Names come from the server: only a plain file name inside the song folder is accepted.
    fileJson.clear();
    fileMp3.clear();
    auto json = CacheFiles::LastSegmentName(urlJson);
    // An empty audio address is valid and means a song without a track; it yields an empty name.
    auto mp3 = urlMp3.empty() ? std::optional<std::string>(std::string()) : CacheFiles::LastSegmentName(urlMp3);
    // Equal names are refused because score and audio would land in the same file.
    if (!json || !mp3 || (!urlMp3.empty() && *json == *mp3)) {
        GameEntry::LogError("歌曲文件地址无效 score=" + CacheFiles::Printable(urlJson) +
                            " audio=" + CacheFiles::Printable(urlMp3));
        Fail("歌曲地址无效，请重新选择歌曲", false);
        co_return;
    }
    fileJson = *json;
    fileMp3 = *mp3;
    const auto folder = SongFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const bool haveJson = std::filesystem::is_regular_file(folder / fileJson, ec);
    const bool haveMp3 = fileMp3.empty() || std::filesystem::is_regular_file(folder / fileMp3, ec);
    // One missing file is enough to fetch both, so score and audio come from the same download.
    if (!haveJson || !haveMp3) {
        bool ok = false;
        // The outcome comes back through the reference, which stays valid because this coroutine
        // waits for the other to end. When it is false, Download has already shown the failure.
        co_await Download(ok);
        if (!ok) co_return;
    }
    co_await LocalLoad();
}

Routine UIGameLoading::Download(bool& ok)
{
    ok = false;
    GameEntry::Log(LogCategory::RESOURCE, "load from net " + musicName);
    if (!Svc().Http) {
        Fail("下载失败，请检查网络后重试", false);
        co_return;
    }
    const auto folder = SongFolder();
    struct Part {
        std::string Url;
        std::string File;
    };
    std::vector<Part> parts{{urlJson, fileJson}};
    if (!urlMp3.empty()) parts.push_back({urlMp3, fileMp3});
    // Each part streams into a file of its own beside the song's, which appears only once its
    // transfer is complete: a failed or cut transfer (an error page, a short body) never becomes
    // the song. The parts take the song's names together once all are in, so a failure keeps the
    // song's previous files and leaves no new one.
    std::vector<std::filesystem::path> staged;
    auto dropStaged = [&staged] {
        std::error_code ec;
        for (const auto& file : staged) std::filesystem::remove(file, ec);
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        // For song.json this gives .song.json.download. Being in the same folder, it can take its
        // final name by a rename, without copying.
        const auto file = folder / ("." + parts[i].File + ".download");
        HttpRequest request;
        request.Url = parts[i].Url;
        request.SaveTo = file;
        request.Follow = HttpRequest::Redirects::Assets;
        if (CacheComponent* cache = Svc().Cache) {
            request.MaxBodyBytes = static_cast<uint64_t>(cache->MaxDownloadBytes);
            request.TimeoutSeconds = cache->DownloadTimeoutSeconds;
        }
        ++gDownloads;
        AsyncOp<HttpResponse> op = Svc().Http->Download(std::move(request));
        // The score is first in the list and the audio second. Only the audio moves the display,
        // scaled to 90: half of it shows 45%. The rest is left for LocalLoad.
        const bool audio = i == 1;
        while (!op.IsDone()) {
            if (audio) ShowProgress(op.State()->Progress * 90.0f);
            co_await NextFrame{};
        }
        const HttpResponse& response = op.Result();
        if (!response.HasError) staged.push_back(file);
        if (response.SaveFailed) {
            dropStaged();
            GameEntry::LogError("歌曲保存失败 path=" + (folder / parts[i].File).string() + " " + response.ErrorText);
            Fail("歌曲保存失败，请检查存储空间后重试", true);
            co_return;
        }
        std::error_code ec;
        // An empty body counts as a failed download even without an error. If the size cannot be
        // read, file_size returns its largest value, not 0, and the rename below reports the
        // trouble.
        const bool empty = !response.HasError && std::filesystem::file_size(file, ec) == 0;
        if (response.HasError || empty) {
            dropStaged();
            GameEntry::LogError("下载失败url=>" + parts[i].Url +
                                " error=" + (response.HasError ? response.ErrorText : std::string("empty reply")));
            Fail("下载失败，请检查网络后重试", false);
            co_return;
        }
        if (audio) {
            ShowProgress(90);
            progress = 90;
        }
    }
    // Reached only when all parts arrived, so staged and parts have matching indexes. A rename
    // replaces an older file of that name.
    for (size_t i = 0; i < parts.size(); ++i) {
        std::error_code ec;
        std::filesystem::rename(staged[i], folder / parts[i].File, ec);
        if (ec) {
            dropStaged();
            GameEntry::LogError("歌曲保存失败 path=" + (folder / parts[i].File).string() + " " + ec.message());
            // The new score may already be in place when the audio's rename fails. Dropping both
            // names prevents it from being paired with an older track.
            Fail("歌曲保存失败，请检查存储空间后重试", true);
            co_return;
        }
    }
    GameEntry::Log(LogCategory::RESOURCE, "load from net " + musicName + " done");
    ok = true;
}

// Reads, checks and publishes the song. Each check that fails drops the files, so a retry fetches
// them anew. With audio, the cache is written only after both halves have decoded, so a failure
// does not leave a new score beside an old clip.
Routine UIGameLoading::LocalLoad()
{
    GameEntry::Log(LogCategory::RESOURCE, "load from cache " + musicName);
    const auto folder = SongFolder();
    auto text = ReadFile(folder / fileJson);
    bool decrypted = false;
    // An unreadable file leaves decrypted false and takes the same path as one that cannot be
    // decoded.
    std::string plain = text ? FileUtil::Decrypt(*text, decrypted) : std::string();
    if (!decrypted) {
        GameEntry::LogError("解码失败 " + (folder / fileJson).string());
        Fail("解码失败，请重新进入游戏", true);
        co_return;
    }
    co_await Seconds{0.1f};
    auto converted = Json2Notation::TryJsonToData(plain);
    if (!converted || !*converted || !HasNote(**converted)) {
        GameEntry::LogError("曲谱无法转换 " + (folder / fileJson).string() +
                            (converted ? std::string(": no note") : ": " + converted.error()));
        Fail("曲谱无法识别，请重新进入游戏", true);
        co_return;
    }
    std::shared_ptr<NoteData> data = *converted;
    CacheData* cache = CurrentCache();
    if (urlMp3.empty()) {
        if (cache) cache->CurrNoteData = data;
        Enter();
        co_return;
    }
    auto audioBytes = ReadFile(folder / fileMp3);
    std::shared_ptr<AudioClip> clip;
    if (audioBytes)
        clip = AudioService::Get().Decode(ClipNameOf(fileMp3),
                                          {reinterpret_cast<const uint8_t*>(audioBytes->data()), audioBytes->size()});
    if (!clip) {
        GameEntry::LogError("音频无法解码 " + (folder / fileMp3).string());
        Fail("音频无法播放，请重新进入游戏", true);
        co_return;
    }
    // Fills the display to the end in steps of 3. After a download it shows 90, 93, 96 and 99; for
    // a song already on disk it runs from 0 to 99 in 34 steps.
    for (int32_t value = progress; value <= 100; value += 3) {
        ShowProgress(static_cast<float>(value));
        co_await Seconds{0.01f};
    }
    if (cache) {
        cache->CurrNoteData = data;
        cache->CurrClip = clip;
    }
    Enter();
}

// The stage is set to done before the form closes, so OnClose does not turn it back to idle.
void UIGameLoading::Enter()
{
    mStage = Stage::Done;
    if (Svc().Procedure) Svc().Procedure->ChangeState(ProcedureState::GameLevel);
    if (Svc().UI) {
        Svc().UI->CloseUIForm(UIFormId::UIGameLoading);
        Svc().UI->OpenUIForm(UIFormId::UIAlienMain);
    }
}

void UIGameLoading::OnBtnClick(Node* go)
{
    // Retry is handled before the base class sees the click, so it plays the click sound itself.
    if (go->Name == "BtnRetry") {
        UIFormBase::PlaySound(ClickSound);
        Begin();
        return;
    }
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnClose" && Svc().UI) {
        // Back to the song list the song was picked from, on the same tab.
        if (CacheData* cache = CurrentCache()) cache->IsReturn = true;
        mListParams.Reset();
        mListParams.IntParam1 = CurrentCache() ? CurrentCache()->CourseLevelId : 0;
        Svc().UI->OpenUIForm(UIFormId::UIGameList, &mListParams);
    }
}

void UIGameLoading::Register(ComponentRegistry& registry)
{
    registry.Register<UIGameLoading>("UIGameLoading", UIFormFields<UIGameLoading>());
}

} // namespace rp
