/*
 * Converts between raw bytes and padded Base64 text through OpenSSL's EVP block functions, adding
 * the input checks and length corrections they leave to the caller.
 */
#include "codec/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

namespace rp {

namespace {

bool IsAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string Base64Encode(std::string_view bytes)
{
    // EVP_EncodeBlock takes an int length: larger inputs go in whole groups of three bytes.
    constexpr size_t kChunk = size_t(INT_MAX / 4 / 3) * 3;
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += kChunk) {
        const size_t n = std::min(kChunk, bytes.size() - at);
        const size_t start = out.size();
        // Four characters per started group of three, plus one for the NUL that EVP_EncodeBlock
        // appends: 4 bytes need (4 + 2) / 3 * 4 + 1 = 9, and the second resize cuts that to 8.
        out.resize(start + (n + 2) / 3 * 4 + 1);
        const int written =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + start),
                            reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(n));
        out.resize(start + static_cast<size_t>(written));
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0 || text.size() > size_t(INT_MAX)) return std::nullopt;
    size_t pad = 0;
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    // EVP_DecodeBlock trims white space at the ends by itself, so strictness has to be enforced
    // first. As pad stops at 2, "====" fails here on its first character.
    for (size_t i = 0; i + pad < text.size(); ++i)
        if (!IsAlphabet(text[i])) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // For "QQ==" written is 3 and pad is 2, which leaves one byte.
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<size_t>(written) - pad);
    return out;
}

} // namespace rp
