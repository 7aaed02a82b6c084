// Writes the seed inputs that have no file of their own in the tree, made by the project's own
// writers: MIDI files, game channel frames, pad frames, web API replies, preferences and form
// bodies. ./dev.sh fuzz adds the real table and score files beside them.
//   fuzz_seeds OUTDIR   (one folder per harness under OUTDIR)
#include "../tests/support/support/DrumFixtures.h"
#include "../tests/support/support/MidiWriter.h"
#include "network/socket/SocketFraming.h"
#include "platform/ble/PadFrames.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Set once in main before the first Write, which builds each path from it.
fs::path gOut;

void Write(const std::string& harness, const std::string& name, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(gOut / harness);
    std::ofstream(gOut / harness / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Write(const std::string& harness, const std::string& name, const std::string& text)
{
    Write(harness, name, std::vector<uint8_t>(text.begin(), text.end()));
}

void Midi()
{
    using rp::test::MidiTrack;
    MidiTrack conductor;
    conductor.TimeSignature(0, 4, 2).Tempo(0, 500000).Tempo(1920, 400000).End();
    MidiTrack drums;
    drums.NoteOn(0, 38)
        .NoteOff(480, 38)
        .NoteOn(0, 36)
        .NoteOff(240, 36)
        .NoteOn(0, 42, 0)
        .NoteOn(240, 46)
        .NoteOff(960, 46)
        .Raw({0x00, 0xf0, 0x03, 0x7e, 0x7f, 0xf7})
        .End();
    Write("Midi", "format1.mid", rp::test::MidiBytes(1, 480, {conductor, drums}));
    MidiTrack single;
    single.TimeSignature(0, 6, 3)
        .Tempo(0, 600000)
        .NoteOn(0, 38)
        .Raw({0x60, 38, 0})
        .NoteOn(120, 40)
        .NoteOff(120, 40)
        .End();
    Write("Midi", "format0.mid", rp::test::MidiBytes(0, 96, {single}));
    // Real-looking drum parts, so the import's grids and layout are reached at once.
    for (const auto& [name, piece] : rp::test::NamedFixtures()) Write("Midi", name + ".mid", piece.Bytes());
}

void SocketFrames()
{
    const std::vector<uint8_t> key = *rp::ParseHexKey("5A3C9F01");
    const std::vector<std::vector<uint8_t>> messages = {
        {0x03, 0xE9},                                   // a bare code
        {0x03, 0xEA, 0x00, 0x00, 0x00, 0x07, 'h', 'i'}, // a code with fields
        std::vector<uint8_t>(600, 0x41),                // long enough to be compressed
    };
    std::vector<uint8_t> stream;
    for (size_t i = 0; i < messages.size(); ++i) {
        auto frame = rp::MakeFrame(messages[i], key);
        if (!frame) continue;
        Write("SocketFrames", "frame" + std::to_string(i), *frame);
        stream.insert(stream.end(), frame->begin(), frame->end());
    }
    Write("SocketFrames", "stream", stream);
}

void PadFrames()
{
    // The harness runs every reader on every input, so each of these frames also reaches the
    // readers meant for the other kinds.
    Write("PadFrames", "control", rp::BuildControlFrame(rp::ConrolByte{}));
    Write("PadFrames", "setting", rp::BuildCheckedSettingFrame(4, 4, 90));
    rp::MetronomeFrameData metronome;
    metronome.StrokeCount = 1;
    metronome.BeatNumber = 2;
    metronome.Late = 3;
    metronome.OnTime = 10;
    Write("PadFrames", "metronome", rp::BuildMetronomeFrame(metronome));
    rp::BeatFrameData beat;
    beat.Strength = 80;
    beat.Speed = 2;
    Write("PadFrames", "beat", rp::BuildBeatFrame(beat));
    Write("PadFrames", "respond", rp::BuildRespondFrame(2, 0));
    Write("PadFrames", "error", rp::BuildErrorFrame(2, 1));
}

void Replies()
{
    Write(
        "Replies", "logon",
        std::string(
            R"({"HasError":false,"ErrorCode":0,"Value":"{\"IsSuccess\":\"1\",\"MsgCode\":0,)"
            R"(\"UserId\":3,\"Mobile\":\"13800000000\",\"NickName\":\"鼓手\",\"Score\":\"300\",\"Time\":\"1700000000\",\"IsBind\":\"1\"}"})"));
    Write("Replies", "error", std::string(R"({"HasError":true,"ErrorCode":1003,"Value":null})"));
    Write(
        "Replies", "list",
        std::string(
            R"({"IsSuccess":"1","MsgCode":0,"List":[{"Id":1,"Name":"a","Img":"http://h/1.png"},{"Id":"2"}],"Count":2})"));
    // Nesting just under and over the readers' limit, inside a Value as a hostile server sends it.
    for (int levels : {512, 513, 60000})
        Write("Replies", "deep" + std::to_string(levels),
              R"({"HasError":false,"Value":")" + std::string(levels, '[') + std::string(levels, ']') + R"("})");
}

void Preferences()
{
    // UserId and Language are the keys the harness asks for.
    Write("Preferences", "prefs", std::string(R"({"UserId": 7, "Language": "zh-Hans", "Volume": "0.8"})"));
}

void ServerForm()
{
    Write("ServerForm", "logon",
          std::string("Mobile=13800000000&Pwd=a%26b%3Dc&deviceIdentifier=dev-1&deviceModel=Desk+PC"
                      "&sign=50E4EF42ECDC8FA37C81BAC87D3CEB04&t=1700000000"));
    Write("ServerForm", "record", std::string("UserId=3&Accuracy=66.67&Time=1e-04&Beats=4&t=-1&sign="));
}

// The first byte is where the head is split in two arrivals.
void HttpHead()
{
    Write("HttpHead", "get",
          std::string("\x10GET /vq/game/course/music/list?UserId=1&Type=0 HTTP/1.1\r\nHost: a\r\n"
                      "Connection: keep-alive\r\n\r\n"));
    Write("HttpHead", "post",
          std::string("\x30POST /api_v2/account/login HTTP/1.1\r\nHost: a\r\nContent-Length: 12\r\n"
                      "Expect: 100-continue\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\nMobile=1&t=2"));
    Write("HttpHead", "escapes",
          std::string("\x05HEAD http://h/assets/thumb/%E5%9B%BE.png HTTP/1.0\r\nRange: bytes=0-9\r\nX: a\tb\r\n\r\n"));
    Write("HttpHead", "lf-only", std::string("\x03GET / HTTP/1.1\nHost: a\n\n"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUTDIR\n");
        return 2;
    }
    gOut = argv[1];
    Midi();
    SocketFrames();
    PadFrames();
    Replies();
    Preferences();
    ServerForm();
    HttpHead();
    return 0;
}
