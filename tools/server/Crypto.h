#pragma once

#include "codec/Base64.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rp::server {

// Upper-case hexadecimal MD5 of the bytes, as the app signs its requests.
std::string Md5Upper(std::string_view text);
// Lower-case hexadecimal SHA-256.
std::string Sha256Hex(std::string_view bytes);
// AES-128-ECB with PKCS7 padding; the key is the 16 bytes of a 16-character text.
std::optional<std::string> Aes128EcbEncrypt(std::string_view plain, std::string_view key);
std::optional<std::string> Aes128EcbDecrypt(std::string_view cipher, std::string_view key);
// A decimal code of the given length from the system's random source.
std::string RandomDigits(int length);
std::string RandomHex(int bytes);
// Constant-time comparison of two texts of equal length.
bool SecureEquals(std::string_view a, std::string_view b);

} // namespace rp::server
