#include "score/Json2Notation.h"

#include "framework/GameEntry.h"
#include "score/DurationCoculation.h"
#include "score/JsonScan.h"
#include "score/LenientJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace rp {

namespace {

// What the conversion reads of a score, taken from the text in one pass without building its
// document (json_scan, which accepts what the document parser accepts): the top-level "BPM" and
// "StartOffset", "TimeSignature"'s two numbers, each note's "Pitch", "Duration" and "Time" and each
// metre change's "Bar", "Numerator" and "Denominator".
// Each scalar is read by the lenient rules as it passes, into the whole number or number the
// conversion takes (0 for anything else); a repeated key keeps its last value, as the document
// would. The values are counted as they come, so a text of millions of tiny values is refused early.
class ScoreReader {
public:
    using Value = LenientJson::Value;

    struct Note {
        double Time = 0;
        int32_t Pitch = 0, Duration = 0;
    };
    struct SignatureChange {
        int32_t Bar = 0, Numerator = 0, Denominator = 0;
    };

    ScoreReader(uint64_t maxValues, uint64_t maxNotes, size_t textSize)
        : mMaxValues(maxValues), mMaxNotes(maxNotes), mTextSize(textSize)
    {}

    bool null() { return Scalar(Value()); }
    bool boolean(bool) { return Scalar(Value()); }
    bool number_integer(int64_t v) { return Scalar(Value::Of(v)); }
    bool number_unsigned(uint64_t v) { return Scalar(Value::Of(v)); }
    bool number_float(double v, const std::string&) { return Scalar(Value::Of(v)); }
    bool string(std::string_view v) { return Scalar(WantsString() ? Value::OfText(v) : Value()); }
    bool start_object(std::size_t)
    {
        if (!Count()) return false;
        if (mDepth == 0)
            RootIsObject = true;
        else if (mDepth == 1 && mKey == Key::TimeSignature)
            mInSignature = true, mSignatureDepth = 2;
        else if (mNotesDepth && mDepth == mNotesDepth)
            mInNote = true;
        else if (mChangesDepth && mDepth == mChangesDepth)
            mInChange = true;
        Clear(); // a value that is an object reads as 0
        return Open();
    }
    bool end_object()
    {
        if (mInSignature && mDepth == mSignatureDepth) mInSignature = false;
        if (mInNote && mDepth == mNotesDepth + 1) mInNote = false;
        if (mInChange && mDepth == mChangesDepth + 1) mInChange = false;
        return Close();
    }
    bool start_array(std::size_t)
    {
        const bool notes = mDepth == 1 && mKey == Key::Notes;
        const bool changes = mDepth == 1 && mKey == Key::Changes;
        if (!Count()) return false;
        if (changes) {
            Changes.clear();
            mChangesDepth = 2;
        }
        if (notes) {
            // Only the last "Notes" is converted, as in the document; all of them count to the limit.
            Notes.clear();
            // Room for the notes a text of this size holds when written plainly, so the list
            // rarely grows; a text of tiny notes just grows it.
            if (Notes.capacity() == 0) Notes.reserve(size_t(std::min<uint64_t>(mMaxNotes, mTextSize / 32)));
            mNotesDepth = 2;
        }
        Clear();
        return Open();
    }
    bool end_array()
    {
        if (mDepth == mNotesDepth) mNotesDepth = 0;
        if (mDepth == mChangesDepth) mChangesDepth = 0;
        return Close();
    }
    bool key(std::string_view k)
    {
        Unaim();
        if (mInNote && mDepth == mNotesDepth + 1) {
            Note& n = Notes.back();
            if (k == "Time")
                mNumber = &n.Time;
            else if (k == "Pitch")
                mInt = &n.Pitch;
            else if (k == "Duration")
                mInt = &n.Duration;
        } else if (mInChange && mDepth == mChangesDepth + 1) {
            SignatureChange& c = Changes.back();
            if (k == "Bar")
                mInt = &c.Bar;
            else if (k == "Numerator")
                mInt = &c.Numerator;
            else if (k == "Denominator")
                mInt = &c.Denominator;
        } else if (mDepth == 1) {
            mKey = Key::Other;
            if (k == "Notes") {
                mKey = Key::Notes;
                Notes.clear();
            } else if (k == "TimeSignatureChanges") {
                mKey = Key::Changes;
                Changes.clear();
            } else if (k == "TimeSignature") {
                mKey = Key::TimeSignature;
                Numerator = Denominator = 0; // a later signature replaces an earlier one
            } else if (k == "BPM") {
                mInt = &Bpm;
            } else if (k == "StartOffset") {
                mNumber = &StartOffset;
            }
        } else if (mInSignature && mDepth == mSignatureDepth) {
            if (k == "Numerator")
                mInt = &Numerator;
            else if (k == "Denominator")
                mInt = &Denominator;
        }
        return true;
    }
    bool WantsString() const { return mInt || mNumber; }

    bool TooMany() const { return mValues > mMaxValues || mNotes > mMaxNotes; }

    bool RootIsObject = false;
    int32_t Bpm = 0, Numerator = 0, Denominator = 0;
    double StartOffset = 0;
    std::vector<Note> Notes;
    std::vector<SignatureChange> Changes;

private:
    enum class Key { Other, Notes, TimeSignature, Changes };

