/*
 * Keeps the process-wide services in a function-local static, whose three pointers stay null until
 * Install moves a set in.
 */
#include "platform/Platform.h"

#include "engine/Log.h"

namespace rp {

namespace {
PlatformServices& Services()
{
    static PlatformServices services;
    return services;
}
} // namespace

PlatformServices& Platform::Get()
{
    return Services();
}

void Platform::Install(PlatformServices services)
{
    // Destroys the services held before, so references taken from them earlier must not be used
    // afterwards.
    Services() = std::move(services);
}

} // namespace rp

namespace rp {

bool ISystem::OpenUrl(const std::string& url)
{
    Log::Warning("no browser on this system: " + url + " not opened");
    return false;
}

void ISystem::SetClipboardText(const std::string&) {}

std::string ISystem::ClipboardText() const
{
    return {};
}

} // namespace rp
