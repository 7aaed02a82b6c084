#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "framework/ZeltoOtherComponent.h"

#include <filesystem>
#include <functional>
#include <string>

namespace rp {

class NotationPlayer;

// Developer test bench: loads, decrypts and plays score files with the notation player. The
// choosing of files belongs to a development build's file picker, which calls the handlers.
class NotationStart : public ZeltoOtherComponent {
public:
    RP_REFS((NotationPlayer, player))
    bool isPlay = false;

    // Loads an audio file for playing (copied into the temp folder first); the audio layer
    // installs it. True when the clip is ready.
    std::function<bool(const std::filesystem::path&)> LoadMusic;
    // Starts (true) or pauses (false) the loaded music.
    std::function<void(bool)> PlayMusic;
    // Where chosen audio files are copied: the app's data folder + "/temp".
    std::filesystem::path TempFolder;

    // A plain score file.
    bool OnJsonChosen(const std::filesystem::path& file);
    // An encrypted score file: its plain text goes beside it ("song.json" -> "song_decode.json").
    bool OnDecodeChosen(const std::filesystem::path& file);
    // An encrypted score file to play.
    bool OnLoadDecodeChosen(const std::filesystem::path& file);
    // An audio file.
    bool OnMusicChosen(const std::filesystem::path& file);
    // Plays or pauses the player and the music.
    void OnBtnPlay();

private:
    bool Show(const std::string& json);
};

} // namespace rp
