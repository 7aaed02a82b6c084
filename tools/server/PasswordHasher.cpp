/*
 * Makes and checks Argon2id password hashes. The encoded string carries its own salt and cost, so
 * Verify does not use mCost and hashes made at another cost still match.
 */
#include "server/PasswordHasher.h"

#include "server/Crypto.h"

#include <argon2.h>

#include <stdexcept>
#include <vector>

namespace rp::server {

std::string PasswordHasher::Hash(std::string_view password) const
{
    std::string salt = RandomHex(8); // 16 bytes of salt text
    size_t length = argon2_encodedlen(mCost.TimeCost, mCost.MemoryKiB, mCost.Parallelism,
                                      static_cast<uint32_t>(salt.size()), 32, Argon2_id);
    std::vector<char> encoded(length);
    int rc = argon2id_hash_encoded(mCost.TimeCost, mCost.MemoryKiB, mCost.Parallelism, password.data(), password.size(),
                                   salt.data(), salt.size(), 32, encoded.data(), encoded.size());
    if (rc != ARGON2_OK) throw std::runtime_error(std::string("argon2: ") + argon2_error_message(rc));
    // Copies up to the terminating zero, which the encoded length includes.
    return std::string(encoded.data());
}

bool PasswordHasher::Verify(std::string_view encoded, std::string_view password) const
{
    if (encoded.empty()) return false;
    // The library needs zero-terminated text, which a string_view does not promise.
    std::string text(encoded);
    // A malformed hash counts as a mismatch.
    return argon2id_verify(text.c_str(), password.data(), password.size()) == ARGON2_OK;
}

} // namespace rp::server
