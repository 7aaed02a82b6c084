// The game channel's frame reader: a byte stream cut into frames however it arrives, each body
// checked and opened with the channel's key.
#include "network/socket/SocketFraming.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<uint8_t> key = *rp::ParseHexKey("5A3C9F01");
    rp::FrameAssembler assembler;
    // The first byte splits the stream in two reads, as a socket may deliver it.
    const size_t cut = size ? data[0] % (size + 1) : 0;
    assembler.Append({data, cut});
    while (auto body = assembler.Next()) (void)rp::OpenBody(*body, key);
    assembler.Append({data + cut, size - cut});
    while (auto body = assembler.Next()) (void)rp::OpenBody(*body, key);
    return 0;
}
