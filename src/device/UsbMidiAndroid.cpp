/*
 * Joins the MIDI handler to the kits and the app's events. A note-on goes from the bridge through
 * the handler into its kit's filter, and Update later raises the strokes the filter lets out;
 * without a kit manager it is raised at once. Awake must run after MidiManager's Awake, or the
 * handler is not registered with a bridge. Attach and detach update the kits first, then the
 * count, then raise the event.
 */
#include "device/UsbMidiAndroid.h"

#include "device/MidiEventHandler.h"
#include "device/MidiManager.h"
#include "device/UsbComponent.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "framework/BaseParams.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "framework/PoolLease.h"
#include "framework/StrokeStamp.h"

#include <cmath>
#include <optional>

namespace rp {

namespace {

void Raise(uint16_t id, int32_t p1, int32_t p2 = 0, int32_t p3 = 0, std::optional<int64_t> stampMicros = std::nullopt)
{
    // Without the event component the event is dropped, not queued.
    if (!GameEntry::Event || !GameEntry::Event->CommonEvent) return;
    PoolLease<BaseParams> params = PoolLease<BaseParams>::Take();
    params->SetInt(p1, p2, p3);
    // Stamps arrive in microseconds and are stored in seconds: 2500000 becomes 2.5. Events without
    // a stamp, such as attach and detach, skip this.
    if (stampMicros) StrokeStamp::Set(*params, static_cast<double>(*stampMicros) / 1e6);
    GameEntry::Event->CommonEvent->Dispatch(id, EventUserData(params.Get()));
}

void SetCount(int32_t count)
{
    if (GameEntry::UsbComponent) GameEntry::UsbComponent->count = count;
}

DrumKitManager* Kits()
{
    // Looked up at each use instead of being captured, so the actions cope with a USB component
    // that is gone or has no kit manager yet.
    return GameEntry::UsbComponent ? GameEntry::UsbComponent->drumKitManager.get() : nullptr;
}

void RaiseStroke(const DrumHit& hit)
{
    Raise(GameEventId::GameMidiEventNoteOn, hit.Channel, hit.Note, hit.Velocity, hit.Micros);
}

} // namespace

void UsbMidiAndroid::Awake()
{
    JoinFrameList();
    auto* handler = GetNode()->AddComponent<MidiEventHandler>();
    midiEventHandler = handler;
    if (MidiManager::Instance) MidiManager::Instance->RegisterEventHandler(handler);
}

void UsbMidiAndroid::Start()
{
    // Devices present before the actions below are set would otherwise go unnoticed, so their
    // count and names are read here. No connect event is raised for them.
    if (MidiManager::Instance) {
        SetCount(MidiManager::Instance->getDeviceCount());
        if (DrumKitManager* kits = Kits())
            for (const std::string& name : MidiManager::Instance->DeviceNames()) kits->Attached(name);
    }
    MidiEventHandler* handler = midiEventHandler.Get();
    if (!handler) return;
    handler->deviceNameAction = [](const std::string& name, bool attached) {
        DrumKitManager* kits = Kits();
        if (!kits) return;
        if (attached)
            kits->Attached(name);
        else
            kits->Detached(name);
    };
    handler->deviceAttachedAction = [] {
        SetCount(1);
        Raise(GameEventId::GameMidiConnectCount, 1);
    };
    handler->deviceDetachedAction = [] {
        SetCount(0);
        Raise(GameEventId::GameMidiConnectCount, 0);
    };
    // This action is static, shared by all handlers, and can outlive this component; it therefore
    // captures nothing.
    MidiEventHandler::noteOnActionMethod = [](const std::string& instrument, int32_t channel, int32_t note,
                                              int32_t velocity, int64_t timestamp) {
        GameEntry::Log(LogCategory::NORMAL, "channel = " + std::to_string(channel) + ", note = " +
                                                std::to_string(note) + ", velocity = " + std::to_string(velocity));
        // With kits, nothing is raised here: the hit waits in its filter until Update releases it.
        // Raising it here as well would count the stroke twice.
        if (DrumKitManager* kits = Kits())
            kits->NoteOn(instrument, channel, note, velocity, timestamp);
        else
            RaiseStroke({channel, note, velocity, timestamp});
    };
}

void UsbMidiAndroid::Update()
{
    // Polling comes before the release, so hits delivered in this frame are in their filters when
    // these decide what to let out.
    if (MidiManager::Instance) MidiManager::Instance->Poll();
    DrumKitManager* kits = Kits();
    if (!kits) return;
    // Strokes leave the filter once no later hit can prove them crosstalk, with their own times.
    World* world = World::Current();
    // Seconds to whole microseconds, the unit of the hits' times: 2.5 becomes 2500000. Without a
    // World the time is 0.
    const auto now = static_cast<int64_t>(std::llround((world ? world->GetClock().Now() : 0.0) * 1e6));
    // Release appends, so strokes left from the last frame would be raised again without this; the
    // vector is kept to reuse its memory.
    mStrokes.clear();
    kits->Release(now, mStrokes);
    for (const DrumHit& hit : mStrokes) RaiseStroke(hit);
}

} // namespace rp
