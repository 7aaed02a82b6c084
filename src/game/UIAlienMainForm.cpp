#include "game/UIAlienMainForm.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "framework/AudioComponent.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/EventTriggerListener.h"
#include "framework/GameEntry.h"
#include "framework/UIEventId.h"
#include "game/AlienGameManager.h"
#include "session/CurrentSession.h"
#include "ui/EventTriggerRelay.h"
#include "score/NotationPlayer.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "ui/UIFormFields.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

namespace {

struct Listener {
    uint16_t Id;
    void (UIAlienMainForm::*Method)(const EventUserData&);
};

} // namespace

void UIAlienMainForm::OnInit(BaseParams*)
{
    JoinFrameList();
    Listen(true);
    if (Node* area = TouchArea.Get())
        if (auto* relay = EventTriggerRelay::Attach(area)) relay->onDown.Add(this, &UIAlienMainForm::OnTouch);
}

void UIAlienMainForm::Listen(bool on)
{
    if (mListening == on || !GameEntry::Event || !GameEntry::Event->CommonEvent) return;
    static const Listener listeners[] = {
        {UIEventId::UpdateTotalScore, &UIAlienMainForm::OnTotalScore},
        {UIEventId::UpdatePerfectCount, &UIAlienMainForm::OnPerfect},
        {UIEventId::UpdateGoodCount, &UIAlienMainForm::OnGood},
        {UIEventId::UpdateMissCount, &UIAlienMainForm::OnMiss},
        {UIEventId::UpdateNormalCount, &UIAlienMainForm::OnNormal},
        {UIEventId::UpdateSongTime, &UIAlienMainForm::OnSongTime},
        {UIEventId::SongStart, &UIAlienMainForm::OnSongStart},
        {UIEventId::UpdateAlienMain, &UIAlienMainForm::OnUpdateAlienMain},
    };
    CommonEvent* events = GameEntry::Event->CommonEvent;
    for (const Listener& l : listeners) {
        if (on)
            events->AddEventListener(l.Id, this, l.Method);
        else
            events->RemoveEventListener(l.Id, this, l.Method);
    }
    mListening = on;
}

void UIAlienMainForm::OnBeforeDestroy()
{
    if (NotationPlayer* player = Player.Get()) player->Pause();
    Listen(false);
    if (Node* area = TouchArea.Get())
        if (auto* relay = area->GetComponent<EventTriggerListener>())
            relay->onDown.Remove(this, &UIAlienMainForm::OnTouch);
}

void UIAlienMainForm::OnOpen(BaseParams*)
{
    PerfectShowTime = ComboShowTime = GoodShowTime = 0;
    for (Node* badge : {Perfect.Get(), Good.Get(), Combo.Get()})
        if (badge) badge->SetActive(false);
    if (!isInit && AlienGameManager::Instance()) Refresh();
}

void UIAlienMainForm::OnClose()
{
    isInit = false;
}

void UIAlienMainForm::Refresh()
{
    CacheData* cache = CurrentCache();
    AlienGameManager* manager = AlienGameManager::Instance();
    MethodExtensionForScene::SetText(TxtSong.Get(), cache ? cache->MusicName : std::nullopt);
    if (cache && cache->CurrNoteData) MethodExtensionForScene::SetText(TxtBpm.Get(), cache->CurrNoteData->bpm);
    if (manager) {
        MethodExtensionForScene::SetText(TxtCurrScore.Get(), manager->Score());
        MethodExtensionForScene::SetText(TxtTotalScore.Get(), manager->TotalScore());
        MethodExtensionForScene::SetText(TxtPerfect.Get(), manager->PerfectCount());
        MethodExtensionForScene::SetText(TxtGood.Get(), manager->GoodCount());
        MethodExtensionForScene::SetText(TxtMiss.Get(), manager->MissCount());
        if (Image* bar = ImgProgress.Get()) bar->SetFillAmount(manager->Progress() / 100.0f);
    }
    if (isInit) return;
    isInit = true;
    if (GameEntry::Audio && cache && cache->CurrClip) GameEntry::Audio->PlayBGM(cache->CurrClip, 1.0f);
    if (NotationPlayer* player = Player.Get()) {
        player->InputDelayMs = cache ? cache->MidiDelay : 0;
        player->ClearNotation();
        if (cache) player->CreateNotation(cache->CurrNoteData);
    }
}

void UIAlienMainForm::OnUpdateAlienMain(const EventUserData&)
{
    Refresh();
}

