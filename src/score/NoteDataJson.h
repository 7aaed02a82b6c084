#pragma once

#include "score/NoteData.h"

#include <string>

namespace rp {

// Writes a converted score as JSON: {"bpm", "offset", "numerator", "denominator", "notes"}, each
// note an object with the piece's fields under their own names (enumerations as integers) or null
// for a bar line. Floats are written in their shortest round-trip form.
class NoteDataJson {
public:
    static std::string Write(const NoteData& data);
    static std::string Float(float value);
};

} // namespace rp
