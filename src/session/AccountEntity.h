#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

// The logged-on account as the log-on reply describes it. A new one has every text null and
// every number 0.
class AccountEntity {
public:
    using Text = std::optional<std::string>;

    // The pad code an account shows when none is bound.
    static constexpr const char* kNoDeviceId = "Tibu";

    int32_t Id = 0;
    Text OpenId;
    Text AppleId;
    Text Mobile;
    Text Pwd;
    Text NickName;
    // Address of the head picture.
    Text ImgHead;
    // Points.
    int32_t Score = 0;
    int64_t Time = 0;
    // A practice pad is bound to the account.
    bool IsBind = false;
    // Code of the bound pad.
    Text DeviceId;
    Text ImgBg;
    Text ImgPet;

    // Sets the ten fields of a log-on reply; AppleId, Pwd and Time stay as they are.
    void Update(int32_t id, Text openId, Text mobile, Text nickName, Text imgHead, int32_t score, bool isBind,
                Text deviceId, Text imgBg, Text imgPet);
    // Empties the account for a log-out; AppleId, Pwd and Time stay, DeviceId becomes "Tibu".
    void Clear();
};

} // namespace rp
