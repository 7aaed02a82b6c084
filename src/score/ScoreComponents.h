#pragma once

namespace rp {

class ComponentRegistry;

// Makes the notation components known to templates by name ("NotationPlayer", "Note_8",
// "HitBurst"), with their settable fields. Safe to call more than once.
void RegisterScoreComponents(ComponentRegistry& registry);
void RegisterScoreComponents();

} // namespace rp
