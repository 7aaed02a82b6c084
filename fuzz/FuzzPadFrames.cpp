// The pad's frame readers on any notification bytes, as a pad (or something posing as one) sends them.
#include "platform/ble/PadFrames.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> frame(data, size);
    (void)rp::FrameType(frame);
    (void)rp::ReadControlFrame(frame);
    (void)rp::ReadSettingFrame(frame);
    (void)rp::ReadMetronomeFrame(frame);
    (void)rp::ReadBeatFrame(frame);
    (void)rp::FrameToHex(frame);
    return 0;
}
