#include "platform/Platform.h"

namespace rp {

namespace {
PlatformServices& Services()
{
    static PlatformServices services;
    return services;
}
} // namespace

PlatformServices& Platform::Get() { return Services(); }

void Platform::Install(PlatformServices services) { Services() = std::move(services); }

} // namespace rp
