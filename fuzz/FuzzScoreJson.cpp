// The score reader on any text, as a downloaded or hand-made score file reaches it.
#include "score/Json2Notation.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)rp::Json2Notation::TryJsonToData(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
