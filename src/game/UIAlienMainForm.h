#pragma once

#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/EventUserData.h"
#include "ui/UIFormBase.h"

namespace rp {

class ComponentRegistry;
class NotationPlayer;

// The heads-up display of a level: it starts the music and the notes, and shows the song, tempo,
// score, best score, the counts, a progress bar and short-lived perfect, good and combo badges.
class UIAlienMainForm : public UIFormBase {
public:
    Ref<Text> TxtSong, TxtBpm, TxtPerfect, TxtGood, TxtMiss, TxtCurrScore, TxtTotalScore;
    Ref<NotationPlayer> Player;
    Ref<Image> ImgProgress;
    Ref<Node> Perfect, Good, Combo;
    Ref<Text> TxtCombo;
    // Touches here are strokes.
    Ref<Node> TouchArea;
    bool isInit = false;
    float PerfectShowTime = 0, ComboShowTime = 0, GoodShowTime = 0;
    static constexpr float showTime = 1.5f;

    static void Register(ComponentRegistry& registry);
    void OnInit(BaseParams* userData) override;
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnBeforeDestroy() override;
    void Update() override;

    // UpdateAlienMain: labels from the manager, and once per opening the music and the notes.
    void Refresh();

private:
    void Listen(bool on);
    void OnTotalScore(const EventUserData&);
    void OnPerfect(const EventUserData&);
    void OnGood(const EventUserData&);
    void OnMiss(const EventUserData&);
    void OnNormal(const EventUserData&);
    void OnSongTime(const EventUserData&);
    void OnSongStart(const EventUserData&);
    void OnUpdateAlienMain(const EventUserData&);
    void OnTouch(Node*);
    void ShowScore();
    void ComboRule();
    static void Badge(Node* badge, float& time, float dt);

    bool mListening = false;
};

} // namespace rp
