/*
 * Builds the JSON text by appending to one string in a single walk over the notes. No text values
 * are written, so nothing needs escaping, and floating-point fields go through one formatter that
 * keeps the output valid JSON.
 */
#include "score/NoteDataJson.h"

#include <charconv>
#include <cmath>

namespace rp {

// JSON has no NaN or infinity, so those become null. Otherwise to_chars writes the shortest digits
// that read back as the same float, regardless of locale: 0.1f gives 0.1.
std::string NoteDataJson::Float(float value)
{
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("null");
}

std::string NoteDataJson::Write(const NoteData& data)
{
    std::string out;
    // An estimate of about 200 characters per note to limit reallocation; longer output still
    // grows the string.
    out.reserve(64 + data.noteList.size() * 200);
    out += "{\"bpm\": " + Float(data.bpm);
    out += ", \"offset\": " + Float(data.offset);
    out += ", \"numerator\": " + std::to_string(data.numerator);
    out += ", \"denominator\": " + std::to_string(data.denominator);
    out += ", \"notes\": [";
    // The first entry gets only a line break and later ones a comma before it, so no comma trails
    // the last. The switch happens before the null test, so bar lines are separated too.
    const char* sep = "\n  ";
    for (const auto& note : data.noteList) {
        out += sep;
        sep = ",\n  ";
        if (!note) {
            out += "null";
            continue;
        }
        out += "{\"id\": " + std::to_string(note->id);
        out += ", \"isForce\": ";
        out += note->isForce ? "true" : "false";
        out += ", \"isRest\": ";
        out += note->isRest ? "true" : "false";
        out += ", \"length\": " + std::to_string(static_cast<int32_t>(note->length));
        out += ", \"direction\": " + std::to_string(static_cast<int32_t>(note->direction));
        out += ", \"isRoll\": ";
        out += note->isRoll ? "true" : "false";
        out += ", \"time\": " + Float(note->time);
        out += ", \"connectLine\": " + std::to_string(static_cast<int32_t>(note->connectLine));
        out += ", \"connectLineType\": " + std::to_string(static_cast<int32_t>(note->connectLineType));
        out += ", \"setionPos\": " + std::to_string(note->setionPos);
        out += "}";
    }
    // An empty list closes on the same line as "[]".
    out += data.noteList.empty() ? "]}\n" : "\n]}\n";
    return out;
}

} // namespace rp
