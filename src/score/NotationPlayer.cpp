#include "score/NotationPlayer.h"

#include "engine/Node.h"
#include "engine/World.h"
#include "framework/AudioComponent.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "framework/ResourceComponent.h"
#include "score/IHitJudge.h"
#include "score/BaseNote.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {

constexpr const char* kBurstTemplate = "Animator/Prefab/expo";
// Markers light up this many beats' worth of 60/BPM seconds (4.3 beats) before the note.
constexpr double kRevealBeatsTimes60 = 258.0;

void PlaceAt(Node* node, float x, float pivotX)
{
    RectTransform& r = node->Rect();
    r.anchorMin = {0.0f, 0.5f};
    r.anchorMax = {0.0f, 0.5f};
    r.pivot = {pivotX, r.pivot.y};
    r.anchoredPosition.x = x;
}

} // namespace

void NotationPlayer::OnAwake()
{
    if (!connect) {
        Node* container = Node::Create("connect", GetNode());
        if (container)
            connect = Ref<Node>(container);
    }
    if (!TemplateFolder.empty() && !templates.template_4 && GetWorld()) {
        auto folder = GetWorld()->Assets().Resolve(TemplateFolder);
        auto loaded = folder ? NoteTemplates::LoadFolder(*folder)
                             : tl::expected<NoteTemplates, std::string>(tl::unexpected(folder.error()));
        if (loaded)
            templates = std::move(*loaded);
        else
            GameEntry::LogError("[NotationPlayer] note templates " + TemplateFolder + ": " + loaded.error());
    }
    JoinFrameList();
    Subscribe();
}

void NotationPlayer::Subscribe()
{
    if (mSubscribed || !GameEntry::Event || !GameEntry::Event->CommonEvent)
        return;
    GameEntry::Event->CommonEvent->AddEventListener(GameEventId::GameMidiEventNoteOn, this,
                                                    &NotationPlayer::OnMidiNoteOn);
    mSubscribed = true;
}

void NotationPlayer::OnBeforeDestroy()
{
    isPlay = false;
    if (mSubscribed && GameEntry::Event && GameEntry::Event->CommonEvent)
        GameEntry::Event->CommonEvent->RemoveEventListener(GameEventId::GameMidiEventNoteOn, this,
                                                           &NotationPlayer::OnMidiNoteOn);
    mSubscribed = false;
}

void NotationPlayer::Update()
{
    // A player made before the event service was bound catches up here.
    Subscribe();
    Step();
}

IHitJudge* NotationPlayer::Manager() const
{
    return IHitJudge::Current();
}

const std::shared_ptr<Template>& NotationPlayer::TemplateFor(LengthType length) const
{
    static const std::shared_ptr<Template> kNone;
    switch (static_cast<int32_t>(length)) {
    case 1920:
        return templates.template_1;
    case 640:
    case 960:
    case 1440:
        return templates.template_2;
    case 320:
    case 480:
    case 720:
        return templates.template_4;
    case 160:
    case 240:
    case 360:
        return templates.template_8;
    case 80:
    case 120:
    case 180:
        return templates.template_16;
    case 60:
        return templates.template_32;
    default:
        return kNone;
    }
}

void NotationPlayer::OnMidiNoteOn(const EventUserData& data)
{
    const BaseParams* p = data.Params();
    GameEntry::Log(LogCategory::NORMAL, "收到midi信号 channel {0}, note {1}, velocity {2}", p ? p->IntParam1 : 0,
                   p ? p->IntParam2 : 0, p ? p->IntParam3 : 0);
    QueueStroke();
}

void NotationPlayer::ClearNotation()
{
    if (Node* container = connect.Get()) {
        for (Node* child : container->Children())
            Node::Destroy(child);
        container->Rect().sizeDelta.x = 0.0f;
    }
    allHits.clear();
    willHits.clear();
    beenHits.clear();
    mVisuals.clear();
    mContentWidth = 0.0f;
    if (Node* ball = ballAnimaNode.Get())
        ball->Rect().anchoredPosition.y = 0.0f;
}

