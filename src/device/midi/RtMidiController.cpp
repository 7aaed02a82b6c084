#include "device/midi/RtMidiController.h"

#include "framework/GameEntry.h"

#include <RtMidi.h>

#include <cstdlib>
#include <set>

namespace rp {

namespace {

RtMidi::Api ToRtMidi(RtMidiController::Api api)
{
    return api == RtMidiController::Api::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

} // namespace

RtMidiController::RtMidiController(Api api, std::string clientName, double watchSeconds)
    : mApi(api), mClientName(std::move(clientName)), mWatchSeconds(watchSeconds)
{
    // A client must not start a JACK server of its own.
    setenv("JACK_NO_START_SERVER", "1", 0);
}

RtMidiController::~RtMidiController()
{
    destroy();
}

void RtMidiController::Error(const std::string& text)
{
    if (text == mLastError) return;
    mLastError = text;
    GameEntry::LogError("MIDI: " + text);
}

void RtMidiController::ctor(IMidiCallback* callback)
{
    QueuedMidiController::ctor(callback);
    try {
        mWatcher = std::make_unique<RtMidiIn>(ToRtMidi(mApi), mClientName + " watch");
        mWatcher->setErrorCallback(&RtMidiController::OnError, this);
    } catch (const RtMidiError& e) {
        Error(e.getMessage());
        mWatcher.reset();
        return;
    }
    // Instruments already plugged in count from the start, without an attach of their own.
    Watch(false);
}

int32_t RtMidiController::getDeviceCount()
{
    return static_cast<int32_t>(mPorts.size());
}

std::vector<std::string> RtMidiController::DeviceNames()
{
    std::vector<std::string> names;
    for (const auto& [name, port] : mPorts) names.push_back(name);
    return names;
}

void RtMidiController::destroy()
{
    QueuedMidiController::destroy();
    // Closing an input stops RtMidi's thread for it (JACK's process callback, the ALSA reader)
    // before it returns. Cancelling the callback first would race with a message in flight: the
    // thread may see the callback still set, then call the pointer just cleared.
    mPorts.clear();
    mWatcher.reset();
}

void RtMidiController::Poll()
{
    if (mWatcher && std::chrono::steady_clock::now() >= mNextWatch) Watch(true);
    QueuedMidiController::Poll();
}

bool RtMidiController::IsOwnPort(const std::string& name) const
{
    // Our own ports, and ALSA's loop-back port, are no instruments.
    return name.rfind(mClientName, 0) == 0 || name.find("Midi Through") != std::string::npos;
}

void RtMidiController::Watch(bool announce)
{
    mNextWatch = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(mWatchSeconds));
    std::map<std::string, unsigned> sources;
    try {
        unsigned count = mWatcher->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            std::string name = mWatcher->getPortName(i);
            if (!name.empty() && !IsOwnPort(name)) sources.emplace(name, i);
        }
    } catch (const RtMidiError& e) {
        Error(e.getMessage());
        return;
    }

    for (auto it = mPorts.begin(); it != mPorts.end();) {
        if (sources.count(it->first)) {
            ++it;
            continue;
        }
        std::string name = it->first;
        it = mPorts.erase(it); // closes the input, as in destroy()
        if (announce) Post({MidiEvent::Kind::Detached, name});
    }

    for (const auto& [name, index] : sources) {
        if (mPorts.count(name)) continue;
        Port port;
        port.From = std::make_unique<Source>(Source{this, name});
        try {
            port.In = std::make_unique<RtMidiIn>(ToRtMidi(mApi), mClientName);
            port.In->setErrorCallback(&RtMidiController::OnError, this);
            port.In->ignoreTypes(true, true, true);
            port.In->setCallback(&RtMidiController::OnMessage, port.From.get());
            port.In->openPort(index, mClientName + " in");
        } catch (const RtMidiError& e) {
            Error(name + ": " + e.getMessage());
            continue;
        }
        mPorts.emplace(name, std::move(port));
        if (announce) Post({MidiEvent::Kind::Attached, name});
    }
}

void RtMidiController::OnMessage(double, std::vector<unsigned char>* message, void* source)
{
    if (!message) return;
    const auto* from = static_cast<const Source*>(source);
    from->Self->PostMessage(message->data(), message->size(), std::nullopt, from->Name);
}

} // namespace rp

namespace rp {

void RtMidiController::OnError(RtMidiError::Type, const std::string& text, void* self)
{
    // RtMidi would print to stderr; keep it in our log instead.
    static_cast<RtMidiController*>(self)->Error(text);
}

} // namespace rp
