/*
 * Feeds small sound files built in memory to the header reader and checks the format, length and
 * sample rate it reports. Bytes without a playable sound must give an empty result, and clip names
 * must come out of paths by fixed rules.
 */
#include "AudioFiles.h"

#include "platform/audio/IAudioService.h"
#include "platform/audio/SoundFileInfo.h"

#include <gtest/gtest.h>

namespace rp::test {
namespace {

TEST(SoundFileInfoTest, LengthsComeFromTheHeaders)
{
    struct Case {
        std::string Title;
        std::vector<uint8_t> Bytes;
        std::string Format;
        double Length;
        int Rate;
    };
    std::vector<uint8_t> cutWav = Wav(1.0, 8000, 1);
    // With a 44-byte header and d bytes of samples, (44 + d) / 2 + 22 leaves 44 + d / 2 bytes,
    // hence 0.5 s of the original second.
    cutWav.resize(cutWav.size() / 2 + 22); // half the samples and the header
    const std::vector<Case> cases = {
        {"one second stereo WAV", Wav(1.0), "wav", 1.0, 44100},
        {"mono WAV at 8 kHz", Wav(2.5, 8000, 1), "wav", 2.5, 8000},
        {"cut WAV plays what it has", cutWav, "wav", 0.5, 8000},
        {"MP3 frames", Mp3Frames(100, false), "mp3", 100 * 1152 / 44100.0, 44100},
        {"MP3 behind an ID3 tag", Mp3Frames(10, true), "mp3", 10 * 1152 / 44100.0, 44100},
        {"Ogg Vorbis", OggVorbis(48000, 48000 * 3), "ogg", 3.0, 48000},
    };
    for (const auto& c : cases) {
        auto info = ReadSoundFileInfo(c.Bytes);
        ASSERT_TRUE(info) << c.Title;
        EXPECT_EQ(info->Format, c.Format) << c.Title;
        EXPECT_NEAR(info->Length, c.Length, 1e-3) << c.Title;
        EXPECT_EQ(info->SampleRate, c.Rate) << c.Title;
    }
}

TEST(SoundFileInfoTest, OtherBytesAreNotSounds)
{
    // The RIFF, ID3 and Ogg cases open with a sound format's signature but stop before any audio,
    // so a signature alone must not be enough.
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
        {0x89, 'P', 'N', 'G', 13, 10, 26, 10},
        {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0},
        {'O', 'g', 'g', 'S', 0},
    };
    for (const auto& bytes : cases) EXPECT_FALSE(ReadSoundFileInfo(bytes)) << bytes.size();
}

TEST(SoundFileInfoTest, ClipNamesAreFileNamesWithoutExtension)
{
    // Only the last extension goes, a dot in a folder name does not count, and a leading dot
    // starts a name, not an extension.
    EXPECT_EQ(ClipNameOf("Sounds/click.wav"), "click");
    EXPECT_EQ(ClipNameOf("Music/a.b.mp3"), "a.b");
    EXPECT_EQ(ClipNameOf("plain"), "plain");
    EXPECT_EQ(ClipNameOf("dir.x/name"), "name");
    EXPECT_EQ(ClipNameOf(".hidden"), ".hidden");
}

} // namespace
} // namespace rp::test
