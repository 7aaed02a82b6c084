#pragma once

#include "score/FileUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rp::test {

inline const std::filesystem::path kMainScene =
    std::filesystem::path(RP_TEST_DATA) / ".." / ".." / "content" / "scenes" / "Main.json";

// Encrypts and decrypts with the key the app's Main scene ships, as the app does.
inline void UseShippedScoreKey()
{
    auto key = FileUtil::SceneKey(kMainScene);
    ASSERT_TRUE(key) << key.error();
    FileUtil::SetSettings({*key});
}

} // namespace rp::test
