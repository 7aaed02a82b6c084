// The MIDI reader and the score it makes, on any bytes.
#include "score/Json2Notation.h"
#include "score/MidiFile.h"
#include "score/MidiScore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto midi = rp::MidiFile::Parse(std::vector<uint8_t>(data, data + size));
    if (!midi) return 0;
    auto score = rp::MidiScore::TryToScoreJson(*midi);
    // A score the import writes is one the converter reads.
    if (score && !rp::Json2Notation::TryJsonToData(score->dump())) std::abort();
    return 0;
}
