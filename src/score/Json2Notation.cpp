#include "score/Json2Notation.h"

#include "framework/GameEntry.h"
#include "score/DurationCoculation.h"
#include "score/JsonScan.h"
#include "score/LenientJson.h"

#include <algorithm>

namespace rp {

namespace {

// What the conversion reads of a score, taken from the text in one pass without building its
// document (json_scan, which accepts what the document parser accepts): the top-level "BPM" and "StartOffset", "TimeSignature"'s two numbers and each note's
// "Pitch", "Duration" and "Time". Each is kept as the scalar it was written as (null for anything
// else), so the lenient number rules read it exactly as they would read it from the document; a
// repeated key keeps its last value, as the document would. The values are counted as they come,
// so a text of millions of tiny values is refused early.
class ScoreReader {
public:
    using json = nlohmann::json;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    struct Note {
        json Pitch, Duration, Time;
    };

    ScoreReader(uint64_t maxValues, uint64_t maxNotes) : mMaxValues(maxValues), mMaxNotes(maxNotes) {}

    bool null() { return Scalar(json()); }
    bool boolean(bool) { return Scalar(json()); }
    bool number_integer(number_integer_t v) { return Scalar(json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Scalar(json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Scalar(json(v)); }
    bool string(std::string_view v) { return Scalar(mSlot ? json(std::string(v)) : json()); }
    bool binary(binary_t&) { return Scalar(json()); }
    bool start_object(std::size_t)
    {
        if (!Count())
            return false;
        if (mDepth == 0)
            RootIsObject = true;
        else if (mDepth == 1 && mKey == Key::TimeSignature)
            mInSignature = true, mSignatureDepth = 2;
        else if (mNotesDepth && mDepth == mNotesDepth)
            mInNote = true;
        Clear(mSlot);  // a value that is an object reads as 0
        return Open();
    }
    bool end_object()
    {
        if (mInSignature && mDepth == mSignatureDepth)
            mInSignature = false;
        if (mInNote && mDepth == mNotesDepth + 1)
            mInNote = false;
        return Close();
    }
    bool start_array(std::size_t)
    {
        const bool notes = mDepth == 1 && mKey == Key::Notes;
        if (!Count())
            return false;
        if (notes) {
            // Only the last "Notes" is converted, as in the document; all of them count to the limit.
            Notes.clear();
            mNotesDepth = 2;
        }
        Clear(mSlot);
        return Open();
    }
    bool end_array()
    {
        if (mDepth == mNotesDepth)
            mNotesDepth = 0;
        return Close();
    }
    bool key(std::string_view k)
    {
        mSlot = nullptr;
        if (mDepth == 1) {
            mKey = k == "Notes" ? Key::Notes : k == "TimeSignature" ? Key::TimeSignature : Key::Other;
            if (mKey == Key::TimeSignature)
                Numerator = Denominator = json();  // a later signature replaces an earlier one
            if (mKey == Key::Notes)
                Notes.clear();
            if (k == "BPM")
                mSlot = &Bpm;
            else if (k == "StartOffset")
                mSlot = &StartOffset;
        } else if (mInSignature && mDepth == mSignatureDepth) {
            if (k == "Numerator")
                mSlot = &Numerator;
            else if (k == "Denominator")
                mSlot = &Denominator;
        } else if (mInNote && mDepth == mNotesDepth + 1) {
            Note& n = Notes.back();
            if (k == "Pitch")
                mSlot = &n.Pitch;
            else if (k == "Duration")
                mSlot = &n.Duration;
            else if (k == "Time")
                mSlot = &n.Time;
        }
        return true;
    }
    bool WantsString() const { return mSlot != nullptr; }

    bool TooMany() const { return mValues > mMaxValues || mNotes > mMaxNotes; }

    bool RootIsObject = false;
    json Bpm, StartOffset, Numerator, Denominator;
    std::vector<Note> Notes;

private:
    enum class Key { Other, Notes, TimeSignature };

    bool Count()
    {
        ++mValues;
        if (mNotesDepth && mDepth == mNotesDepth) {
            ++mNotes;
            Notes.emplace_back();
        }
        return !TooMany();
    }
    bool Scalar(json v)
    {
        if (!Count())
            return false;
        if (mSlot)
            *mSlot = std::move(v);
        mSlot = nullptr;
        return true;
    }
    static void Clear(json*& slot)
    {
        if (slot)
            *slot = json();
        slot = nullptr;
    }
    bool Open()
    {
        ++mDepth;
        return true;
    }
    bool Close()
    {
        --mDepth;
        mSlot = nullptr;
        return true;
    }

    uint64_t mMaxValues, mMaxNotes;
    uint64_t mValues = 0, mNotes = 0;
    int mDepth = 0, mNotesDepth = 0, mSignatureDepth = 0;
    bool mInSignature = false, mInNote = false;
    Key mKey = Key::Other;
    json* mSlot = nullptr;
};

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
    ScoreReader reader(16 * kMaxNotes, kMaxNotes);
    const bool parsed = json_scan::Scan(json, reader);
    if (reader.TooMany())
        return tl::unexpected("score too long: more than " + std::to_string(kMaxNotes) + " notes or " +
                              std::to_string(16 * kMaxNotes) + " values");
    if (!parsed)
        return tl::unexpected(std::string("score is not JSON"));
    if (!reader.RootIsObject)
        return tl::unexpected(std::string("score is not a JSON object"));

    const int32_t numerator = LenientJson::Int(reader.Numerator);
    const int32_t denominator = LenientJson::Int(reader.Denominator);
    const auto& notes = reader.Notes;

    uint64_t bound = 0;
    for (const auto& note : notes)
        bound += EntryBound(LenientJson::Int(note.Duration));
    if (bound > DurationCoculation::DefaultMaxEntries)
        return tl::unexpected("score too long: it could need " + std::to_string(bound) + " entries, the limit is " +
                              std::to_string(DurationCoculation::DefaultMaxEntries));

    DurationCoculation cutter(numerator, denominator);
    float reference = 0.0f;
    for (size_t i = 0; i < notes.size(); ++i) {
        const ScoreReader::Note& note = notes[i];
        const int32_t pitch = LenientJson::Int(note.Pitch);
        const int32_t duration = LenientJson::Int(note.Duration);
        const float time = static_cast<float>(LenientJson::Number(note.Time));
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
    data->bpm = static_cast<float>(LenientJson::Int(reader.Bpm));
    data->numerator = numerator;
    data->denominator = denominator;
    data->offset = static_cast<float>(LenientJson::Number(reader.StartOffset));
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
