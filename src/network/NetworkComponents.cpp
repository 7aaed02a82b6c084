#include "network/NetworkComponents.h"

#include "engine/ComponentRegistry.h"
#include "network/CacheComponent.h"
#include "network/HttpComponent.h"
#include "network/SocketComponent.h"

namespace rp {

void RegisterNetworkComponents(ComponentRegistry& registry)
{
    registry.Register<CacheComponent>("CacheComponent",
                                      FieldBinder<CacheComponent>{}.Field("StorageRoot", &CacheComponent::StorageRoot));
    registry.Register<HttpComponent>("HttpComponent",
                                     FieldBinder<HttpComponent>{}
                                         .Field("WebAccountUrl", &HttpComponent::WebAccountUrl)
                                         .Field("TestWebAccountUrl", &HttpComponent::TestWebAccountUrl)
                                         .Field("IsTest", &HttpComponent::IsTest)
                                         .Field("ConnectTimeoutSeconds", &HttpComponent::ConnectTimeoutSeconds)
                                         .Field("StallTimeoutSeconds", &HttpComponent::StallTimeoutSeconds)
                                         .Field("CaFile", &HttpComponent::CaFile));
    registry.Register<SocketComponent>("SocketComponent",
                                       FieldBinder<SocketComponent>{}
                                           .Field("MaxSendCount", &SocketComponent::MaxSendCount)
                                           .Field("MaxSendByteCount", &SocketComponent::MaxSendByteCount)
                                           .Field("MaxReceiveCount", &SocketComponent::MaxReceiveCount)
                                           .Field("XorKey", &SocketComponent::XorKey));
}

} // namespace rp
