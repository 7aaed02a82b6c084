#pragma once

#include "score/ScoreCipherSettings.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

// Score file helpers: the Base64 check and the AES-128-ECB/PKCS7 cipher over Base64 text.
class FileUtil {
public:
    // "A"-"Z", "a"-"z", "0"-"9", "+", "/" and "=".
    static constexpr std::string_view base64CodeArray =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

    // When the text holds a comma only its second comma-separated field is examined.
    static bool IsBase64(std::string_view text);
    static bool IsBase64(std::string_view text, std::vector<uint8_t>& bytes);

    // The plain UTF-8 text of an encrypted score; empty with isSuccess false when the text is no
    // Base64 or the cipher rejects it (wrong key, bad padding, partial block).
    static std::string Decrypt(std::string_view toDecrypt, bool& isSuccess);
    // The same, with the reason of a failure.
    [[nodiscard]] static tl::expected<std::string, std::string> TryDecrypt(std::string_view toDecrypt);
    // Base64 text of the encrypted UTF-8 text, as the score files hold it.
    [[nodiscard]] static tl::expected<std::string, std::string> Encrypt(std::string_view plain);

    static std::string ToBase64(const std::vector<uint8_t>& bytes);

    // Where the plain text of a decoded score file goes: "_decode" before the last "." of the
    // file name, or at its end when it has none (song.json -> song_decode.json).
    static std::filesystem::path DecodedPath(const std::filesystem::path& encrypted);

    // The cipher setting in force (process-wide; set once at start-up or by a tool).
    static ScoreCipherSettings Settings();
    static void SetSettings(ScoreCipherSettings settings);
    // The key a scene file sets: the "ScoreKey" field of its DataComponent.
    [[nodiscard]] static tl::expected<std::string, std::string> SceneKey(const std::filesystem::path& sceneFile);
};

} // namespace rp
