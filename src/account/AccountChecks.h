#pragma once
// The input checks of the log-on, registration and reset forms, in the order the forms run
// them: each gives the tip of the first check that fails, or none when every check passes.

#include <optional>
#include <string>

namespace rp {

// Characters (code points), not bytes: a mobile number is only checked for its length.
constexpr size_t kMobileLength = 11;
constexpr size_t kPasswordMinLength = 6;

bool MobileLongEnough(const std::string& mobile);

std::optional<std::string> CheckPhoneLogOn(const std::string& mobile, const std::string& pwd);
std::optional<std::string> CheckRegistration(const std::string& mobile, const std::string& nick,
                                             const std::string& code, const std::string& pwd,
                                             const std::string& verify);
std::optional<std::string> CheckReset(const std::string& mobile, const std::string& code, const std::string& pwd,
                                      const std::string& verify);

} // namespace rp
