#include "ui/UiComponents.h"

#include "engine/ComponentRegistry.h"
#include "ui/UIComponent.h"

namespace rp {

void RegisterUiComponents(ComponentRegistry& registry) { registry.Register<UIComponent>("UIComponent"); }

} // namespace rp
