/*
 * Fills and empties the in-memory account record by plain member assignment; nothing here touches
 * the values kept between runs.
 */
#include "session/AccountEntity.h"

#include <utility>

namespace rp {

void AccountEntity::Update(int32_t id, Text openId, Text mobile, Text nickName, Text imgHead, int32_t score,
                           bool isBind, Text deviceId, Text imgBg, Text imgPet)
{
    Id = id;
    OpenId = std::move(openId);
    Mobile = std::move(mobile);
    NickName = std::move(nickName);
    ImgHead = std::move(imgHead);
    Score = score;
    IsBind = isBind;
    DeviceId = std::move(deviceId);
    ImgBg = std::move(imgBg);
    ImgPet = std::move(imgPet);
}

void AccountEntity::Clear()
{
    Id = 0;
    // The texts become empty strings, not null, so after a log-out has_value() is true where a new
    // account gives false.
    OpenId = std::string();
    Mobile = std::string();
    NickName = std::string();
    ImgHead = std::string();
    Score = 0;
    IsBind = false;
    DeviceId = std::string(kNoDeviceId);
    ImgBg = std::string();
    ImgPet = std::string();
}

} // namespace rp
