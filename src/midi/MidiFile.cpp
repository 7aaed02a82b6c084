/*
 * Reads a Standard MIDI File into note, tempo and time signature events with absolute ticks. Load
 * checks the size and reads the bytes; Parse checks the header, then walks the chunks and decodes
 * each track through a Reader that cannot step past its chunk. The first error ends the parse with
 * a message that, inside a track, gives the track and byte position. The tracks are read one after
 * another, so the events are sorted by tick at the end to merge them.
 */
#include "midi/MidiFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rp {

namespace {

// 64 MiB, checked before any byte is read.
constexpr uintmax_t kMaxFileBytes = uintmax_t(64) << 20;
// A score holds at most a million entries, so far fewer strokes; the cap keeps the event list
// (about 40 bytes an event from 3 bytes of file) from growing with a hostile file.
constexpr size_t kMaxNoteEvents = 2'000'000;

// A cursor over one chunk that borrows the bytes, so the vector must outlive it. It keeps mPos at
// or below mEnd, which is why mEnd - mPos never wraps.
class Reader {
public:
    Reader(const std::vector<uint8_t>& bytes, size_t begin, size_t end) : mBytes(bytes), mPos(begin), mEnd(end) {}

    bool AtEnd() const { return mPos >= mEnd; }
    size_t Pos() const { return mPos; }
    bool Has(size_t n) const { return mEnd - mPos >= n; }