    bool Count()
    {
        ++mValues;
        if (mNotesDepth && mDepth == mNotesDepth) {
            ++mNotes;
            Notes.emplace_back();
        }
        // Each change costs a map entry in the cutter, so they count as notes toward the limit.
        if (mChangesDepth && mDepth == mChangesDepth) {
            ++mNotes;
            Changes.emplace_back();
        }
        return !TooMany();
    }
    bool Scalar(const Value& v)
    {
        if (!Count()) return false;
        if (mInt)
            *mInt = LenientJson::Int(v);
        else if (mNumber)
            *mNumber = LenientJson::Number(v);
        Unaim();
        return true;
    }
    // The next scalar goes nowhere.
    void Unaim()
    {
        mInt = nullptr;
        mNumber = nullptr;
    }
    void Clear()
    {
        if (mInt) *mInt = 0;
        if (mNumber) *mNumber = 0;
        Unaim();
    }
    bool Open()
    {
        ++mDepth;
        return true;
    }
    bool Close()
    {
        --mDepth;
        Unaim();
        return true;
    }

    uint64_t mMaxValues, mMaxNotes;
    size_t mTextSize;
    uint64_t mValues = 0, mNotes = 0;
    int mDepth = 0, mNotesDepth = 0, mSignatureDepth = 0, mChangesDepth = 0;
    bool mInSignature = false, mInNote = false, mInChange = false;
    Key mKey = Key::Other;
    // Where the next scalar goes, read as a whole number or as a number; neither when it is not read.
    int32_t* mInt = nullptr;
    double* mNumber = nullptr;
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

namespace {

// The reader on nlohmann's SAX parser, whose strings come as std::string and always decoded.
class ScoreReaderSax {
public:
    explicit ScoreReaderSax(ScoreReader& reader) : mReader(reader) {}

    bool null() { return mReader.null(); }
    bool boolean(bool v) { return mReader.boolean(v); }
    bool number_integer(int64_t v) { return mReader.number_integer(v); }
    bool number_unsigned(uint64_t v) { return mReader.number_unsigned(v); }
    bool number_float(double v, const std::string& text) { return mReader.number_float(v, text); }
    bool string(std::string& v) { return mReader.string(v); }
    bool binary(nlohmann::json::binary_t&) { return false; }
    bool start_object(std::size_t n) { return mReader.start_object(n); }
    bool key(std::string& k) { return mReader.key(k); }
    bool end_object() { return mReader.end_object(); }
    bool start_array(std::size_t n) { return mReader.start_array(n); }
    bool end_array() { return mReader.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    ScoreReader& mReader;
};

} // namespace

tl::expected<std::shared_ptr<NoteData>, std::string> Json2Notation::TryJsonToData(std::string_view json)
{
    return TryJsonToData(json, ScoreParser::Scan);
}

tl::expected<std::shared_ptr<NoteData>, std::string> Json2Notation::TryJsonToData(std::string_view json,
                                                                                  ScoreParser parser)
{
    // Each note can need two entries, so more notes than half the limit never convert; other
    // members of a score are ignored, but not by the millions.
    constexpr uint64_t kMaxNotes = DurationCoculation::DefaultMaxEntries / 2;
    ScoreReader reader(16 * kMaxNotes, kMaxNotes, json.size());
    bool parsed = false;
    if (parser == ScoreParser::Scan) {
        parsed = json_scan::Scan(json, reader);
    } else {
        ScoreReaderSax sax(reader);
        parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &sax);
    }
    if (reader.TooMany())
        return tl::unexpected("score too long: more than " + std::to_string(kMaxNotes) + " notes or " +
                              std::to_string(16 * kMaxNotes) + " values");
    if (!parsed) return tl::unexpected(std::string("score is not JSON"));
    if (!reader.RootIsObject) return tl::unexpected(std::string("score is not a JSON object"));

    const int32_t numerator = reader.Numerator;
    const int32_t denominator = reader.Denominator;
    const auto& notes = reader.Notes;

    uint64_t bound = 0;
    for (const auto& note : notes) bound += EntryBound(note.Duration);
    if (bound > DurationCoculation::DefaultMaxEntries)
        return tl::unexpected("score too long: it could need " + std::to_string(bound) + " entries, the limit is " +
                              std::to_string(DurationCoculation::DefaultMaxEntries));

    DurationCoculation cutter(numerator, denominator);
    for (const auto& change : reader.Changes)
        cutter.ChangeSignatureAt(change.Bar, change.Numerator, change.Denominator);
    float reference = 0.0f;
    for (size_t i = 0; i < notes.size(); ++i) {
        const ScoreReader::Note& note = notes[i];
        const int32_t pitch = note.Pitch;
        const int32_t duration = note.Duration;
        const float time = static_cast<float>(note.Time);
        if (i == 0) reference = time;
        NoteItem item = ItemForPitch(pitch);
        item.time = time - reference;
        if (!cutter.Push(item, duration, static_cast<int32_t>(i)))
            return tl::unexpected("score too long: more than " + std::to_string(cutter.MaxEntries()) +
                                  " entries at note " + std::to_string(i));
    }

    auto data = std::make_shared<NoteData>();
    data->noteList = std::move(cutter).TakeData();
    data->bpm = static_cast<float>(reader.Bpm);
    data->numerator = numerator;
    data->denominator = denominator;
    data->offset = static_cast<float>(reader.StartOffset);
    return data;
}

std::shared_ptr<NoteData> Json2Notation::JsonToData(std::string_view json)
{
    auto result = TryJsonToData(json);
    if (result) return *result;
    GameEntry::LogError("[Json2Notation] " + result.error());
    return std::make_shared<NoteData>();
}

} // namespace rp
