/*
 * Numbers the reasons for which a call is refused or fails, and pairs each number with a text key.
 * Refusals count from 4001 and failures of a call from 4101, matching the two ways a Reply can
 * carry a code. Numbers and keys are both shared with the app's table, so a new code needs a new
 * number and a row in the array below, and existing ones should keep theirs.
 */
#pragma once

namespace rp::server {

// System codes the server answers with; each has a row (and its message) in the app's system-code table.
enum class SysCode : int {
    // Means no error and is a Reply's starting value, so it has no row in kSysCodes.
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
    // The record calls also send this when a value is missing, not just when it is too large or
    // too small.
    ValueOutOfRange = 4123,
    GameMissing = 4124,
    PadUnknown = 4125,
};

// A scoped enum does not turn into an int by itself, and "MsgCode" is sent as a number:
// HomeworkMissing gives 4122.
inline int Code(SysCode code)
{
    return static_cast<int>(code);
}

// Every code the server sends, with the stable name the app's table keeps as its key.
struct SysCodeName {
    SysCode Value;
    // Written out separately from the enumerator, so renaming the enumerator leaves the key alone.
    const char* Key;
};

// Kept by hand: the compiler does not notice a code without a row. The rows are not strictly in
// numeric order (PadUnknown, 4125, stands before PictureInvalid, 4116), so search by Value and do
// not compute an index from the code.
inline constexpr SysCodeName kSysCodes[] = {
    {SysCode::BadRequest, "BadRequest"},
    {SysCode::BadSign, "BadSign"},
    {SysCode::StaleTime, "StaleTime"},
    {SysCode::NotLoggedOn, "NotLoggedOn"},
    {SysCode::BodyTooLarge, "BodyTooLarge"},
    {SysCode::FieldTooLong, "FieldTooLong"},
    {SysCode::TooManyRequests, "TooManyRequests"},
    {SysCode::ServerError, "ServerError"},
    {SysCode::UnknownCall, "UnknownCall"},
    {SysCode::MobileInvalid, "MobileInvalid"},
    {SysCode::MobileRegistered, "MobileRegistered"},
    {SysCode::MobileNotRegistered, "MobileNotRegistered"},
    {SysCode::SmsTooSoon, "SmsTooSoon"},
    {SysCode::SmsCodeWrong, "SmsCodeWrong"},
    {SysCode::SmsCodeExpired, "SmsCodeExpired"},
    {SysCode::SmsSendFailed, "SmsSendFailed"},
    {SysCode::PasswordTooShort, "PasswordTooShort"},
    {SysCode::NicknameInvalid, "NicknameInvalid"},
    {SysCode::LogonFailed, "LogonFailed"},
    {SysCode::LogonLocked, "LogonLocked"},
    {SysCode::PasswordWrong, "PasswordWrong"},
    {SysCode::PlatformLogonOff, "PlatformLogonOff"},
    {SysCode::AccountMissing, "AccountMissing"},
    {SysCode::PadCodeInvalid, "PadCodeInvalid"},
    {SysCode::PadUnknown, "PadUnknown"},
    {SysCode::PictureInvalid, "PictureInvalid"},
    {SysCode::GoodsNotOwned, "GoodsNotOwned"},
    {SysCode::GoodsMissing, "GoodsMissing"},
    {SysCode::GoodsOwned, "GoodsOwned"},
    {SysCode::PointsShort, "PointsShort"},
    {SysCode::SongMissing, "SongMissing"},
    {SysCode::HomeworkMissing, "HomeworkMissing"},
    {SysCode::ValueOutOfRange, "ValueOutOfRange"},
    {SysCode::GameMissing, "GameMissing"},
};

} // namespace rp::server
