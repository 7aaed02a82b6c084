/*
 * Turns note-ons from a virtual MIDI port into times: OnMessage stamps and queues them on RtMidi's
 * thread, and TakeStrokes empties the queue on the caller's, with mLock guarding the vector
 * between them.
 */
#include "padsim/PadMidiInput.h"

#include <RtMidi.h>

namespace rp {

std::unique_ptr<PadMidiInput> PadMidiInput::Open(const std::string& api, const std::string& portName, ClockFn clock,
                                                 std::string& error)
{
    std::unique_ptr<PadMidiInput> input(new PadMidiInput());
    input->mClock = std::move(clock);
    try {
        // Name the API: RtMidi does not fall back from ALSA to JACK on its own.
        auto which = api == "alsa" ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
        input->mIn = std::make_unique<RtMidiIn>(which, "rhythmpad-padsim");
        // The clock is set before this, as messages may arrive once the port opens. The raw
        // pointer holds because the object stays on the heap and its destructor cancels the
        // callback.
        input->mIn->setCallback(&PadMidiInput::OnMessage, input.get());
        input->mIn->ignoreTypes(true, true, true);
        input->mIn->openVirtualPort(portName);
    } catch (const RtMidiError& e) {
        error = e.getMessage();
        return nullptr;
    }
    return input;
}

PadMidiInput::~PadMidiInput()
{
    if (!mIn) return;
    try {
        mIn->cancelCallback();
        mIn->closePort();
    } catch (const RtMidiError&) {}
}

void PadMidiInput::OnMessage(double, std::vector<unsigned char>* message, void* self)
{
    if (!message || message->size() < 3) return;
    // The mask drops the channel, so 0x93 counts like 0x90. Velocity 0 is MIDI's other form of
    // note-off.
    bool noteOn = ((*message)[0] & 0xF0) == 0x90 && (*message)[2] > 0;
    if (!noteOn) return;
    auto* input = static_cast<PadMidiInput*>(self);
    double at = input->mClock ? input->mClock() : 0.0;
    std::lock_guard guard(input->mLock);
    input->mStrokes.push_back(at);
}

std::vector<double> PadMidiInput::TakeStrokes()
{
    std::lock_guard guard(mLock);
    std::vector<double> out;
    out.swap(mStrokes);
    return out;
}

} // namespace rp
