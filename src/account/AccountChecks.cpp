/*
 * Turns what was typed into an account form into the tip to show, or nullopt when the input may go
 * on. Registration and reset look at their own fields first and then share CheckNewPassword, so
 * both hold a new password to the same rules. Nothing here keeps state.
 */
#include "account/AccountChecks.h"

#include "account/AccountTexts.h"
#include "engine/ui/Utf8.h"

namespace rp {

namespace {

std::optional<std::string> CheckNewPassword(const std::string& pwd, const std::string& verify)
{
    if (pwd.empty()) return AccountTexts::PwdTip;
    // Counted in code points: two Chinese characters are six bytes in UTF-8 but still too short.
    if (utf8::CodePointCount(pwd) < kPasswordMinLength) return AccountTexts::PwdShort;
    if (verify.empty()) return AccountTexts::VerifyTip;
    if (pwd != verify) return AccountTexts::PwdDiffer;
    return std::nullopt;
}

} // namespace

bool MobileLongEnough(const std::string& mobile)
{
    return utf8::CodePointCount(mobile) >= kMobileLength;
}

std::optional<std::string> CheckPhoneLogOn(const std::string& mobile, const std::string& pwd)
{
    if (!MobileLongEnough(mobile)) return AccountTexts::MobileTip;
    // The length rule is left to new passwords; logging on only needs one that is not empty.
    if (pwd.empty()) return AccountTexts::PwdTip;
    return std::nullopt;
}

std::optional<std::string> CheckRegistration(const std::string& mobile, const std::string& nick,
                                             const std::string& code, const std::string& pwd, const std::string& verify)
{
    if (!MobileLongEnough(mobile)) return AccountTexts::MobileTip;
    if (nick.empty()) return AccountTexts::NickTip;
    if (code.empty()) return AccountTexts::CodeTip;
    return CheckNewPassword(pwd, verify);
}

std::optional<std::string> CheckReset(const std::string& mobile, const std::string& code, const std::string& pwd,
                                      const std::string& verify)
{
    if (!MobileLongEnough(mobile)) return AccountTexts::MobileTip;
    if (code.empty()) return AccountTexts::CodeTip;
    return CheckNewPassword(pwd, verify);
}

} // namespace rp
