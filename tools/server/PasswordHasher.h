#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rp::server {

// argon2id in its encoded form (salt and parameters travel inside the stored text).
class PasswordHasher {
public:
    struct Cost {
        uint32_t TimeCost = 2;
        uint32_t MemoryKiB = 19 * 1024;
        uint32_t Parallelism = 1;
    };

    explicit PasswordHasher(Cost cost) : mCost(cost) {}
    PasswordHasher() : PasswordHasher(Cost{}) {}

    std::string Hash(std::string_view password) const;
    bool Verify(std::string_view encoded, std::string_view password) const;

private:
    Cost mCost;
};

} // namespace rp::server
