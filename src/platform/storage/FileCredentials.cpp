#include "platform/storage/FileCredentials.h"

#include <memory>

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/Log.h"
#include "platform/storage/AtomicFile.h"

namespace rp {

namespace {

constexpr std::string_view kMagic{"RPCRED1\n", 8};
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

// Wipes its text when it goes, so decrypted secrets do not linger in freed memory.
struct SecretText {
    std::string Value;
    ~SecretText()
    {
        if (!Value.empty()) OPENSSL_cleanse(Value.data(), Value.size());
    }
};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* Bytes(std::string_view s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

[[nodiscard]] tl::expected<std::string, std::string> Encrypt(const std::string& key, std::string_view plain)
{
    std::string nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(nonce.size())) != 1)
        return tl::unexpected(std::string("no random bytes for the nonce"));
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::string out(kMagic);
    out += nonce;
    size_t headerSize = out.size();
    out.resize(headerSize + plain.size() + kTagSize);
    auto* cipher = reinterpret_cast<unsigned char*>(out.data() + headerSize);
    int len = 0, total = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, Bytes(kMagic), static_cast<int>(kMagic.size())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), cipher, &len, Bytes(plain), static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipher + total, &len) == 1;
    total += len;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + total) == 1;
    if (!ok) return tl::unexpected(std::string("encryption failed"));
    out.resize(headerSize + static_cast<size_t>(total) + kTagSize);
    return out;
}

// The plain text, or none when the content is not ours or was changed.
bool Decrypt(const std::string& key, std::string_view file, SecretText& plain)
{
    if (file.size() < kMagic.size() + kNonceSize + kTagSize || file.substr(0, kMagic.size()) != kMagic) return false;
    std::string_view nonce = file.substr(kMagic.size(), kNonceSize);
    std::string_view body = file.substr(kMagic.size() + kNonceSize);
    std::string_view cipher = body.substr(0, body.size() - kTagSize);
    std::string tag(body.substr(body.size() - kTagSize));
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    plain.Value.assign(cipher.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.Value.data());
    int len = 0, total = 0;
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(kMagic), static_cast<int>(kMagic.size())) == 1 &&
              EVP_DecryptUpdate(ctx.get(), out, &len, Bytes(cipher), static_cast<int>(cipher.size())) == 1;
    total = len;
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), out + total, &len) == 1;
    if (!ok) return false;
    plain.Value.resize(static_cast<size_t>(total + len));
    return true;
}

} // namespace

FileCredentials::FileCredentials(std::filesystem::path folder)
    : mFolder(std::move(folder)), mPath(mFolder / "credentials.bin"), mKeyPath(mFolder / "credentials.key")
{}

tl::expected<std::string, std::string> FileCredentials::LoadKey(bool create) const
{
    auto content = AtomicFile::Read(mKeyPath);
    if (!content) return tl::unexpected(content.error());
    if (content->has_value()) {
        if ((*content)->size() == kKeySize) return std::move(**content);
        auto moved = AtomicFile::MoveAside(mKeyPath, "invalid");
        Log::Warning("credential key " + mKeyPath.string() + " has the wrong size; " +
                     (moved ? "kept as " + moved->string() : moved.error()));
        OPENSSL_cleanse((*content)->data(), (*content)->size());
        if (!moved) return tl::unexpected(moved.error());
    }
    if (!create) return std::string();
    if (auto folder = AtomicFile::EnsurePrivateFolder(mFolder); !folder) return tl::unexpected(folder.error());
    std::string key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1)
        return tl::unexpected(std::string("no random bytes for the credential key"));
    if (auto written = AtomicFile::Write(mKeyPath, key); !written) return tl::unexpected(written.error());
    return key;
}

tl::expected<FileCredentials::Secrets, std::string> FileCredentials::Load() const
{
    auto content = AtomicFile::Read(mPath);
    if (!content) return tl::unexpected(content.error());
    if (!content->has_value()) return Secrets{};
    auto key = LoadKey(false);
    if (!key) return tl::unexpected(key.error());
    SecretText keyText{std::move(*key)};
    SecretText plain;
    Secrets secrets;
    bool usable = !keyText.Value.empty() && Decrypt(keyText.Value, **content, plain);
    if (usable) {
        nlohmann::json parsed = nlohmann::json::parse(plain.Value, nullptr, false);
        usable = parsed.is_object();
        for (auto it = usable ? parsed.begin() : parsed.end(); it != parsed.end(); ++it)
            if (it->is_string()) secrets[it.key()] = it->get<std::string>();
    }
    if (!usable) {
        auto moved = AtomicFile::MoveAside(mPath, "unreadable");
        Log::Warning("credentials " + mPath.string() + " cannot be decrypted; " +
                     (moved ? "kept as " + moved->string() : moved.error()) + ", starting empty");
        if (!moved) return tl::unexpected(moved.error());
    }
    return secrets;
}

tl::expected<void, std::string> FileCredentials::Store(const Secrets& secrets) const
{
    auto key = LoadKey(true);
    if (!key) return tl::unexpected(key.error());
    SecretText keyText{std::move(*key)};
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, secret] : secrets) object[name] = secret;
    SecretText plain{object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
    object.clear();
    auto sealed = Encrypt(keyText.Value, plain.Value);
    if (!sealed) return tl::unexpected(sealed.error());
    return AtomicFile::Write(mPath, *sealed);
}

std::optional<std::vector<std::string>> FileCredentials::Keys() const
{
    auto secrets = Load();
    if (!secrets) {
        Log::Error("credentials unavailable: " + secrets.error());
        return std::nullopt;
    }
    std::vector<std::string> keys;
    for (const auto& [name, secret] : *secrets) keys.push_back(name);
    return keys;
}

bool FileCredentials::Exists() const
{
    std::error_code ec;
    return std::filesystem::exists(mPath, ec);
}

bool FileCredentials::Erase()
{
    bool ok = true;
    for (const auto& path : {mPath, mKeyPath}) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (ec) {
            Log::Error("cannot delete " + path.string() + ": " + ec.message());
            ok = false;
        }
    }
    return ok;
}

std::optional<std::string> FileCredentials::Get(const std::string& key) const
{
    auto secrets = Load();
    if (!secrets) {
        Log::Error("credentials unavailable: " + secrets.error());
        return std::nullopt;
    }
    auto it = secrets->find(key);
    if (it == secrets->end()) return std::nullopt;
    return it->second;
}

bool FileCredentials::Set(const std::string& key, const std::string& secret)
{
    auto secrets = Load();
    if (secrets) {
        (*secrets)[key] = secret;
        auto stored = Store(*secrets);
        if (stored) return true;
        Log::Error("credential \"" + key + "\" not stored: " + stored.error());
    } else {
        Log::Error("credential \"" + key + "\" not stored: " + secrets.error());
    }
    return false;
}

bool FileCredentials::Remove(const std::string& key)
{
    auto secrets = Load();
    if (!secrets) {
        Log::Error("credential \"" + key + "\" not removed: " + secrets.error());
        return false;
    }
    if (secrets->erase(key) == 0) return true;
    auto stored = Store(*secrets);
    if (!stored) Log::Error("credential \"" + key + "\" not removed: " + stored.error());
    return stored.has_value();
}

} // namespace rp
