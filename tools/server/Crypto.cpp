/*
 * Wraps OpenSSL for hex digests, AES-128-ECB, random codes and text comparison. The two digest
 * functions share Digest, and the two AES functions share AesEcb, which reports failure as an
 * empty optional; a failing random source throws instead.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace rp::server {

namespace {

// The digest sets its own length: 16 bytes give 32 characters for MD5, 32 bytes give 64 for
// SHA-256. The high half of each byte comes first, so 0xA7 becomes "A7" or "a7".
std::string Digest(const EVP_MD* md, std::string_view bytes, bool upper)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr);
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(digits[out[i] >> 4]);
        hex.push_back(digits[out[i] & 15]);
    }
    return hex;
}

std::optional<std::string> AesEcb(std::string_view input, std::string_view key, bool encrypt)
{
    if (key.size() != 16) return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1) return std::nullopt;
    // Padding can add a whole block, so 16 bytes of input encrypt to 32; the extra room covers
    // that, and resize trims it.
    std::string out(input.size() + 32, '\0');
    int written = 0, final = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // When decrypting, this step checks the padding, so a wrong key usually, and a length that is
    // not a multiple of 16 certainly, ends here without a result.
    if (EVP_CipherFinal_ex(ctx.get(), o + written, &final) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(written + final));
    return out;
}

} // namespace

std::string Md5Upper(std::string_view text)
{
    return Digest(EVP_md5(), text, true);
}
std::string Sha256Hex(std::string_view bytes)
{
    return Digest(EVP_sha256(), bytes, false);
}

std::optional<std::string> Aes128EcbEncrypt(std::string_view plain, std::string_view key)
{
    return AesEcb(plain, key, true);
}

std::optional<std::string> Aes128EcbDecrypt(std::string_view cipher, std::string_view key)
{
    return AesEcb(cipher, key, false);
}

std::string RandomDigits(int length)
{
    std::string out;
    while (static_cast<int>(out.size()) < length) {
        unsigned char b;
        if (RAND_bytes(&b, 1) != 1) throw std::runtime_error("random source failed");
        // 250 is 25 * 10, so each digit comes from exactly 25 byte values; 137 gives '7'.
        if (b < 250) out += static_cast<char>('0' + b % 10); // drop 250..255 to keep digits uniform
    }
    return out;
}

std::string RandomHex(int bytes)
{
    // The argument counts random bytes, not characters: 16 gives a text of 32.
    std::string raw(static_cast<size_t>(bytes), '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
        throw std::runtime_error("random source failed");
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : raw) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

bool SecureEquals(std::string_view a, std::string_view b)
{
    // Sizes go first because CRYPTO_memcmp reads a.size() bytes from both texts.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace rp::server
