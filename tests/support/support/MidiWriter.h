/*
 * Builds a MIDI file in memory from the inside out. Calls on a track append encoded events to its
 * bytes and can be chained, and MidiBytes then wraps the finished tracks in chunks behind a file
 * header. Events are stored in call order, each timed relative to the one before, and the caller
 * closes each track with End.
 */
#pragma once
// Writes small standard MIDI files for the tests.

#include <cstdint>
#include <string>
#include <vector>

namespace rp::test {

class MidiTrack {
public:
    MidiTrack& Delta(uint32_t ticks)
    {
        // Seven bits go in each byte, and all but the last carry the top bit. The groups are found
        // lowest first and written in reverse: 960 becomes 0x87 0x40. Five bytes hold any 32-bit
        // value, and 0 still gives one byte.
        uint8_t buf[5];
        int n = 0;
        buf[n++] = ticks & 0x7f;
        while (ticks >>= 7) buf[n++] = 0x80 | (ticks & 0x7f);
        while (n) Bytes.push_back(buf[--n]);
        return *this;
    }
    MidiTrack& NoteOn(uint32_t delta, int note, int velocity = 100, int channel = 9)
    {
        Delta(delta);
        Bytes.insert(Bytes.end(), {uint8_t(0x90 | channel), uint8_t(note), uint8_t(velocity)});
        return *this;
    }
    MidiTrack& NoteOff(uint32_t delta, int note, int channel = 9)
    {
        Delta(delta);
        Bytes.insert(Bytes.end(), {uint8_t(0x80 | channel), uint8_t(note), uint8_t(0)});
        return *this;
    }
    MidiTrack& Tempo(uint32_t delta, uint32_t microsPerQuarter)
    {
        // The tempo has three bytes, so only the low 24 bits count: 500000 is written as 07 A1 20.
        Delta(delta);
        Bytes.insert(Bytes.end(), {0xff, 0x51, 0x03, uint8_t(microsPerQuarter >> 16), uint8_t(microsPerQuarter >> 8),
                                   uint8_t(microsPerQuarter)});
        return *this;
    }
    // The denominator is a power of two: 6/8 is passed as 6 and 3.
    MidiTrack& TimeSignature(uint32_t delta, int numerator, int denominatorPower)
    {
        Delta(delta);
        Bytes.insert(Bytes.end(), {0xff, 0x58, 0x04, uint8_t(numerator), uint8_t(denominatorPower), 24, 8});
        return *this;
    }
    MidiTrack& Raw(std::initializer_list<uint8_t> bytes)
    {
        // Adds no delta time, so call Delta first when the bytes are an event.
        Bytes.insert(Bytes.end(), bytes);
        return *this;
    }
    MidiTrack& End(uint32_t delta = 0)
    {
        Delta(delta);
        Bytes.insert(Bytes.end(), {0xff, 0x2f, 0x00});
        return *this;
    }
    std::vector<uint8_t> Bytes;
};

inline void Be32(std::vector<uint8_t>& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

inline std::vector<uint8_t> MidiBytes(int format, int division, const std::vector<MidiTrack>& tracks)
{
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    Be32(out, 6);
    out.insert(out.end(), {uint8_t(format >> 8), uint8_t(format), uint8_t(tracks.size() >> 8), uint8_t(tracks.size()),
                           uint8_t(division >> 8), uint8_t(division)});
    for (const auto& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        Be32(out, uint32_t(t.Bytes.size()));
        out.insert(out.end(), t.Bytes.begin(), t.Bytes.end());
    }
    return out;
}

} // namespace rp::test
