/*
 * Seals score text into Base64 and opens it again, and finds a key in a scene file. Encrypt runs
 * the cipher and then encodes; TryDecrypt decodes through IsBase64 and then uses the same
 * RunCipher the other way. RunCipher takes the key from process-wide settings guarded by a mutex,
 * so a key has to be in force before either call. SceneKey only returns the key it finds and does
 * not install it.
 */
#include "score/FileUtil.h"

#include "codec/Base64.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <memory>
#include <mutex>

namespace rp {

namespace {

std::mutex gSettingsLock;
// Built on first use; callers hold gSettingsLock while they touch the reference.
ScoreCipherSettings& SettingsStore()
{
    static ScoreCipherSettings settings;
    return settings;
}

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

[[nodiscard]] tl::expected<std::vector<uint8_t>, std::string> RunCipher(const uint8_t* data, size_t size, bool encrypt)
{
    const std::string key = FileUtil::Settings().Key;
    if (key.empty()) return tl::unexpected(std::string("no score key is set (the scene's DataComponent.ScoreKey)"));
    // OpenSSL is given only a pointer and reads 16 bytes for this cipher, so the length must be
    // checked first.
    if (key.size() != 16) return tl::unexpected(std::string("score key must be 16 bytes"));
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return tl::unexpected(std::string("cipher unavailable"));
    // ECB uses no initialization vector, so none is passed.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const uint8_t*>(key.data()), nullptr,
                          encrypt ? 1 : 0) != 1)
        return tl::unexpected(std::string("cipher set-up failed"));
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Keeps the int cast below in range.
    if (size > size_t(1) << 30) return tl::unexpected(std::string("score file too large"));
    // Padding can add up to one block of 16 bytes: 20 bytes of text become 32, and 16 also become
    // 32.
    std::vector<uint8_t> out(size + 16);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, data, static_cast<int>(size)) != 1)
        return tl::unexpected(std::string("cipher rejected the data"));
    int tail = 0;
    // Final writes after what Update produced: it adds the padding when encrypting, and checks and
    // strips it when decrypting.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        return tl::unexpected(
            std::string(encrypt ? "cipher rejected the data" : "not an encrypted score (bad block or padding)"));
    out.resize(size_t(written) + size_t(tail));
    return out;
}

// The fields of the first component of that type in a template tree.
const nlohmann::json* ComponentFields(const nlohmann::json& node, std::string_view type)
{
    if (!node.is_object()) return nullptr;
    if (auto components = node.find("components"); components != node.end() && components->is_array())
        for (const auto& c : *components)
            if (c.is_object() && c.value("type", "") == type) {
                // A match without a fields object gives up on this node, children included; the
                // calling level still tries the siblings.
                auto fields = c.find("fields");
                return fields != c.end() && fields->is_object() ? &*fields : nullptr;
            }
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const auto& child : *children)
            if (const nlohmann::json* found = ComponentFields(child, type)) return found;
    return nullptr;
}

} // namespace

tl::expected<std::string, std::string> FileUtil::SceneKey(const std::filesystem::path& sceneFile)
{
    std::ifstream in(sceneFile, std::ios::binary);
    if (!in) return tl::unexpected("cannot read " + sceneFile.string());
    // With exceptions off, bad JSON comes back as a discarded value.
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    if (scene.is_discarded()) return tl::unexpected(sceneFile.string() + " is no JSON");
    const nlohmann::json* fields = ComponentFields(scene, "DataComponent");
    // Without fields this iterator belongs to no object, so the test below must check fields
    // before comparing.
    const auto key = fields ? fields->find("ScoreKey") : nlohmann::json::const_iterator();
    if (!fields || key == fields->end() || !key->is_string())
        return tl::unexpected(sceneFile.string() + " sets no DataComponent.ScoreKey");
    return key->get<std::string>();
}

ScoreCipherSettings FileUtil::Settings()
{
    // The copy is made under the lock, so a caller keeps a consistent value while another thread
    // sets a new one.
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
    // Cleared first, so a failure leaves the output empty.
    bytes.clear();
    if (text.empty()) return false;
    // In "head,QUJD,tail" only QUJD is decoded; without a second comma the field runs to the end.
    if (auto comma = text.find(','); comma != std::string_view::npos) {
        std::string_view rest = text.substr(comma + 1);
        text = rest.substr(0, rest.find(','));
    }
    const auto decoded = Base64Decode(text);
    if (!decoded) return false;
    bytes.assign(decoded->begin(), decoded->end());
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
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::filesystem::path FileUtil::DecodedPath(const std::filesystem::path& encrypted)
{
    std::string name = encrypted.filename().string();
    // Only the file name is searched, so a dot in a directory name has no effect; .json becomes
    // _decode.json.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        name += "_decode";
    else
        name.insert(dot, "_decode");
    return encrypted.parent_path() / name;
}

} // namespace rp
