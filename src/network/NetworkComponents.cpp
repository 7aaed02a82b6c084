#include "network/NetworkComponents.h"

#include "engine/ComponentRegistry.h"
#include "network/CacheComponent.h"
#include "network/HttpComponent.h"
#include "network/SocketComponent.h"

namespace rp {

void RegisterNetworkComponents(ComponentRegistry& registry)
{
    registry.Register<CacheComponent>("CacheComponent");
    registry.Register<HttpComponent>("HttpComponent");
    registry.Register<SocketComponent>("SocketComponent");
}

} // namespace rp