void UIAlienMainForm::OnSongStart(const EventUserData&)
{
    NotationPlayer* player = Player.Get();
    if (player) {
        // The delay the user set (main menu fetch, delay screen) applies from this song on.
        if (CacheData* cache = CurrentCache()) player->InputDelayMs = cache->MidiDelay;
        player->Play();
    }
    if (AlienGameManager* manager = AlienGameManager::Instance()) manager->StartSong(player ? player->TotalHits() : 0);
}

void UIAlienMainForm::ShowScore()
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtCurrScore.Get(), manager->Score());
}

void UIAlienMainForm::ComboRule()
{
    AlienGameManager* manager = AlienGameManager::Instance();
    if (!manager || manager->ComboCount() < 2) return;
    ComboShowTime = showTime;
    MethodExtensionForScene::SetText(TxtCombo.Get(), "X" + std::to_string(manager->ComboCount()));
    if (Node* combo = Combo.Get()) combo->SetActive(true);
}

void UIAlienMainForm::OnTotalScore(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtTotalScore.Get(), manager->TotalScore());
}

void UIAlienMainForm::OnPerfect(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtPerfect.Get(), manager->PerfectCount());
    ShowScore();
    PerfectShowTime = showTime;
    GoodShowTime = 0;
    if (Node* badge = Perfect.Get()) badge->SetActive(true);
    if (Node* badge = Good.Get()) badge->SetActive(false);
    ComboRule();
}

void UIAlienMainForm::OnGood(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtGood.Get(), manager->GoodCount());
    ShowScore();
    GoodShowTime = showTime;
    PerfectShowTime = 0;
    if (Node* badge = Good.Get()) badge->SetActive(true);
    if (Node* badge = Perfect.Get()) badge->SetActive(false);
    ComboRule();
}

void UIAlienMainForm::OnMiss(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtMiss.Get(), manager->MissCount());
    ShowScore();
    PerfectShowTime = GoodShowTime = 0;
    if (Node* badge = Perfect.Get()) badge->SetActive(false);
    if (Node* badge = Good.Get()) badge->SetActive(false);
}

void UIAlienMainForm::OnNormal(const EventUserData&)
{
    ShowScore();
    ComboRule();
}

void UIAlienMainForm::OnSongTime(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        if (Image* bar = ImgProgress.Get()) bar->SetFillAmount(manager->Progress() / 100.0f);
}

void UIAlienMainForm::OnTouch(Node*)
{
    if (AlienGameManager* manager = AlienGameManager::Instance()) manager->TouchBegan();
}

void UIAlienMainForm::Badge(Node* badge, float& time, float dt)
{
    if (!badge) return;
    if (time > 0) {
        badge->SetActive(true);
        time -= dt;
    } else {
        badge->SetActive(false);
    }
}

void UIAlienMainForm::Update()
{
    const float dt = Time::deltaTime();
    Badge(Perfect.Get(), PerfectShowTime, dt);
    Badge(Good.Get(), GoodShowTime, dt);
    Badge(Combo.Get(), ComboShowTime, dt);
}

void UIAlienMainForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    // Taking the clip off stops the music, which ends the level with the counts so far.
    if (go->Name == "BtnBack" && GameEntry::Audio) GameEntry::Audio->SetNull();
}

void UIAlienMainForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIAlienMainForm>("UIAlienMainForm", UIFormFields<UIAlienMainForm>()
                                                              .Ref("TxtSong", &UIAlienMainForm::TxtSong)
                                                              .Ref("TxtBpm", &UIAlienMainForm::TxtBpm)
                                                              .Ref("TxtPerfect", &UIAlienMainForm::TxtPerfect)
                                                              .Ref("TxtGood", &UIAlienMainForm::TxtGood)
                                                              .Ref("TxtMiss", &UIAlienMainForm::TxtMiss)
                                                              .Ref("TxtCurrScore", &UIAlienMainForm::TxtCurrScore)
                                                              .Ref("TxtTotalScore", &UIAlienMainForm::TxtTotalScore)
                                                              .Ref("Player", &UIAlienMainForm::Player)
                                                              .Ref("ImgProgress", &UIAlienMainForm::ImgProgress)
                                                              .Ref("Perfect", &UIAlienMainForm::Perfect)
                                                              .Ref("Good", &UIAlienMainForm::Good)
                                                              .Ref("Combo", &UIAlienMainForm::Combo)
                                                              .Ref("TxtCombo", &UIAlienMainForm::TxtCombo)
                                                              .Ref("TouchArea", &UIAlienMainForm::TouchArea));
}

} // namespace rp
