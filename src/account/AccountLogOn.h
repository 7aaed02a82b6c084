#pragma once

#include <optional>
#include <string>

namespace rp {

struct Services;

// The log-on request of both log-on forms and its reply: on success the credentials are kept
// (the platform sign-in's id, or the mobile number and the password that was sent), the
// account is filled, "登录成功" shows and the main screens follow. A failed or unreadable reply
// keeps nothing and leaves the form as it is.
class AccountLogOn {
public:
    static void SendMobile(Services& svc, const std::string& mobile, const std::string& pwd);
    static void SendPlatform(Services& svc, const std::string& appleId);
};

} // namespace rp
