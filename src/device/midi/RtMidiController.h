#pragma once
// USB-MIDI over RtMidi (ALSA sequencer or JACK). Instruments are found by watching the list of
// MIDI sources: a new source is opened and reported attached, a vanished one detached. RtMidi
// calls back on its own thread; messages wait in the queue for the frame loop.

#include "device/midi/QueuedMidiController.h"

#include <map>
#include <memory>

#include <RtMidi.h>

namespace rp {

class RtMidiController : public QueuedMidiController {
public:
    enum class Api { Alsa, Jack };

    // `clientName` also tells our own ports apart from instruments.
    RtMidiController(Api api, std::string clientName = "rhythmpad", double watchSeconds = 0.5);
    ~RtMidiController() override;

    void ctor(IMidiCallback* callback) override;
    int32_t getDeviceCount() override;
    std::vector<std::string> DeviceNames() override;
    void destroy() override;
    void Poll() override;

    // The last RtMidi error, or empty.
    const std::string& LastError() const { return mLastError; }

private:
    // What RtMidi's thread hands each message of a port: who sent it.
    struct Source {
        RtMidiController* Self = nullptr;
        std::string Name;
    };
    struct Port {
        std::unique_ptr<Source> From; // outlives In, which is closed first
        std::unique_ptr<RtMidiIn> In;
    };

    // `announce`: report sources that came and went (not at start-up).
    void Watch(bool announce);
    bool IsOwnPort(const std::string& name) const;
    void Error(const std::string& text);
    static void OnMessage(double delta, std::vector<unsigned char>* message, void* source);
    static void OnError(RtMidiError::Type type, const std::string& text, void* self);

    Api mApi;
    std::string mClientName;
    double mWatchSeconds;
    std::unique_ptr<RtMidiIn> mWatcher; // lists the sources
    std::map<std::string, Port> mPorts; // open instruments by source name
    std::chrono::steady_clock::time_point mNextWatch{};
    std::string mLastError;
};

} // namespace rp
