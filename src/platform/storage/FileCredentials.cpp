/*
 * Keeps named secrets by reading the whole map from disk, changing it and writing it back; nothing
 * is cached between calls. Get, Keys, Set and Remove start with Load, which takes the JSON file
 * when there is one and turns to LoadLegacy only when it is absent. Set, and Remove when the key
 * existed, finish with Store, which writes the JSON file first and then deletes the old pair, so
 * the first successful write completes the change of format.
 */
#include "platform/storage/FileCredentials.h"

#include <map>
#include <memory>

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "platform/storage/AtomicFile.h"

namespace rp {

namespace {

// These 8 bytes are both the file's prefix and extra data covered by the tag.
constexpr std::string_view kMagic{"RPCRED1\n", 8};
constexpr size_t kKeySize = 32; // the encrypted kind's key, kept beside it
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

// Wipes its text when it goes, so decrypted secrets do not linger in freed memory.
struct SecretText {
    std::string Value;
    ~SecretText()
    {
        // OPENSSL_cleanse, because a plain memset just before the free may be optimised away.
        if (!Value.empty()) OPENSSL_cleanse(Value.data(), Value.size());
    }
};

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* Bytes(std::string_view s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The plain text of a file of the earlier, encrypted kind, or none when it is not ours or was
// changed.
bool Decrypt(const std::string& key, std::string_view file, SecretText& plain)
{
    // The layout is magic, nonce, cipher text, tag, so 8 + 12 + 16 = 36 bytes is the least. A
    // 100-byte file leaves a body of 80: 64 of cipher text and 16 of tag. The key's length is not
    // tested here; LoadLegacy does that before calling.
    if (file.size() < kMagic.size() + kNonceSize + kTagSize || file.substr(0, kMagic.size()) != kMagic) return false;
    std::string_view nonce = file.substr(kMagic.size(), kNonceSize);
    std::string_view body = file.substr(kMagic.size() + kNonceSize);
    std::string_view cipher = body.substr(0, body.size() - kTagSize);
    std::string tag(body.substr(body.size() - kTagSize));
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    plain.Value.assign(cipher.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.Value.data());
    int len = 0, total = 0;
    // The order matters: choose the cipher, set the nonce length, then give key and nonce. The
    // update without an output buffer feeds the magic in as authenticated data, so it must come
    // before the cipher text.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, Bytes(kMagic), static_cast<int>(kMagic.size())) == 1 &&
              EVP_DecryptUpdate(ctx.get(), out, &len, Bytes(cipher), static_cast<int>(cipher.size())) == 1;
    total = len;
    // The final call is what checks the tag; until it succeeds the text in plain is unverified,
    // and the caller must ignore it when this returns false.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), out + total, &len) == 1;
    if (!ok) return false;
    plain.Value.resize(static_cast<size_t>(total + len));
    return true;
}

// Secrets as a JSON object of strings; false when the text is not one.
bool ReadSecrets(std::string_view text, std::map<std::string, std::string>& secrets)
{
    auto parsed = ParseJsonLimited(text);
    if (!parsed.Ok() || !parsed.Value.is_object()) return false;
    for (auto it = parsed.Value.begin(); it != parsed.Value.end(); ++it) {
        // One value that is not a string rejects the whole file. Entries read before it stay in
        // secrets, so callers drop the map on false.
        if (!it->is_string()) return false;
        secrets[it.key()] = it->get<std::string>();
    }
    return true;
}

} // namespace

FileCredentials::FileCredentials(std::filesystem::path folder)
    : mFolder(std::move(folder)),
      mPath(mFolder / "credentials.json"),
      mLegacyPath(mFolder / "credentials.bin"),
      mKeyPath(mFolder / "credentials.key")
{}

tl::expected<FileCredentials::Secrets, std::string> FileCredentials::Load() const
{
    auto content = AtomicFile::Read(mPath);
    if (!content) return tl::unexpected(content.error());
    if (!content->has_value()) return LoadLegacy();
    SecretText text{std::move(**content)};
    Secrets secrets;
    if (ReadSecrets(text.Value, secrets)) return secrets;
    auto moved = AtomicFile::MoveAside(mPath, "unreadable");
    Log::Warning("credentials " + mPath.string() + " cannot be read; " +
                 (moved ? "kept as " + moved->string() : moved.error()) + ", starting empty");
    // With the bad file still in place, an empty map would let the next Set overwrite it, so a
    // failed move is an error.
    if (!moved) return tl::unexpected(moved.error());
    return Secrets{};
}

tl::expected<FileCredentials::Secrets, std::string> FileCredentials::LoadLegacy() const
{
    auto content = AtomicFile::Read(mLegacyPath);
    if (!content) return tl::unexpected(content.error());
    if (!content->has_value()) return Secrets{};
    auto key = AtomicFile::Read(mKeyPath);
    if (!key) return tl::unexpected(key.error());
    // A missing key file becomes an empty string, which fails the size test below and sends the
    // encrypted file to MoveAside. A key file that cannot be read has already returned an error,
    // with everything left in place.
    SecretText keyText{key->value_or(std::string())};
    SecretText plain;
    Secrets secrets;
    if (keyText.Value.size() == kKeySize && Decrypt(keyText.Value, **content, plain) &&
        ReadSecrets(plain.Value, secrets))
        return secrets;
    auto moved = AtomicFile::MoveAside(mLegacyPath, "unreadable");
    Log::Warning("credentials " + mLegacyPath.string() + " cannot be decrypted; " +
                 (moved ? "kept as " + moved->string() : moved.error()) + ", starting empty");
    if (!moved) return tl::unexpected(moved.error());
    return Secrets{};
}

tl::expected<void, std::string> FileCredentials::Store(const Secrets& secrets) const
{
    if (auto folder = AtomicFile::EnsurePrivateFolder(mFolder); !folder) return tl::unexpected(folder.error());
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [name, secret] : secrets) object[name] = secret;
    // Compact output; the replace handler writes invalid UTF-8 as U+FFFD where dump would
    // otherwise throw.
    SecretText text{object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
    object.clear();
    if (auto written = AtomicFile::Write(mPath, text.Value); !written) return written;
    // The earlier encrypted file and its key go once their secrets are in the new file.
    for (const auto& old : {mLegacyPath, mKeyPath}) {
        std::error_code ec;
        std::filesystem::remove(old, ec);
        // A leftover is only a warning: the new file exists, and Load prefers it.
        if (ec) Log::Warning("cannot delete " + old.string() + ": " + ec.message());
    }
    return {};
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
    return std::filesystem::exists(mPath, ec) || std::filesystem::exists(mLegacyPath, ec);
}

bool FileCredentials::Erase()
{
    bool ok = true;
    for (const auto& path : {mPath, mLegacyPath, mKeyPath}) {
        std::error_code ec;
        // A missing file sets no error, so it counts as erased. A failure does not stop the loop.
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
    // An absent key gives none without a log line, unlike a failed load.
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
    // A key that is not there counts as removed, and nothing is written.
    if (secrets->erase(key) == 0) return true;
    auto stored = Store(*secrets);
    if (!stored) Log::Error("credential \"" + key + "\" not removed: " + stored.error());
    return stored.has_value();
}

} // namespace rp
