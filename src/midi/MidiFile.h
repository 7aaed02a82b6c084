#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

// A standard MIDI file (format 0 or 1) reduced to what a drum score needs: notes, tempo changes
// and time signatures, each at its absolute tick in the file's own resolution.
class MidiFile {
public:
    struct NoteEvent {
        int64_t Tick = 0;
        int32_t Track = 0;
        int32_t Channel = 0;
        int32_t Note = 0;
        int32_t Velocity = 0; // 0 for a note-off (and for a note-on with velocity 0)
        bool On = false;
    };
    struct TempoEvent {
        int64_t Tick = 0;
        int32_t MicrosPerQuarter = 500000;
    };
    struct TimeSignatureEvent {
        int64_t Tick = 0;
        int32_t Numerator = 4;
        int32_t Denominator = 4;
    };

    int32_t Format = 0;
    int32_t TicksPerQuarter = 480;
    std::vector<NoteEvent> Notes; // in tick order, file order within a tick
    std::vector<TempoEvent> Tempos;
    std::vector<TimeSignatureEvent> TimeSignatures;

    // Refuses, with a message naming the fault and its place, anything that is not a complete
    // format 0 or 1 file with a ticks-per-quarter resolution.
    [[nodiscard]] static tl::expected<MidiFile, std::string> Parse(const std::vector<uint8_t>& bytes);
    [[nodiscard]] static tl::expected<MidiFile, std::string> Load(const std::string& path);
};

} // namespace rp
