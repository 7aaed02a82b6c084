#include "score/Json2Notation.h"

#include "framework/GameEntry.h"
#include "score/DurationCoculation.h"
#include "score/LenientJson.h"

#include <algorithm>

namespace rp {

namespace {

// Worst case of entries a note list can produce: every placed piece takes at least 60 ticks, a
// note adds at most one unplaceable piece, and each piece may close a bar.
uint64_t EntryBound(const nlohmann::json& notes)
{
    uint64_t bound = 0;
    for (const auto& note : notes) {
        const int64_t duration = std::max<int64_t>(LenientJson::Int(note, "Duration"), 0);
        bound += 2 * (uint64_t(duration) / 60 + 1);
    }
    return bound;
}

} // namespace

NoteItem Json2Notation::ItemForPitch(int32_t pitch)
{
    NoteItem item;
    switch (pitch) {
    case Left_F:
        item.isForce = true;
        item.direction = NoteDirection::Left;
        break;
    case Left:
        item.direction = NoteDirection::Left;
        break;
    case Right_F:
        item.isForce = true;
        item.direction = NoteDirection::Right;
        break;
    case Right:
        item.direction = NoteDirection::Right;
        break;
    case Roll:
        item.isRoll = true;
        break;
    case Nomal:
        break;
    case Force:
    case Nomal_F:
        item.isForce = true;
        break;
    default:
        item.isRest = true;
        break;
    }
    return item;
}

tl::expected<std::shared_ptr<NoteData>, std::string> Json2Notation::TryJsonToData(std::string_view json)
{
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded())
        return tl::unexpected(std::string("score is not JSON"));
    if (!root.is_object())
        return tl::unexpected(std::string("score is not a JSON object"));

    static const nlohmann::json kEmpty = nlohmann::json::object();
    auto sigIt = root.find("TimeSignature");
    const nlohmann::json& signature = sigIt != root.end() && sigIt->is_object() ? *sigIt : kEmpty;
    const int32_t numerator = LenientJson::Int(signature, "Numerator");
    const int32_t denominator = LenientJson::Int(signature, "Denominator");

    static const nlohmann::json kNoNotes = nlohmann::json::array();
    auto notesIt = root.find("Notes");
    const nlohmann::json& notes = notesIt != root.end() && notesIt->is_array() ? *notesIt : kNoNotes;

    const uint64_t bound = EntryBound(notes);
    if (bound > DurationCoculation::DefaultMaxEntries)
        return tl::unexpected("score too long: it could need " + std::to_string(bound) + " entries, the limit is " +
                              std::to_string(DurationCoculation::DefaultMaxEntries));

    DurationCoculation cutter(numerator, denominator);
    float reference = 0.0f;
    for (size_t i = 0; i < notes.size(); ++i) {
        const nlohmann::json& note = notes[i];
        const int32_t pitch = LenientJson::Int(note, "Pitch");
        const int32_t duration = LenientJson::Int(note, "Duration");
        const float time = LenientJson::Float(note, "Time");
        if (i == 0)
            reference = time;
        NoteItem item = ItemForPitch(pitch);
        item.time = time - reference;
        if (!cutter.Push(item, duration, static_cast<int32_t>(i)))
            return tl::unexpected("score too long: more than " + std::to_string(cutter.MaxEntries()) +
                                  " entries at note " + std::to_string(i));
    }

    auto data = std::make_shared<NoteData>();
    data->noteList = cutter.Data();
    data->bpm = static_cast<float>(LenientJson::Int(root, "BPM"));
    data->numerator = numerator;
    data->denominator = denominator;
    data->offset = LenientJson::Float(root, "StartOffset");
    return data;
}

std::shared_ptr<NoteData> Json2Notation::JsonToData(std::string_view json)
{
    auto result = TryJsonToData(json);
    if (result)
        return *result;
    GameEntry::LogError("[Json2Notation] " + result.error());
    return std::make_shared<NoteData>();
}

} // namespace rp
