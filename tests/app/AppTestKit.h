#pragma once
// The app tests' helpers live in tests/support; this name stays for the tests that include it.
#include "support/AppHarness.h"

namespace rp::test {

// The web API's init reply the app starts from: content version 7, assets on a port nothing serves.
inline const char* const kInitReply =
    R"({"HasError":false,"ErrorCode":0,"Value":"{\"InnerVersion\":\"7\",\"ServerTime\":\"1800000000\",\"SourceUrl\":\"http://127.0.0.1:9/assets/\",\"TDAppId\":\"\",\"IsOpenTD\":\"0\",\"PayServerNo\":\"0\"}"})";

} // namespace rp::test
