#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "framework/BaseParams.h"
#include "ui/UIFormBase.h"

#include <filesystem>
#include <string>

namespace rp {

class ComponentRegistry;

// Brings a song's score and audio into memory: from the song folder when both files are there,
// else downloaded first; the score is decrypted and converted, the audio decoded, and the game
// level starts. A failed download, a score that does not decrypt or convert, and audio that does
// not decode stop here with a message and a retry; nothing of a failed download is kept.
class UIGameLoading : public UIFormBase {
public:
    RP_REFS((Text, TxtName), (Text, TxtProgress), (Text, TxtMessage), (Node, BtnRetry))

    int32_t progress = 0;
    std::string urlMp3, urlJson;
    std::string fileMp3, fileJson;
    std::string musicName;

    enum class Stage { Idle, Loading, Failed, Done };
    Stage CurrentStage() const { return mStage; }
    const std::string& Message() const { return mMessage; }
    // Downloads started since the app began (both files of a song count one each).
    static int32_t DownloadCount();

    // The percentage line: "45%  正在加载中...".
    void ShowProgress(float percent);

    // The app's song folder: the user's data folder followed by "/music".
    static std::filesystem::path SongFolder();

    static void Register(ComponentRegistry& registry);
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;

private:
    void Begin();
    Routine Load();
    Routine Download(bool& ok);
    Routine LocalLoad();
    void Fail(const std::string& message, bool dropFiles);
    void Enter();

    RoutineHandle mRoutine;
    BaseParams mListParams;
    Stage mStage = Stage::Idle;
    std::string mMessage;
};

} // namespace rp
