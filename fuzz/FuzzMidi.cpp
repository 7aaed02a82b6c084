// The MIDI reader and the scores made from it, on any bytes.
#include "midi/MidiFile.h"
#include "midi/MidiImport.h"
#include "score/Json2Notation.h"
#include "score/MidiScore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    // The drum import refuses or writes a score the converter reads without an error piece.
    if (auto imported = rp::MidiImport::Convert(bytes, {})) {
        auto notes = rp::Json2Notation::TryJsonToData(imported->Score.dump());
        if (!notes) std::abort();
        for (const auto& piece : (*notes)->noteList)
            if (piece && piece->length == rp::LengthType::None) std::abort();
    }
    auto midi = rp::MidiFile::Parse(bytes);
    if (!midi) return 0;
    auto score = rp::MidiScore::TryToScoreJson(*midi);
    // A score the transcription writes is one the converter reads.
    if (score && !rp::Json2Notation::TryJsonToData(score->dump())) std::abort();
    return 0;
}
