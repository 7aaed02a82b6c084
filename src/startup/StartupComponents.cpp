/*
 * Enters the startup components in the registry under their class names. DataComponent has two
 * fields bound by name, so they can be set from data, while ProcedureComponent binds none.
 */
#include "startup/StartupComponents.h"

#include "engine/ComponentRegistry.h"
#include "startup/DataComponent.h"
#include "startup/ProcedureComponent.h"

namespace rp {

void RegisterStartupComponents(ComponentRegistry& registry)
{
    registry.Register<DataComponent>("DataComponent", FieldBinder<DataComponent>{}
                                                          .Field("ChannelId", &DataComponent::ChannelId)
                                                          .Field("InnerVersion", &DataComponent::InnerVersion));
    registry.Register<ProcedureComponent>("ProcedureComponent");
}

}  // namespace rp
