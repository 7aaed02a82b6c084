#pragma once

namespace rp {

class ComponentRegistry;

// Makes the game scene's components known to templates by name ("AlienGameManager") with their
// settings (the timing windows PerfectMs, GoodMs, NormalMs). Safe to call more than once.
void RegisterGameComponents(ComponentRegistry& registry);
void RegisterGameComponents();
// The game's forms in the gallery, with sample contents.
void AddGameGallery();

} // namespace rp
