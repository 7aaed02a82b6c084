#pragma once
// What the practice screens read of the session: the metronome settings, the account and the
// pad link, each safe to ask for before the components exist (tests, the gallery).

#include "engine/Ref.h"
#include "platform/ble/BleEnums.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rp {

class BaseParams;
class BluetoothComponent;
class CacheData;
class Image;
class SpeedBuilder;

namespace practice {

BluetoothComponent* Pad();
// The logged-on account's id; 0 when nobody is logged on.
int32_t AccountId();
// Sets the account's points (a reply's Score).
void SetScore(int32_t score);
bool PadConnected();

// A setting frame from the pad: meter, figure and tempo (bytes 1 to 3) into the cache. False
// when there is no frame or no cache.
bool CacheSettingFrame(const std::vector<uint8_t>* frame);

// The bar as the screens write it: the meter's number followed by "/4".
std::string MeterText(int32_t meter);
// The picture of a rhythm figure (the Img column of its Rhythmic row) into the image, once it
// has loaded; nothing when the figure or its picture is unknown (logged).
void ShowRhythmPicture(Ref<Image> image, int32_t note);

// A picture at a web address (through the download cache) into the image, once it has arrived;
// nothing for an empty address.
void ShowUrlPicture(Ref<Image> image, const std::string& url);
// The name of a meter: the Name column of its Beats row, else the bar as the trainer writes it.
std::string MeterName(int32_t meter);

// The speed builder's line for the pupil: at bar `bar` (from 0) what to play now and what comes
// next; before the first bar (-1) the plan.
std::string SpeedBuilderLine(const SpeedBuilder& builder, int64_t bar);

// The opening parameters of the trainer. The trainer copies them on its first frame; they live
// here, not in the screen that opens it, which may be gone by then.
BaseParams& TrainerParams(int32_t mode, int32_t workId = 0, int32_t workSeconds = 0);

// The tip when a setting cannot reach the pad.
inline constexpr const char* kPadNotConnected = "设备未连接";
// The tip when an exercise cannot start without a pad.
inline constexpr const char* kNeedPad = "请先在“蓝牙设备”中连接练习垫";
// What a homework says when it is started without a pad.
inline constexpr const char* kWorkNeedsPad = "作业需要练习垫：请先在“蓝牙设备”中连接练习垫，再开始作业";

} // namespace practice
} // namespace rp
