#pragma once

#include <cstdint>

namespace rp {

// Framework-wide event ids of CommonEvent.
struct SysEventId {
    // Reserved for the touch-gesture relay; nothing sends them.
    static constexpr uint16_t FingerDown = 1003;
    static constexpr uint16_t FingerUp = 1004;
    static constexpr uint16_t FingerDragBegin = 1005;
    static constexpr uint16_t FingerDragMove = 1006;
    static constexpr uint16_t FingerDragEnd = 1007;
    static constexpr uint16_t ToggleCallBack = 1008;

    static constexpr uint16_t LoadingProgressChange = 1101;
    static constexpr uint16_t LoadDataTableComplete = 1102;
    // Payload: the table's name as text.
    static constexpr uint16_t LoadOneDataTabelComplete = 1103;

    static constexpr uint16_t LaunchError = 1201;
    // Same number as LaunchError; never sent under this name.
    static constexpr uint16_t CheckVersionBeginDownload = 1201;
    static constexpr uint16_t CheckVersionDownloadUpdate = 1202;
    static constexpr uint16_t CheckVersionDownloadComplete = 1203;
    static constexpr uint16_t PreloadBegin = 1204;
    // Payload: BaseParams, FloatParam1 = progress 0..100.
    static constexpr uint16_t PreloadUpdate = 1205;
    static constexpr uint16_t PreloadComplete = 1206;
    static constexpr uint16_t CloseCheckVersionUI = 1207;
    // The launch form's "重试": the launch procedure asks the web API again.
    static constexpr uint16_t LaunchRetry = 1208;

    // The app's window lost the input focus (a level pauses).
    static constexpr uint16_t ApplicationFocusLost = 1301;
};

} // namespace rp
