#pragma once

#include "score/NoteData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace rp {

// Reads a score JSON text ("BPM", "StartOffset", "TimeSignature", "Notes") into a NoteData.
// Lenient: a missing key reads as 0, numbers written as strings are read by value.
// An optional "TimeSignatureChanges" ([{"Bar": 5, "Numerator": 3, "Denominator": 4}], bars counted
// from 1) gives later bars other lengths; readers that do not know it ignore it.
class Json2Notation {
public:
    // Always a result: a text that is no JSON object, or a score too long to convert, gives an
    // empty score and an error log.
    static std::shared_ptr<NoteData> JsonToData(std::string_view json);

    // The same conversion, with the reason when the text cannot be converted.
    [[nodiscard]] static tl::expected<std::shared_ptr<NoteData>, std::string> TryJsonToData(std::string_view json);
    // The same through the given reader of the text (the score benchmark compares them).
    enum class ScoreParser { Scan, NlohmannSax };
    [[nodiscard]] static tl::expected<std::shared_ptr<NoteData>, std::string> TryJsonToData(std::string_view json,
                                                                                            ScoreParser parser);

    // Worst case of entries one note of `duration` ticks can produce: every placed piece takes at
    // least 60 ticks, a note adds at most one unplaceable piece, and each piece may close a bar.
    static uint64_t EntryBound(int64_t duration);

private:
    static constexpr int32_t Left_F = 12;
    static constexpr int32_t Left = 13;
    static constexpr int32_t Right_F = 14;
    static constexpr int32_t Right = 15;
    static constexpr int32_t Roll = 37;
    static constexpr int32_t Nomal = 38;
    static constexpr int32_t Force = 39;
    static constexpr int32_t Nomal_F = 50;

    static NoteItem ItemForPitch(int32_t pitch);
};

} // namespace rp
