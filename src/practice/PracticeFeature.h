#pragma once

namespace rp {

class ComponentRegistry;
struct Services;

// The practice screens: the metronome trainer and its settings, homework, the device screens (pad list, input delay and its calibration) and the practice records.
// Their forms and list items become known to templates under their class names.
void RegisterPracticeComponents(ComponentRegistry& registry, Services& services);
// Their forms in the gallery, with sample contents.
void AddPracticeGallery();

} // namespace rp
