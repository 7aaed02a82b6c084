#pragma once

namespace rp {

class AutomationDriver;

// The device verbs of scripts and app-level tests:
//   pad-stroke            a stroke on the sim pad, now
//   pad-button            the sim pad's start/stop button
//   pad-vanish, pad-return the sim pad goes out of range (its link drops), comes back in range
//   midi-note-on CH NOTE VEL, midi-note-off CH NOTE, midi-attach NAME, midi-detach NAME
//                         the virtual MIDI input (events reach the app on the next frame)
void RegisterDeviceVerbs(AutomationDriver& driver);

} // namespace rp
