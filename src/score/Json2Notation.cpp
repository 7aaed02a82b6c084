#include "score/Json2Notation.h"

#include "framework/GameEntry.h"
#include "score/DurationCoculation.h"
#include "score/LenientJson.h"

#include <algorithm>

namespace rp {

namespace {

// Counts the values of a score text without building it, so a text of millions of tiny values is
// refused before its document (dozens of bytes a value) is built.
class ValueCounter {
public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    ValueCounter(uint64_t maxValues, uint64_t maxNotes) : mMaxValues(maxValues), mMaxNotes(maxNotes) {}

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(number_integer_t) { return Value(); }
    bool number_unsigned(number_unsigned_t) { return Value(); }
    bool number_float(number_float_t, const string_t&) { return Value(); }
    bool string(string_t&) { return Value(); }
    bool binary(binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Value() && Open(); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t)
    {
        const bool notes = mDepth == 1 && mKey == "Notes";
        if (!Value() || !Open())
            return false;
        if (notes)
            mNotesDepth = mDepth;
        return true;
    }
    bool end_array()
    {
        if (mDepth == mNotesDepth)
            mNotesDepth = 0;
        return Close();
    }
    bool key(string_t& k)
    {
        if (mDepth == 1)
            mKey = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool TooMany() const { return mValues > mMaxValues || mNotes > mMaxNotes; }

private:
    bool Value()
    {
        ++mValues;
        if (mNotesDepth && mDepth == mNotesDepth)
            ++mNotes;
        return !TooMany();
    }
    bool Open()
    {
        ++mDepth;
        return true;
    }
    bool Close()
    {
        --mDepth;
        return true;
    }

    uint64_t mMaxValues, mMaxNotes;
    uint64_t mValues = 0, mNotes = 0;
    int mDepth = 0, mNotesDepth = 0;
    std::string mKey;
};

uint64_t NotesEntryBound(const nlohmann::json& notes)
{
    uint64_t bound = 0;
    for (const auto& note : notes)
        bound += Json2Notation::EntryBound(LenientJson::Int(note, "Duration"));
    return bound;
}

} // namespace

uint64_t Json2Notation::EntryBound(int64_t duration)
{
    return 2 * (uint64_t(std::max<int64_t>(duration, 0)) / 60 + 1);
}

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
    // Each note can need two entries, so more notes than half the limit never convert; other
    // members of a score are ignored, but not by the millions.
    constexpr uint64_t kMaxNotes = DurationCoculation::DefaultMaxEntries / 2;
    ValueCounter counter(16 * kMaxNotes, kMaxNotes);
    nlohmann::json::sax_parse(json, &counter);
    if (counter.TooMany())
        return tl::unexpected("score too long: more than " + std::to_string(kMaxNotes) + " notes or " +
                              std::to_string(16 * kMaxNotes) + " values");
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

    const uint64_t bound = NotesEntryBound(notes);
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
