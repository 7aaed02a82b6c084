/*
 * Computes MD5 through OpenSSL's EVP interface and writes the digest as hexadecimal text.
 * DigestContext owns the OpenSSL context of one digest: Begin has to succeed first, Add may then
 * run many times, and Finish closes it. Text is fed in one piece and a file block by block; a
 * failed step ends in nullopt.
 */
#include "util/EncryptUtil.h"

#include <array>
#include <fstream>
#include <memory>

#include <openssl/evp.h>

namespace rp {

namespace {

struct DigestContext {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};

    // A failed allocation leaves Ctx null and is caught here, so Add and Finish rely on Begin
    // having returned true.
    bool Begin() { return Ctx && EVP_DigestInit_ex(Ctx.get(), EVP_md5(), nullptr) == 1; }
    bool Add(const void* data, size_t size) { return EVP_DigestUpdate(Ctx.get(), data, size) == 1; }

    std::optional<std::string> Finish()
    {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(Ctx.get(), digest.data(), &length) != 1) return std::nullopt;
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        out.reserve(length * 2);
        for (unsigned int i = 0; i < length; ++i) {
            // High nibble first, so the byte 0xAF becomes "AF".
            out.push_back(kHex[digest[i] >> 4]);
            out.push_back(kHex[digest[i] & 0xF]);
        }
        return out;
    }
};

} // namespace

std::optional<std::string> EncryptUtil::Md5(std::string_view value)
{
    if (value.empty()) return std::nullopt;
    DigestContext md;
    if (!md.Begin() || !md.Add(value.data(), value.size())) return std::nullopt;
    return md.Finish();
}

std::optional<std::string> EncryptUtil::Md5(const std::optional<std::string>& value)
{
    if (!value) return std::nullopt;
    return Md5(std::string_view(*value));
}

std::optional<std::string> EncryptUtil::GetFileMd5(const std::filesystem::path& filePath)
{
    if (filePath.empty()) return std::nullopt;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) return std::nullopt;
    std::ifstream in(filePath, std::ios::binary);
    if (!in) return std::nullopt;
    DigestContext md;
    if (!md.Begin()) return std::nullopt;
    std::array<char, 64 * 1024> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        // The last, short read sets the fail bit yet still delivers bytes, so gcount decides and
        // not the stream state. An empty file adds nothing and still gets a digest, unlike an
        // empty text.
        if (in.gcount() > 0 && !md.Add(buffer.data(), static_cast<size_t>(in.gcount()))) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return md.Finish();
}

} // namespace rp
