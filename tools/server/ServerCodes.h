#pragma once

namespace rp::server {

// System codes the server answers with; each has a row (and its message) in the app's system-code table.
enum class SysCode : int {
    None = 0,
    // Refusals, sent as error envelopes.
    BadRequest = 4001,
    BadSign = 4002,
    StaleTime = 4003,
    NotLoggedOn = 4004,
    BodyTooLarge = 4005,
    FieldTooLong = 4006,
    TooManyRequests = 4007,
    ServerError = 4008,
    UnknownCall = 4009,
    // Failures of a call, sent as "MsgCode" of a status reply.
    MobileInvalid = 4101,
    MobileRegistered = 4102,
    MobileNotRegistered = 4103,
    SmsTooSoon = 4104,
    SmsCodeWrong = 4105,
    SmsCodeExpired = 4106,
    SmsSendFailed = 4107,
    PasswordTooShort = 4108,
    NicknameInvalid = 4109,
    LogonFailed = 4110,
    LogonLocked = 4111,
    PasswordWrong = 4112,
    PlatformLogonOff = 4113,
    AccountMissing = 4114,
    PadCodeInvalid = 4115,
    PictureInvalid = 4116,
    GoodsNotOwned = 4117,
    GoodsMissing = 4118,
    GoodsOwned = 4119,
    PointsShort = 4120,
    SongMissing = 4121,
    HomeworkMissing = 4122,
    ValueOutOfRange = 4123,
    GameMissing = 4124,
};

inline int Code(SysCode code) { return static_cast<int>(code); }

} // namespace rp::server
