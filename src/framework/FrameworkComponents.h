#pragma once

namespace rp {

class ComponentRegistry;

// Registers every framework component type under its class name, with its scene settings as
// fields, so scene and template files can name them.
void RegisterFrameworkComponents(ComponentRegistry& registry);

// Binds the hub properties whose types live here (Audio, Event, Fsm, Localization, Pool,
// Resource, Time), in the hub's property order. The app binds all sixteen itself.
void BindFrameworkProperties();

} // namespace rp
