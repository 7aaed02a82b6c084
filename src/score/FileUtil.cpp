#include "score/FileUtil.h"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <mutex>

namespace rp {

namespace {

std::mutex gSettingsLock;
ScoreCipherSettings& SettingsStore()
{
    static ScoreCipherSettings settings;
    return settings;
}

int DecodeChar(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict standard Base64: padding only at the end of the last quad, at most two "=".
bool DecodeBase64(std::string_view text, std::vector<uint8_t>& out)
{
    out.clear();
    if (text.size() % 4 != 0) return false;
    out.reserve(text.size() / 4 * 3);
    for (size_t q = 0; q < text.size(); q += 4) {
        const bool last = q + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[q + k];
            if (c == '=') {
                if (!last || k < 2) return false;
                v[k] = 0;
                ++pad;
            } else {
                if (pad > 0) return false;
                v[k] = DecodeChar(c);
                if (v[k] < 0) return false;
            }
        }
        const uint32_t n = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out.push_back(uint8_t(n >> 16));
        if (pad < 2) out.push_back(uint8_t(n >> 8));
        if (pad < 1) out.push_back(uint8_t(n));
    }
    return true;
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

[[nodiscard]] tl::expected<std::vector<uint8_t>, std::string> RunCipher(const uint8_t* data, size_t size, bool encrypt)
{
    const std::string key = FileUtil::Settings().Key;
    if (key.size() != 16) return tl::unexpected(std::string("score key must be 16 bytes"));
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return tl::unexpected(std::string("cipher unavailable"));
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const uint8_t*>(key.data()), nullptr,
                          encrypt ? 1 : 0) != 1)
        return tl::unexpected(std::string("cipher set-up failed"));
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    if (size > size_t(1) << 30) return tl::unexpected(std::string("score file too large"));
    std::vector<uint8_t> out(size + 16);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data, static_cast<int>(size)) != 1)
        return tl::unexpected(std::string("cipher rejected the data"));
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        return tl::unexpected(
            std::string(encrypt ? "cipher rejected the data" : "not an encrypted score (bad block or padding)"));
    out.resize(size_t(written) + size_t(tail));
    return out;
}

} // namespace

ScoreCipherSettings FileUtil::Settings()
{
    std::lock_guard lock(gSettingsLock);
    return SettingsStore();
}

void FileUtil::SetSettings(ScoreCipherSettings settings)
{
    std::lock_guard lock(gSettingsLock);
    SettingsStore() = std::move(settings);
}

bool FileUtil::IsBase64(std::string_view text)
{
    std::vector<uint8_t> bytes;
    return IsBase64(text, bytes);
}

bool FileUtil::IsBase64(std::string_view text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (text.empty()) return false;
    if (auto comma = text.find(','); comma != std::string_view::npos) {
        std::string_view rest = text.substr(comma + 1);
        text = rest.substr(0, rest.find(','));
    }
    if (text.size() % 4 != 0) return false;
    for (char c : text)
        if (base64CodeArray.find(c) == std::string_view::npos) return false;
    std::vector<uint8_t> decoded;
    if (!DecodeBase64(text, decoded)) return false;
    bytes = std::move(decoded);
    return true;
}

tl::expected<std::string, std::string> FileUtil::TryDecrypt(std::string_view toDecrypt)
{
    std::vector<uint8_t> bytes;
    if (!IsBase64(toDecrypt, bytes)) return tl::unexpected(std::string("not Base64 text"));
    auto plain = RunCipher(bytes.data(), bytes.size(), false);
    if (!plain) return tl::unexpected(plain.error());
    return std::string(plain->begin(), plain->end());
}

std::string FileUtil::Decrypt(std::string_view toDecrypt, bool& isSuccess)
{
    auto result = TryDecrypt(toDecrypt);
    isSuccess = result.has_value();
    return isSuccess ? std::move(*result) : std::string();
}

tl::expected<std::string, std::string> FileUtil::Encrypt(std::string_view plain)
{
    auto sealed = RunCipher(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), true);
    if (!sealed) return tl::unexpected(sealed.error());
    return ToBase64(*sealed);
}

std::string FileUtil::ToBase64(const std::vector<uint8_t>& bytes)
{
    static constexpr std::string_view kAlphabet = base64CodeArray;
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t n = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (const size_t left = bytes.size() - i; left > 0) {
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (left == 2) n |= uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += left == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::filesystem::path FileUtil::DecodedPath(const std::filesystem::path& encrypted)
{
    std::string name = encrypted.filename().string();
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        name += "_decode";
    else
        name.insert(dot, "_decode");
    return encrypted.parent_path() / name;
}

} // namespace rp
