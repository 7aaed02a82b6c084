#pragma once

namespace rp {

class ComponentRegistry;
struct Services;

// Makes the game scene's components known to templates by name ("AlienGameManager") with their
// settings (the timing windows PerfectMs, GoodMs, NormalMs). Safe to call more than once.
void RegisterGameComponents(ComponentRegistry& registry, Services& services);
// The game's forms in the gallery, with sample contents.
void AddGameGallery();

} // namespace rp
