/*
 * Small helpers that the practice screens share: reading the signed-in account and the pad's
 * state, storing pad settings in the cache, loading pictures and wording tempo texts. They reach
 * the components through GameEntry and the current session, and most give a neutral result or do
 * nothing when one of these is absent. Picture loading ends in a callback, which therefore holds a
 * Ref to the image and checks it again before use.
 */
#include "practice/PracticeSession.h"

#include "device/BluetoothComponent.h"
#include "engine/ui/Image.h"
#include "framework/BaseParams.h"
#include "framework/GameEntry.h"
#include "framework/RawAsset.h"
#include "network/CacheComponent.h"
#include "framework/ResourceComponent.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "session/SpeedBuilder.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "tables/DataTableComponent.h"
#include "tables/MSUtil.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp::practice {

BluetoothComponent* Pad()
{
    return GameEntry::Bluetooth;
}

int32_t AccountId()
{
    auto* user = CurrentUser();
    // 0 stands for no account.
    return user ? user->AccountId : 0;
}

void SetScore(int32_t score)
{
    if (auto* user = CurrentUser()) user->AccountEntity.Score = score;
}

bool PadConnected()
{
    return GameEntry::Bluetooth && GameEntry::Bluetooth->IsConnected;
}

bool CacheSettingFrame(const std::vector<uint8_t>* frame)
{
    auto* cache = CurrentCache();
    // A false return leaves the cache untouched.
    if (!frame || !cache) return false;
    MSUtil reader{std::span<const uint8_t>(*frame)};
    // Byte 0 is skipped; bytes 1 to 3 are then read in a fixed order, so these reads must not be
    // rearranged. Bytes 4, 2, 90 after the first give meter 4, note 2 and tempo 90. One byte caps
    // the tempo at 255.
    reader.SetPosition(1);
    cache->Meter = static_cast<rp::Meter>(reader.ReadUInt8());
    cache->Note = static_cast<rp::Note>(reader.ReadUInt8());
    cache->Bpm = reader.ReadUInt8();
    return true;
}

std::string MeterText(int32_t meter)
{
    return std::to_string(meter) + "/4";
}

void ShowRhythmPicture(Ref<Image> image, int32_t note)
{
    // The table is reached through three pointers, tested from the outside in.
    if (!image || !GameEntry::DataTable || !GameEntry::DataTable->DataTableManager || !GameEntry::Resource) return;
    const auto* row = GameEntry::DataTable->DataTableManager->Rhythmic().Get(note);
    if (!row || row->Img.empty()) {
        GameEntry::LogError("节奏型 " + std::to_string(note) + " 不存在");
        return;
    }
    std::string name = row->Img;
    GameEntry::Resource->LoadAsset<PictureBytes>(
        ResourceCategory::UISource, name, [image, name](std::shared_ptr<PictureBytes> picture) {
            if (!picture) {
                GameEntry::LogError("图片 " + name + " 不存在");
                return;
            }
            // The image may have gone while the picture was loading, so the Ref is tested a second
            // time.
            if (image) MethodExtensionForScene::SetImage(image.Get(), picture->Path, picture->Bytes);
        });
}

void ShowUrlPicture(Ref<Image> image, const std::string& url)
{
    if (!image || url.empty() || !GameEntry::Cache) return;
    AssetEntity asset;
    const auto slash = url.find_last_of('/');
    // The part after the last slash names the asset: "a/b/c.png" gives "c.png". Without a slash
    // the whole address is used.
    asset.Name = slash == std::string::npos ? url : url.substr(slash + 1);
    asset.Path = url;
    asset.Category = AssetCategory::THUMB;
    GameEntry::Cache->CacheAsset(asset, nullptr, [image, name = asset.Name](CacheResult result) {
        if (!result || !result->Picture) {
            GameEntry::LogError("图片资源不存在 name=" + name);
            return;
        }
        if (Image* target = image.Get()) target->Sprite = result->Picture->Sprite;
    });
}

BaseParams& TrainerParams(int32_t mode, int32_t workId, int32_t workSeconds)
{
    // One object serves all calls: a new call overwrites what an earlier reference shows, so use
    // the result before asking again.
    static BaseParams params;
    params.Reset();
    params.SetInt(mode, workId, workSeconds);
    return params;
}

std::string MeterName(int32_t meter)
{
    if (GameEntry::DataTable && GameEntry::DataTable->DataTableManager) {
        // A missing row or an empty name falls through to the plain "/4" form.
        if (const auto* row = GameEntry::DataTable->DataTableManager->Beats().Get(meter); row && !row->Name.empty())
            return row->Name;
    }
    return MeterText(meter);
}

std::string SpeedBuilderLine(const SpeedBuilder& settings, int64_t bar)
{
    // The texts below use the clamped copy, so out-of-range settings do not reach the pupil.
    const SpeedBuilder b = settings.Clamped();
    const std::string way = b.TargetBpm >= b.StartBpm ? "加快" : "放慢";
    // A negative bar means the exercise has not begun, so the whole plan is described.
    if (bar < 0)
        return "从 " + std::to_string(b.StartBpm) + " 起每 " + std::to_string(b.EveryBars) + " 小节" + way + " " +
               std::to_string(b.Step) + "，到 " + std::to_string(b.TargetBpm) + " 为止";
    const int32_t now = b.TempoAtBar(bar);
    // Leaves before the next change is worked out, as there is none once the target is reached.
    if (now == b.TargetBpm) return "已到目标 " + std::to_string(now) + " 拍/分钟：保持稳定，继续敲";
    // Bars are counted from 1 for the pupil.
    const int64_t next = (bar / b.EveryBars + 1) * b.EveryBars;
    // With a change every 4 bars, bar 5 gives next = (5 / 4 + 1) * 4 = 8, which the pupil reads as
    // bar 9. TempoAtBar takes the uncorrected 8.
    return "跟住 " + std::to_string(now) + "：第 " + std::to_string(next + 1) + " 小节起" + way + "到 " +
           std::to_string(b.TempoAtBar(next)) + "，目标 " + std::to_string(b.TargetBpm);
}

} // namespace rp::practice
