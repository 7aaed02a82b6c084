/*
 * Installs a fake system service and checks that DeviceUtil passes on its identifier and model.
 */
#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "platform/system/FakeSystem.h"
#include "util/DeviceUtil.h"

namespace rp {
namespace {

TEST(DeviceUtilTest, ReportsTheInstalledSystemService)
{
    PlatformServices services;
    auto system = std::make_unique<FakeSystem>();
    system->Identifier = "abc123";
    system->Model = "Pad Phone";
    services.System = std::move(system);
    Platform::Install(std::move(services));
    EXPECT_EQ(DeviceUtil::DeviceIdentifier(), "abc123");
    EXPECT_EQ(DeviceUtil::DeviceModel(), "Pad Phone");
    // Replaces the fake with empty services, so it does not leak into later tests; without a
    // service the identifier is empty text.
    Platform::Install(PlatformServices{});
    EXPECT_EQ(DeviceUtil::DeviceIdentifier(), "");
}

} // namespace
} // namespace rp