void NotationPlayer::CreateNotation(const std::shared_ptr<NoteData>& data)
{
    if (!data)
        return;
    showBulletIndex = 0;
    rollClickCount = 0;
    checkCount = 0;
    allHits.clear();
    willHits.clear();
    beenHits.clear();
    messageQueue.clear();
    mVisuals.clear();

    Node* container = connect.Get();
    const auto& list = data->noteList;
    const int32_t connectBase = data->numerator == 6 && data->denominator == 8 ? 720 : 480;
    mVisuals.reserve(list.size());

    BaseNote* previousVisual = nullptr;
    BaseNote* tieStart = nullptr;
    BaseNote* bracketStart = nullptr;
    std::shared_ptr<HitBlock> current;
    bool tieOpen = false;
    float x = 0.0f;

    for (size_t i = 0; i < list.size(); ++i) {
        const NoteItemPtr& entry = list[i];
        if (!entry) {
            if (templates.setionLine && container) {
                auto made = templates.setionLine->Instantiate(container);
                if (made)
                    PlaceAt(*made, x, 0.5f);
                else
                    GameEntry::LogError("[NotationPlayer] bar line: " + made.error());
            }
            mVisuals.emplace_back();
            continue;
        }

        BaseNote* note = nullptr;
        const auto& tmpl = TemplateFor(entry->length);
        if (tmpl && container) {
            auto made = tmpl->Instantiate(container);
            if (made) {
                note = (*made)->GetComponent<BaseNote>();
                if (note) {
                    note->Init(entry, i > 0 ? list[i - 1] : nullptr, i + 1 < list.size() ? list[i + 1] : nullptr,
                               previousVisual, connectBase);
                    PlaceAt(*made, x, 0.0f);
                    x += note->Width();
                } else {
                    GameEntry::LogError("[NotationPlayer] note template without a note component: " + tmpl->Source());
                }
            } else {
                GameEntry::LogError("[NotationPlayer] note: " + made.error());
            }
        } else if (!tmpl && container) {
            // A piece the conversion could not write: a mark of no width, answering no stroke.
            if (templates.placeholder) {
                if (auto made = templates.placeholder->Instantiate(container))
                    PlaceAt(*made, x, 0.5f);
            }
        }
        mVisuals.emplace_back(note);

        const bool writable = entry->length != LengthType::None;
        if (!entry->isRest && writable) {
            // A tie that a note never closed (its last piece was a triplet) must not swallow the
            // notes after it: the pieces of one note share their onset.
            if (tieOpen && current && current->baseData->time != entry->time) {
                tieOpen = false;
                tieStart = nullptr;
            }
            if (!tieOpen || !current) {
                current = std::make_shared<HitBlock>();
                current->baseData = entry;
                allHits.push_back(current);
                willHits.push_back(current);
            }
            if (note)
                current->uiElements.emplace_back(note);
        }

        if (entry->connectLine == ConnectLine::End) {
            if (entry->connectLineType == ConnectLineType::_3) {
                if (bracketStart && note)
                    bracketStart->FromConnectLine3(note);
                bracketStart = nullptr;
            } else if (entry->connectLineType == ConnectLineType::None) {
                if (tieStart && note)
                    tieStart->FromConnectLine(note);
                tieStart = nullptr;
                tieOpen = false;
            }
        } else if (entry->connectLine == ConnectLine::Start) {
            if (entry->connectLineType == ConnectLineType::None) {
                tieStart = note;
                tieOpen = !entry->isRest && writable;
            } else {
                bracketStart = note;
            }
        }
        previousVisual = note;
    }

    for (const auto& visual : mVisuals)
        if (BaseNote* note = visual.Get())
            note->UpdateLines();
    mContentWidth = x;
    if (container)
        container->Rect().sizeDelta.x = x;

    BPM = data->bpm;
    float w = 0.0f;
    if (std::isfinite(data->bpm) && data->bpm > 0.0f) {
        const float b = 60.0f / data->bpm;
        switch (data->denominator) {
        case 1:
            tick2second = b / 1920.0f;
            w = 4.0f * _4_width;
            break;
        case 2:
            tick2second = b / 960.0f;
            w = 2.0f * _4_width;
            break;
        case 4:
            tick2second = b / 480.0f;
            w = float(_4_width);
            break;
        case 8:
            tick2second = b / 240.0f;
            w = float(_4_width / 2);
            break;
        case 16:
            tick2second = b / 120.0f;
            w = float(_4_width / 4);
            break;
        case 32:
            tick2second = b / 60.0f;
            w = float(_4_width / 8);
            break;
        default:
            break;
        }
    } else {
        GameEntry::LogError("[NotationPlayer] score without a tempo: it will not scroll");
    }
    speed = std::isfinite(data->bpm) ? data->bpm / 60.0f * w : 0.0f;

    totalTime = 0.0f;
    startOffset = data->offset;
    if (container)
        container->Rect().anchoredPosition.x = startX + speed * data->offset;
    if (Node* ball = ballAnimaNode.Get())
        ball->Rect().anchoredPosition.y = 0.0f;
    totalHits = static_cast<int32_t>(willHits.size());
}

float NotationPlayer::Value() const
{
    Node* container = connect.Get();
    if (!container || container->Rect().sizeDelta.x == 0.0f)
        return 0.0f;
    return (startX - container->Rect().anchoredPosition.x) / container->Rect().sizeDelta.x;
}

void NotationPlayer::SetValue(float value)
{
    Node* container = connect.Get();
    if (!container)
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    container->Rect().anchoredPosition.x = startX - value * container->Rect().sizeDelta.x;
}

