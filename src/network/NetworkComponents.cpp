/*
 * Registers the network's component classes with the registry, each with a binder that maps scene
 * field names to public members. Some fields also carry a rule or a range for their value. The
 * same call declares how many idle objects the pool keeps of the classes the network reuses, so
 * one call sets up both the components and their pools.
 */
#include "network/NetworkComponents.h"

#include "engine/ComponentRegistry.h"
#include "framework/PoolComponent.h"
#include "network/FieldDictionary.h"
#include "network/HttpRoutine.h"
#include "network/cache/CacheRoutine.h"
#include "network/CacheComponent.h"
#include "network/HttpComponent.h"
#include "network/SocketComponent.h"
#include "network/helpers/GameGallery.h"

namespace rp {

void RegisterNetworkComponents(ComponentRegistry& registry)
{
    // What every class-pool trim keeps idle of the network's pooled objects.
    PoolComponent::DeclareStartResideCount<HttpRoutine>(3);
    PoolComponent::DeclareStartResideCount<CacheRoutine>(5);
    // HttpRoutine gives its dictionary back as soon as the body is built, so dictionaries turn
    // idle sooner than the routines that used them.
    PoolComponent::DeclareStartResideCount<FieldDictionary>(3);
    registry.Register<GameGallery>("GameGallery", FieldBinder<GameGallery>{}
                                                      .Field("UsePortal", &GameGallery::UsePortal)
                                                      .Field("ZenityProgram", &GameGallery::ZenityProgram)
                                                      .Field("MaxSize", &GameGallery::MaxSize));
    // CacheRoutine casts MaxDownloadBytes to uint64_t without looking at it, so the lower bound
    // matters: a negative value would become a huge limit. The upper bounds are 1 << 30 bytes (1
    // GiB) and 86400 seconds (one day).
    registry.Register<CacheComponent>(
        "CacheComponent",
        FieldBinder<CacheComponent>{}
            .Field("StorageRoot", &CacheComponent::StorageRoot, FieldTextRule{})
            .Field("MaxDownloadBytes", &CacheComponent::MaxDownloadBytes, FieldRange{1024, 1 << 30})
            .Field("DownloadTimeoutSeconds", &CacheComponent::DownloadTimeoutSeconds, FieldRange{1, 86400}));
    // The reply limit ends at 256 << 20 = 268435456 bytes (256 MiB), which still fits a 32-bit
    // int.
    registry.Register<HttpComponent>(
        "HttpComponent", FieldBinder<HttpComponent>{}
                             .Field("WebAccountUrl", &HttpComponent::WebAccountUrl, FieldTextRule{})
                             .Field("TestWebAccountUrl", &HttpComponent::TestWebAccountUrl, FieldTextRule{})
                             .Field("IsTest", &HttpComponent::IsTest)
                             .Field("ConnectTimeoutSeconds", &HttpComponent::ConnectTimeoutSeconds, FieldRange{1, 300})
                             .Field("StallTimeoutSeconds", &HttpComponent::StallTimeoutSeconds, FieldRange{1, 3600})
                             .Field("RequestTimeoutSeconds", &HttpComponent::RequestTimeoutSeconds, FieldRange{1, 3600})
                             .Field("MaxReplyBytes", &HttpComponent::MaxReplyBytes, FieldRange{1024, 256 << 20})
                             .Field("CaFile", &HttpComponent::CaFile, FieldTextRule{})
                             .Field("TutorialVideoUrl", &HttpComponent::TutorialVideoUrl, FieldTextRule{}));
    // These fields have no rule here: SocketComponent::OnStart tests XorKey for emptiness itself
    // and hands the three limits on as they are set.
    registry.Register<SocketComponent>("SocketComponent",
                                       FieldBinder<SocketComponent>{}
                                           .Field("MaxSendCount", &SocketComponent::MaxSendCount)
                                           .Field("MaxSendByteCount", &SocketComponent::MaxSendByteCount)
                                           .Field("MaxReceiveCount", &SocketComponent::MaxReceiveCount)
                                           .Field("XorKey", &SocketComponent::XorKey));
}

} // namespace rp