    bool U8(uint8_t& v)
    {
        if (!Has(1)) return false;
        v = mBytes[mPos++];
        return true;
    }
    bool Skip(uint64_t n)
    {
        // Compared before adding, so a huge length cannot overflow the position.
        if (n > mEnd - mPos) return false;
        mPos += size_t(n);
        return true;
    }
    // At most four bytes, as the format allows.
    bool VarLen(uint32_t& v)
    {
        v = 0;
        // Seven bits a byte, high bit set while more follow: 0x81 0x48 gives (1 << 7) | 0x48 =
        // 200.
        for (int k = 0; k < 4; ++k) {
            uint8_t b;
            if (!U8(b)) return false;
            v = (v << 7) | (b & 0x7f);
            if (!(b & 0x80)) return true;
        }
        // Tells a number that is too long from one cut off by the chunk's end, as both return
        // false.
        mBadVarLen = true;
        return false;
    }
    bool BadVarLen() const { return mBadVarLen; }
    // Reading through this pointer is unchecked; call Has for the length first.
    const uint8_t* Here() const { return mBytes.data() + mPos; }

private:
    const std::vector<uint8_t>& mBytes;
    size_t mPos;
    size_t mEnd;
    bool mBadVarLen = false;
};

uint32_t Be32(const uint8_t* p)
{
    // Widened before the shift, since a top byte of 0x80 or more would not fit a signed int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t Be16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

std::string At(int track, size_t pos)
{
    return " (track " + std::to_string(track) + ", byte " + std::to_string(pos) + ")";
}

} // namespace

tl::expected<MidiFile, std::string> MidiFile::Parse(const std::vector<uint8_t>& bytes)
{
    // 14 bytes are the 8 of the chunk head and the 6 of header data read below.
    if (bytes.size() < 14 || std::string(bytes.begin(), bytes.begin() + 4) != "MThd")
        return tl::unexpected(std::string("not a MIDI file: no MThd header"));
    const uint32_t headerLength = Be32(&bytes[4]);
    if (headerLength < 6)
        return tl::unexpected(std::string("malformed MIDI header: length ") + std::to_string(headerLength));
    if (uint64_t(8) + headerLength > bytes.size()) return tl::unexpected(std::string("truncated MIDI header"));

    MidiFile file;
    file.Format = Be16(&bytes[8]);
    const int trackCount = Be16(&bytes[10]);
    const uint16_t division = Be16(&bytes[12]);
    if (file.Format != 0 && file.Format != 1)
        return tl::unexpected("unsupported MIDI format " + std::to_string(file.Format) + " (only 0 and 1)");
    // The high bit marks SMPTE time; otherwise the value is ticks per quarter.
    if (division & 0x8000)
        return tl::unexpected(std::string("SMPTE time division is not supported (ticks per quarter needed)"));
    if (division == 0) return tl::unexpected(std::string("malformed MIDI header: zero ticks per quarter"));
    if (file.Format == 0 && trackCount != 1)
        return tl::unexpected("format 0 file with " + std::to_string(trackCount) + " tracks");
    file.TicksPerQuarter = division;

    // Follows the announced length, so a header longer than 6 bytes is stepped over whole.
    size_t pos = 8 + headerLength;
    int found = 0;
    while (found < trackCount) {
        if (bytes.size() - pos < 8)
            return tl::unexpected("truncated file: track " + std::to_string(found) + " of " +
                                  std::to_string(trackCount) + " is missing");
        const std::string id(bytes.begin() + pos, bytes.begin() + pos + 4);
        const uint32_t length = Be32(&bytes[pos + 4]);
        // The check above leaves at least 8 bytes, so this subtraction cannot wrap.
        if (uint64_t(length) > bytes.size() - pos - 8)
            return tl::unexpected("truncated track " + std::to_string(found) + ": " + std::to_string(length) +
                                  " bytes announced, " + std::to_string(bytes.size() - pos - 8) + " present");
        const size_t begin = pos + 8;
        const size_t end = begin + length;
        // Moved on before the chunk is looked at, so the next one is found whether this one is
        // skipped or its track ends early.
        pos = end;
        if (id != "MTrk") continue; // unknown chunks are skipped, as the format asks

        const int track = found++;
        Reader r(bytes, begin, end);
        int64_t tick = 0;
        // 0 means that no channel status is in force yet, as a real one has its high bit set.
        uint8_t status = 0;
        bool ended = false;
        while (!r.AtEnd()) {
            uint32_t delta;
            if (!r.VarLen(delta))
                return tl::unexpected(std::string(r.BadVarLen() ? "bad delta time" : "track ends inside a delta time") +
                                      At(track, r.Pos()));
            // Deltas count from the previous event, so every event adds to the tick, even one that
            // is not kept.
            tick += delta;
            uint8_t first;
            if (!r.U8(first)) return tl::unexpected("track ends after a delta time" + At(track, r.Pos()));
            if (first == 0xff) {
                uint8_t type;
                uint32_t len;
                // Has(len) makes the data reads below valid; each type then checks its own length.
                if (!r.U8(type) || !r.VarLen(len) || !r.Has(len))
                    return tl::unexpected("truncated meta event" + At(track, r.Pos()));
                const uint8_t* data = r.Here();
                if (type == 0x51) {
                    if (len != 3) return tl::unexpected("malformed tempo event" + At(track, r.Pos()));
                    // Three bytes, highest first: 07 A1 20 is 500000 microseconds a quarter, or
                    // 120 beats a minute.
                    const int32_t micros = (data[0] << 16) | (data[1] << 8) | data[2];
                    if (micros == 0)
                        return tl::unexpected("tempo of zero microseconds per quarter" + At(track, r.Pos()));
                    file.Tempos.push_back({tick, micros});
                } else if (type == 0x58) {
                    if (len < 2 || data[1] > 6 || data[0] == 0)
                        return tl::unexpected("malformed time signature" + At(track, r.Pos()));
                    // The denominator comes as a power of two: 6 and 3 mean 6/8. The limit of 6
                    // above allows up to 64.
                    file.TimeSignatures.push_back({tick, data[0], 1 << data[1]});
                } else if (type == 0x2f) {
                    ended = true;
                }
                r.Skip(len);
                if (ended) break;
                continue;
            }
            if (first == 0xf0 || first == 0xf7) {
                uint32_t len;
                if (!r.VarLen(len) || !r.Skip(len))
                    return tl::unexpected("truncated system exclusive event" + At(track, r.Pos()));
                // System exclusive data ends running status, so the next channel event must bring
                // its own status byte.
                status = 0;
                continue;
            }
            if (first >= 0xf1) return tl::unexpected("unexpected system message in a track" + At(track, r.Pos()));

            uint8_t data1;
            if (first & 0x80) {
                status = first;
                if (!r.U8(data1)) return tl::unexpected("truncated channel event" + At(track, r.Pos()));
            } else {
                if (status == 0) return tl::unexpected("running status without a status byte" + At(track, r.Pos()));
                // With running status the byte already read is the first data byte, not a status.
                data1 = first;
            }
            const uint8_t kind = status & 0xf0;
            uint8_t data2 = 0;
            // Program change and channel pressure carry one data byte; reading a second would
            // swallow the next delta time.
            if (kind != 0xc0 && kind != 0xd0 && !r.U8(data2))
                return tl::unexpected("truncated channel event" + At(track, r.Pos()));
            if (data1 > 127 || data2 > 127) return tl::unexpected("data byte above 127" + At(track, r.Pos()));
            if (kind == 0x90 || kind == 0x80) {
                NoteEvent e;
                e.Tick = tick;
                e.Track = track;
                e.Channel = status & 0x0f;
                e.Note = data1;
                // A note-on with velocity 0 is a note-off by the standard, so both forms end up
                // the same here.
                e.On = kind == 0x90 && data2 > 0;
                e.Velocity = e.On ? data2 : 0;
                if (file.Notes.size() >= kMaxNoteEvents)
                    return tl::unexpected("more than " + std::to_string(kMaxNoteEvents) + " note events" +
                                          At(track, r.Pos()));
                file.Notes.push_back(e);
            }
        }
        // The end event is required even when the bytes run out exactly, as its absence suggests a
        // cut file.
        if (!ended) return tl::unexpected("track " + std::to_string(track) + " has no end-of-track event (truncated?)");
    }

    auto byTick = [](const auto& a, const auto& b) { return a.Tick < b.Tick; };
    // Stable, so events at the same tick keep their file order, such as a note's release before
    // its next stroke.
    std::stable_sort(file.Notes.begin(), file.Notes.end(), byTick);
    std::stable_sort(file.Tempos.begin(), file.Tempos.end(), byTick);
    std::stable_sort(file.TimeSignatures.begin(), file.TimeSignatures.end(), byTick);
    return file;
}

tl::expected<MidiFile, std::string> MidiFile::Load(const std::string& path)
{
    std::error_code ec;
    // The error code form reports a missing file as a message instead of throwing.
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return tl::unexpected("cannot read " + path + ": " + ec.message());
    if (size > kMaxFileBytes)
        return tl::unexpected(path + " is too large for a MIDI file (" + std::to_string(size) + " bytes)");
    std::ifstream in(path, std::ios::binary);
    if (!in) return tl::unexpected("cannot open " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto parsed = Parse(bytes);
    // Parse knows no file name, so the path is put in front here.
    if (!parsed) return tl::unexpected(path + ": " + parsed.error());
    return parsed;
}

} // namespace rp