float NotationPlayer::GetEase(float v)
{
    constexpr float pi = 3.1415927f;
    return 0.5f + 0.5f * std::sin((v + 0.75f) * 2.0f * pi);
}

void NotationPlayer::Step()
{
    if (!isPlay)
        return;
    if (SongTime)
        totalTime = static_cast<float>(SongTime());
    else
        totalTime = (GameEntry::Audio ? GameEntry::Audio->BgTime() : 0.0f) + InputDelayMs / 1000.0f;
    const float now = totalTime - startOffset;
    if (Node* container = connect.Get())
        container->Rect().anchoredPosition.x = startX - speed * now;

    if (!messageQueue.empty()) {
        messageQueue.pop_front();
        JudgeStroke();
        if (IHitJudge* manager = Manager())
            manager->OnBeatFrame();
    }

    if (Node* ball = ballAnimaNode.Get())
        ball->Rect().anchoredPosition.y = 100.0f * GetEase(now * BPM / 60.0f);

    if (willHits.empty())
        return;

    if (IHitJudge* manager = Manager()) {
        const NoteItem& item = *willHits.front()->baseData;
        const float deadline = item.isRoll ? item.time + tick2second * static_cast<int32_t>(item.length)
                                           : item.time + manager->NormalTime();
        if (deadline < now) {
            BeHit(false);
            manager->AddMiss();
        }
    }

    RevealMarkers(now);
}

void NotationPlayer::RevealMarkers(float now)
{
    const int32_t before = checkCount++;
    if (before < 10)
        return;
    checkCount = 0;
    if (!(BPM > 0.0f))
        return;
    const double lead = kRevealBeatsTimes60 / double(BPM);
    for (size_t i = size_t(std::max(showBulletIndex, 0)); i < willHits.size(); ++i) {
        HitBlock& block = *willHits[i];
        if (!(double(block.baseData->time) - lead < double(now)))
            break;
        for (const auto& ref : block.uiElements)
            if (BaseNote* note = ref.Get(); note && note->IsShowBullet() && !note->HasShowedBullet())
                note->ShowBullet();
        showBulletIndex = static_cast<int32_t>(i);
    }
}

void NotationPlayer::JudgeStroke()
{
    if (willHits.empty())
        return;
    IHitJudge* manager = Manager();
    if (!manager)
        return;
    std::shared_ptr<HitBlock> block = willHits.front();
    const NoteItem& item = *block->baseData;
    const float now = totalTime - startOffset;
    if (item.isRoll) {
        const int32_t length = static_cast<int32_t>(item.length);
        const float end = item.time + tick2second * length;
        if (now >= item.time - manager->NormalTime() && now <= end)
            rollClickCount += 1;
        if ((length == 240 && rollClickCount >= 4) || (length == 480 && rollClickCount >= 8)) {
            manager->AddHit(HitLevel::Perfect);
            HitEffect(*block);
            BeHit(true);
        }
        return;
    }
    const HitLevel level = manager->Judge(now - item.time);
    if (level == HitLevel::Null)
        return;
    manager->AddHit(level);
    HitEffect(*block);
    BeHit(true);
}

void NotationPlayer::HitEffect(HitBlock& block)
{
    for (const auto& ref : block.uiElements) {
        BaseNote* note = ref.Get();
        if (!note || !note->IsShowBullet())
            continue;
        if (GetNode() && GetNode()->ActiveInHierarchy())
            StartRoutine(Burst(Ref<Node>(note->BulletParent()), note->BulletLocalPosition()));
        note->HideBullet();
    }
}

void NotationPlayer::BeHit(bool success)
{
    if (!willHits.empty()) {
        std::shared_ptr<HitBlock> block = willHits.front();
        block->Hit(success);
        willHits.pop_front();
        beenHits.push_back(std::move(block));
    }
    showBulletIndex = std::max(showBulletIndex - 1, 0);
    rollClickCount = 0;
}

Routine NotationPlayer::Burst(Ref<Node> parent, Vector3 position)
{
    ++mBurstCount;
    if (!parent || position == Vector3::Zero()) {
        GameEntry::LogError("explore info is null");
        co_await NextFrame{};
    }
    if (!GameEntry::Resource) {
        GameEntry::LogError(std::string("note ") + kBurstTemplate + " 不存在");
        co_return;
    }
    GameEntry::Resource->LoadAsset<Template>(
        ResourceCategory::GameTemplate, kBurstTemplate, [parent, position](std::shared_ptr<Template> effect) {
            if (!effect) {
                GameEntry::LogError(std::string("note ") + kBurstTemplate + " 不存在");
                return;
            }
            auto made = effect->Instantiate(parent.Get());
            if (!made)
                return;
            RectTransform& r = (*made)->Rect();
            r.anchoredPosition = {position.x, position.y};
            r.localPosition.z = position.z;
            r.localRotation = Vector3::Zero();
        });
}

} // namespace rp
