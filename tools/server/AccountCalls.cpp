// Launch, accounts, SMS codes and the profile.
#include "server/ApiServer.h"
#include "server/PadCodes.h"

#include "server/Crypto.h"
#include "server/FieldChecks.h"
#include "server/HeadPicture.h"
#include "server/LogonLimits.h"
#include "server/ServerLog.h"

#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace rp::server {

namespace {

constexpr int kPurposeRegister = 1;
constexpr int kPurposeReset = 2;
constexpr int64_t kSmsValidSeconds = 5 * 60;
constexpr int kSmsMaxTries = 5;
constexpr int kSmsPerDevicePerHour = 10;
// Added to the row id to form the OpenId clients see: account 7 is 100007, and UserGetinfo
// subtracts it again. Changing it would change every OpenId already handed out.
constexpr int64_t kOpenIdBase = 100000;
constexpr size_t kMaxPictureBytes = 2 * 1024 * 1024;

// Checks only for eleven ASCII digits; no prefix is tested.
bool ValidMobile(const std::string& mobile)
{
    if (mobile.size() != 11) return false;
    for (char c : mobile)
        if (c < '0' || c > '9') return false;
    return true;
}

// The limits count bytes, not characters, so a character outside ASCII counts more than once. Both
// 6 and 64 are allowed.
bool ValidPassword(const std::string& pwd)
{
    return pwd.size() >= 6 && pwd.size() <= 64;
}

// Number and purpose are part of the hash, so a registration code does not match when offered for
// a reset or for another number. Storing and checking both go through here, so the format must
// stay the same for both.
std::string CodeHash(const std::string& mobile, int purpose, const std::string& code)
{
    return Sha256Hex(mobile + ":" + std::to_string(purpose) + ":" + code);
}

} // namespace

// A device may act for an account while its row exists. Log-on and registration add the row, and a
// password reset removes all rows of the account.
bool ApiServer::DeviceMayAct(int64_t userId, const std::string& deviceId)
{
    return mDb->QueryInt("SELECT 1 FROM user_devices WHERE user_id = ? AND device_id = ?", userId, deviceId)
        .has_value();
}

// A device already listed is left as it is, with its first added_at.
void ApiServer::AddDevice(int64_t userId, const std::string& deviceId, int64_t now)
{
    mDb->Run("INSERT INTO user_devices(user_id, device_id, added_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING", userId,
             deviceId, now);
}

// The bound is strict: with now at 1000 and a window of 60, a try at 940 no longer counts and one
// at 941 does.
int ApiServer::CountAttempts(const char* kind, const std::string& key, int64_t since)
{
    return static_cast<int>(
        mDb->QueryInt("SELECT COUNT(*) FROM attempts WHERE kind = ? AND key = ? AND at > ?", kind, key, since)
            .value_or(0));
}

// Returns the row's id, so that a caller can later take back this one try and leave the others.
int64_t ApiServer::AddAttempt(const char* kind, const std::string& key, int64_t now)
{
    return mDb->QueryInt("INSERT INTO attempts(kind, key, at) VALUES (?, ?, ?) RETURNING id", kind, key, now)
        .value_or(0);
}

// Deletes tries older than a day. A window passed to CountAttempts must therefore stay shorter
// than that, or rows it should count would be gone.
void ApiServer::PruneAttempts(int64_t now)
{
    // Outside the transactions that count tries, which would otherwise all collide on it.
    mDb->Run("DELETE FROM attempts WHERE at < ?", now - 86400);
}

// Builds the account part of a reply. The left joins keep an account that has no background or
// pet, and COALESCE turns missing values into empty text. An unknown id gives a bare success
// object without these members.
Json ApiServer::AccountMembers(int64_t userId)
{
    Statement s =
        mDb->Prepare("SELECT u.id, COALESCE(u.mobile, ''), COALESCE(u.apple_id, ''), u.nickname, u.img_head, u.score, "
                     "u.created_at, u.pad_code, COALESCE(bg.img, ''), COALESCE(pet.img, '') FROM users u "
                     "LEFT JOIN cargo bg ON bg.id = u.bg_id LEFT JOIN cargo pet ON pet.id = u.pet_id WHERE u.id = ?");
    s.Bind(1, userId);
    Json j = Reply::Success();
    if (!s.Step()) return j;
    j["UserId"] = s.Int(0);
    j["OpenId"] = std::to_string(kOpenIdBase + s.Int(0));
    j["AppleId"] = s.Text(2);
    j["Mobile"] = s.Text(1);
    j["NickName"] = s.Text(3);
    j["ImgHead"] = AssetUrl(s.Text(4));
    j["Score"] = s.Int(5);
    j["Time"] = s.Int(6);
    // There is no separate flag for being bound; it follows from pad_code. The DeviceId below is
    // that pad code, unlike r.DeviceId, which names the calling device.
    j["IsBind"] = Flag(!s.Text(7).empty());
    j["DeviceId"] = s.Text(7);
    j["ImgBg"] = AssetUrl(s.Text(8));
    j["ImgPet"] = AssetUrl(s.Text(9));
    return j;
}

// Answers from the configuration and the request time alone, without touching the database.
Reply ApiServer::Init(const ApiRequest& r)
{
    Json j = Json::object();
    j["InnerVersion"] = mConfig.InnerVersion;
    j["ServerTime"] = r.Now;
    j["SourceUrl"] = mConfig.EffectiveAssetUrl();
    j["TDAppId"] = "";
    j["IsOpenTD"] = Flag(false);
    j["PayServerNo"] = 0;
    return Reply::Of(std::move(j));
}

// Logs on either by AppleId, when no Mobile is sent, or by mobile number and password. Both ways
// list the device for the account and answer with AccountMembers.
Reply ApiServer::AccountLogon(const ApiRequest& r)
{
    auto mobile = r.Form.Text("Mobile");
    auto pwd = r.Form.Text("Pwd");
    auto apple = r.Form.Text("AppleId");
    int64_t since = r.Now - kLogonWindowSeconds;
    // An early refusal that covers both ways of logging on. The password way counts again inside
    // its transaction, since other tries may have come in between.
    if (CountAttempts("logon-device", r.DeviceId, since) >= kLogonFailuresPerDevice)
        return Reply::Fail(SysCode::LogonLocked);

    if (!mobile && apple) {
        if (!mConfig.PlatformLogon) return Reply::Fail(SysCode::PlatformLogonOff);
        if (apple->empty()) return Reply::Fail(SysCode::LogonFailed);
        int64_t userId = 0;
        // Look-up and creation share one transaction, so two first log-ons with the same id do not
        // both find it missing and insert it. The default goods are given only when the account is
        // created.
        mDb->Transaction([&] {
            auto found = mDb->QueryInt("SELECT id FROM users WHERE apple_id = ?", *apple);
            if (found) {
                userId = *found;
            } else {
                userId =
                    mDb->QueryInt("INSERT INTO users(apple_id, nickname, created_at) VALUES (?, ?, ?) RETURNING id",
                                  *apple, "新同学", r.Now)
                        .value_or(0);
                mDb->Run("INSERT INTO user_goods(user_id, cargo_id, bought_at) "
                         "SELECT ?, id, ? FROM cargo WHERE is_default = 1 ON CONFLICT DO NOTHING",
                         userId, r.Now);
            }
            AddDevice(userId, r.DeviceId, r.Now);
        });
        Json j = AccountMembers(userId);
        j["Pwd"] = "";
        return Reply::Of(std::move(j));
    }

    if (!mobile || !pwd) return Reply::Fail(SysCode::LogonFailed);
    if (!ValidMobile(*mobile)) return Reply::Fail(SysCode::MobileInvalid);

    // The try is counted before the slow password check, so tries running at once, on this process
    // or another, cannot pass the limit together; a right password takes its try back.
    bool locked = false;
    int64_t userId = 0, deviceTry = 0;
    std::string hash;
    mDb->Transaction([&] {
        // The results are set again inside the body, so a second run of it would not keep values
        // from the first.
        locked = false;
        userId = deviceTry = 0;
        hash.clear();
        if (CountAttempts("logon-device", r.DeviceId, since) >= kLogonFailuresPerDevice ||
            CountAttempts("logon-mobile", *mobile, since) >= kLogonFailuresPerNumber) {
            // A locked call adds no try of its own, so the lock ends when older tries leave the
            // window, however often the client asks meanwhile.
            locked = true;
            return;
        }
        AddAttempt("logon-mobile", *mobile, r.Now);
        // Only this id is kept. Success clears all tries for the number but just this one for the
        // device, so the device's failures on other numbers still count.
        deviceTry = AddAttempt("logon-device", r.DeviceId, r.Now);
        Statement s = mDb->Prepare("SELECT id, COALESCE(pwd_hash, '') FROM users WHERE mobile = ?");
        s.Bind(1, *mobile);
        if (s.Step()) {
            userId = s.Int(0);
            hash = s.Text(1);
        }
    });
    if (locked) return Reply::Fail(SysCode::LogonLocked);
    PruneAttempts(r.Now);
    // An unknown number leaves userId at 0 and gets the same answer as a wrong password. The tries
    // counted above stay in both cases.
    if (userId == 0 || !mHasher.Verify(hash, *pwd)) return Reply::Fail(SysCode::LogonFailed);
    mDb->Transaction([&] {
        mDb->Run("DELETE FROM attempts WHERE kind = 'logon-mobile' AND key = ?", *mobile);
        mDb->Run("DELETE FROM attempts WHERE id = ?", deviceTry);
        AddDevice(userId, r.DeviceId, r.Now);
    });
    Json j = AccountMembers(userId);
    // The app keeps what it typed for the next automatic log-on; only a hash is stored here.
    j["Pwd"] = *pwd;
    return Reply::Of(std::move(j));
}

// Makes a code, stores its hash and sends it. The sending happens after the transaction, so a slow
// SMS service does not hold the database.
SysCode ApiServer::IssueSmsCode(const std::string& mobile, int purpose, const std::string& deviceId, int64_t now)
{
    std::string code = RandomDigits(6);
    SysCode refusal = SysCode::None;
    // The limits are checked and the code stored in one transaction, so two processes cannot both pass them.
    mDb->Transaction([&] {
        refusal = SysCode::None;
        auto last = mDb->QueryInt("SELECT MAX(sent_at) FROM sms_codes WHERE mobile = ?", mobile);
        const int64_t interval = mConfig.SmsIntervalSeconds;
        // The last sending to this number counts for either purpose. With an interval of 60 and a
        // code sent at 100, a call at 159 is refused and one at 160 passes; the device count has
        // the same border. An interval of 0 turns both tests off.
        if ((last && now - *last < interval) ||
            (interval > 0 && CountAttempts("sms-device", deviceId, now - interval) > 0)) {
            refusal = SysCode::SmsTooSoon;
            return;
        }
        // With a limit of 10, the eleventh request within an hour is refused, whichever numbers
        // the earlier ones were for.
        if (CountAttempts("sms-device", deviceId, now - 3600) >= kSmsPerDevicePerHour) {
            refusal = SysCode::TooManyRequests;
            return;
        }
        // There is one row per number and purpose, so a new code replaces the old one and starts
        // with no tries and unused.
        mDb->Run(
            "INSERT INTO sms_codes(mobile, purpose, code_hash, sent_at, tries, used) VALUES (?, ?, ?, ?, 0, 0) "
            "ON CONFLICT(mobile, purpose) DO UPDATE SET code_hash = excluded.code_hash, sent_at = excluded.sent_at, "
            "tries = 0, used = 0",
            mobile, purpose, CodeHash(mobile, purpose, code), now);
        AddAttempt("sms-device", deviceId, now);
    });
    if (refusal != SysCode::None) return refusal;
    PruneAttempts(now);
    if (!mSms->Send(mobile, code)) {
        // Without the row, the failed sending no longer holds the number to the interval, and no
        // code is left that nobody received. The device's attempt still counts.
        mDb->Run("DELETE FROM sms_codes WHERE mobile = ? AND purpose = ?", mobile, purpose);
        return SysCode::SmsSendFailed;
    }
    return SysCode::None;
}

// Checks a code without using it up: the caller calls ConsumeSmsCode in the same transaction once
// its own work is done. A missing row counts as a wrong code.
SysCode ApiServer::CheckSmsCode(const std::string& mobile, int purpose, const std::string& code, int64_t now)
{
    Statement s =
        mDb->Prepare("SELECT code_hash, sent_at, tries, used FROM sms_codes WHERE mobile = ? AND purpose = ?");
    s.BindAll(mobile, purpose);
    if (!s.Step()) return SysCode::SmsCodeWrong;
    std::string hash = s.Text(0);
    int64_t sentAt = s.Int(1);
    int64_t tries = s.Int(2);
    bool used = s.Int(3) != 0;
    // A code is still good at exactly 300 seconds and expired at 301.
    if (used || tries >= kSmsMaxTries || now - sentAt > kSmsValidSeconds) return SysCode::SmsCodeExpired;
    if (!SecureEquals(hash, CodeHash(mobile, purpose, code))) {
        mDb->Run("UPDATE sms_codes SET tries = tries + 1 WHERE mobile = ? AND purpose = ?", mobile, purpose);
        // `tries` is the count from before the update: with 4 stored, this miss is the fifth, and
        // the answer is already that the code has expired.
        return tries + 1 >= kSmsMaxTries ? SysCode::SmsCodeExpired : SysCode::SmsCodeWrong;
    }
    return SysCode::None;
}

// Marks the row and does not delete it, so its sent_at still counts towards the interval between
// messages.
void ApiServer::ConsumeSmsCode(const std::string& mobile, int purpose)
{
    mDb->Run("UPDATE sms_codes SET used = 1 WHERE mobile = ? AND purpose = ?", mobile, purpose);
}

// Sends a registration code, so a number that already has an account is refused. SmsEditPw is the
// counterpart for a reset and demands an existing account.
Reply ApiServer::SmsSend(const ApiRequest& r)
{
    std::string mobile = r.Form.Text("Mobile").value_or("");
    if (!ValidMobile(mobile)) return Reply::Fail(SysCode::MobileInvalid);
    if (mDb->QueryInt("SELECT id FROM users WHERE mobile = ?", mobile)) return Reply::Fail(SysCode::MobileRegistered);
    if (SysCode code = IssueSmsCode(mobile, kPurposeRegister, r.DeviceId, r.Now); code != SysCode::None)
        return Reply::Fail(code);
    Json j = Reply::Success();
    j["SmsCode"] = 0; // the code travels by SMS only
    return Reply::Of(std::move(j));
}

Reply ApiServer::SmsEditPw(const ApiRequest& r)
{
    std::string mobile = r.Form.Text("Mobile").value_or("");
    if (!ValidMobile(mobile)) return Reply::Fail(SysCode::MobileInvalid);
    if (!mDb->QueryInt("SELECT id FROM users WHERE mobile = ?", mobile))
        return Reply::Fail(SysCode::MobileNotRegistered);
    // Stored under its own purpose, so it neither replaces nor stands in for a registration code
    // of the same number.
    if (SysCode code = IssueSmsCode(mobile, kPurposeReset, r.DeviceId, r.Now); code != SysCode::None)
        return Reply::Fail(code);
    Json j = Reply::Success();
    j["SmsCode"] = 0;
    return Reply::Of(std::move(j));
}

// Creates an account from a number whose SMS code matches. The field checks come first, so a bad
// nickname or password costs no try on the code.
Reply ApiServer::AccountReg(const ApiRequest& r)
{
    std::string mobile = r.Form.Text("Mobile").value_or("");
    std::string pwd = r.Form.Text("Pwd").value_or("");
    std::string nick = r.Form.Text("NickName").value_or("");
    std::string code = r.Form.Text("SmsCode").value_or("");
    int64_t channel = r.Form.Int("ChannelId").value_or(0);
    if (!ValidMobile(mobile)) return Reply::Fail(SysCode::MobileInvalid);
    if (!FieldChecks::ValidNickname(nick)) return Reply::Fail(SysCode::NicknameInvalid);
    if (!ValidPassword(pwd)) return Reply::Fail(SysCode::PasswordTooShort);
    std::string hash = mHasher.Hash(pwd); // slow: outside the database lock

    int64_t userId = 0;
    SysCode failure = SysCode::None;
    // One transaction from the code check to the new account: a code registers one account only.
    mDb->Transaction([&] {
        userId = 0;
        failure = SysCode::None;
        // Asked again, as the number may have been registered since the code was sent.
        if (mDb->QueryInt("SELECT id FROM users WHERE mobile = ?", mobile)) {
            failure = SysCode::MobileRegistered;
            return;
        }
        if (SysCode check = CheckSmsCode(mobile, kPurposeRegister, code, r.Now); check != SysCode::None) {
            // The body returns and does not throw, so the raised count is kept.
            failure = check; // a wrong try still counts
            return;
        }
        userId = mDb->QueryInt("INSERT INTO users(mobile, pwd_hash, nickname, channel_id, created_at) "
                               "VALUES (?, ?, ?, ?, ?) RETURNING id",
                               mobile, hash, nick, channel, r.Now)
                     .value_or(0);
        mDb->Run("INSERT INTO user_goods(user_id, cargo_id, bought_at) SELECT ?, id, ? FROM cargo "
                 "WHERE is_default = 1 ON CONFLICT DO NOTHING",
                 userId, r.Now);
        // Picks the default goods with the lowest id, type 2 as background and type 1 as pet, or 0
        // when there is none.
        mDb->Run(
            "UPDATE users SET bg_id = COALESCE((SELECT MIN(id) FROM cargo WHERE is_default = 1 AND goods_type = 2), "
            "0), "
            "pet_id = COALESCE((SELECT MIN(id) FROM cargo WHERE is_default = 1 AND goods_type = 1), 0) WHERE id = ?",
            userId);
        ConsumeSmsCode(mobile, kPurposeRegister);
        AddDevice(userId, r.DeviceId, r.Now);
    });
    if (failure != SysCode::None) return Reply::Fail(failure);
    ServerLog::Info("account " + std::to_string(userId) + " registered");
    Json j = AccountMembers(userId);
    j.erase("AppleId");
    return Reply::Of(std::move(j));
}

// Sets a new password against a reset code. The hash is computed before the transaction, because
// hashing is slow and would hold the database.
Reply ApiServer::AccountReset(const ApiRequest& r)
{
    std::string mobile = r.Form.Text("Mobile").value_or("");
    std::string code = r.Form.Text("SmsCode").value_or("");
    std::string pwd = r.Form.Text("Pwd").value_or("");
    if (!ValidMobile(mobile)) return Reply::Fail(SysCode::MobileInvalid);
    if (!ValidPassword(pwd)) return Reply::Fail(SysCode::PasswordTooShort);
    std::string hash = mHasher.Hash(pwd);

    SysCode failure = SysCode::None;
    mDb->Transaction([&] {
        failure = SysCode::None;
        auto userId = mDb->QueryInt("SELECT id FROM users WHERE mobile = ?", mobile);
        if (!userId) {
            failure = SysCode::MobileNotRegistered;
            return;
        }
        if (SysCode check = CheckSmsCode(mobile, kPurposeReset, code, r.Now); check != SysCode::None) {
            failure = check;
            return;
        }
        mDb->Run("UPDATE users SET pwd_hash = ? WHERE id = ?", hash, *userId);
        // Every device signs on again with the new password.
        mDb->Run("DELETE FROM user_devices WHERE user_id = ?", *userId);
        // The failed tries for the number go too, so the owner is not locked out by them after the
        // reset. Tries counted for the device stay.
        mDb->Run("DELETE FROM attempts WHERE kind = 'logon-mobile' AND key = ?", mobile);
        ConsumeSmsCode(mobile, kPurposeReset);
    });
    if (failure != SysCode::None) return Reply::Fail(failure);
    return Reply::Of(Reply::Success());
}

// Reads the number and picture path first, because they are gone once the row is deleted. An
// unknown id does nothing.
void ApiServer::DeleteAccount(int64_t userId)
{
    Statement s = mDb->Prepare("SELECT COALESCE(mobile, ''), img_head FROM users WHERE id = ?");
    s.Bind(1, userId);
    if (!s.Step()) return;
    std::string mobile = s.Text(0), head = s.Text(1);
    mDb->Transaction([&] {
        // Cascades remove devices, goods, records, homework results and personal messages.
        mDb->Run("DELETE FROM users WHERE id = ?", userId);
        if (!mobile.empty()) {
            mDb->Run("DELETE FROM sms_codes WHERE mobile = ?", mobile);
            // Matches on the key alone, so tries of every kind stored under this number go.
            mDb->Run("DELETE FROM attempts WHERE key = ?", mobile);
        }
    });
    // Only pictures stored by UserUpdateinfo carry this prefix; any other path is left alone. The
    // file goes after the transaction, so a failed delete does not leave an account pointing at a
    // missing picture.
    if (head.rfind("thumb/head-", 0) == 0) mAssets.Remove(head);
    ServerLog::Info("account " + std::to_string(userId) + " deleted");
}

Reply ApiServer::AccountDelete(const ApiRequest& r)
{
    // Read in a lambda so that the statement is finished before the slow password check. No value
    // means no such account, while an empty string means an account without a password.
    auto hash = [&]() -> std::optional<std::string> {
        Statement s = mDb->Prepare("SELECT COALESCE(pwd_hash, '') FROM users WHERE id = ?");
        s.Bind(1, r.UserId);
        if (!s.Step()) return std::nullopt;
        return s.Text(0);
    }();
    if (!hash) return Reply::Fail(SysCode::AccountMissing);
    // Accounts made by a platform sign-in have no password; the device check stands for it.
    if (!hash->empty()) {
        // Counted before the check, as on log-on.
        bool locked = false;
        int64_t deviceTry = 0;
        mDb->Transaction([&] {
            locked = CountAttempts("logon-device", r.DeviceId, r.Now - kLogonWindowSeconds) >= kLogonFailuresPerDevice;
            deviceTry = locked ? 0 : AddAttempt("logon-device", r.DeviceId, r.Now);
        });
        if (locked) return Reply::Fail(SysCode::LogonLocked);
        if (!mHasher.Verify(*hash, r.Form.Text("Pwd").value_or(""))) return Reply::Fail(SysCode::PasswordWrong);
        // A right password takes back its own try; a wrong one returned above and leaves it
        // counted.
        mDb->Run("DELETE FROM attempts WHERE id = ?", deviceTry);
    }
    DeleteAccount(r.UserId);
    return Reply::Of(Reply::Success());
}

// Ties a pad code to the account, replacing the one bound before.
Reply ApiServer::UserBind(const ApiRequest& r)
{
    std::string code = r.Form.Text("Code").value_or("");
    if (!ValidPadCode(code)) return Reply::Fail(SysCode::PadCodeInvalid);
    // Held over both the look-up and the update, so the database handle is not used for other work
    // between them.
    auto lock = mDb->Lock();
    // Only a pad the server knows binds: a mistyped code is not taken for one.
    if (!PadKnown(*mDb, code)) return Reply::Fail(SysCode::PadUnknown);
    mDb->Run("UPDATE users SET pad_code = ? WHERE id = ?", code, r.UserId);
    return Reply::Of(Reply::Success());
}

Reply ApiServer::UserGetinfo(const ApiRequest& r)
{
    auto openId = r.Form.Int("OpenId");
    if (!openId) return Reply::Refuse(SysCode::BadRequest);
    // Reverses AccountMembers: 100007 becomes account 7.
    int64_t userId = *openId - kOpenIdBase;
    auto lock = mDb->Lock();
    Statement s = mDb->Prepare("SELECT COALESCE(mobile, ''), nickname, img_head FROM users WHERE id = ?");
    s.Bind(1, userId);
    if (!s.Step()) return Reply::Fail(SysCode::AccountMissing);
    Json j = Reply::Success();
    j["OpenId"] = *openId;
    // The number is private: only a device signed on as that account sees it.
    j["Mobile"] = DeviceMayAct(userId, r.DeviceId) ? s.Text(0) : "";
    j["NickName"] = s.Text(1);
    j["ImgHead"] = AssetUrl(s.Text(2));
    return Reply::Of(std::move(j));
}

// Makes one kind of change per call: a picture comes before a nickname, and that before goods. A
// call with both a picture and a nickname changes only the picture. An empty ImgHead counts as not
// sent.
Reply ApiServer::UserUpdateinfo(const ApiRequest& r)
{
    auto head = r.Form.Text("ImgHead");
    auto nick = r.Form.Text("NickName");
    int64_t bgId = r.Form.Int("BgId").value_or(0);
    int64_t petId = r.Form.Int("PetId").value_or(0);

    if (head && !head->empty()) {
        std::string_view text = *head;
        // Accepts a data URL as well as bare Base64 by cutting after the first comma, a character
        // that Base64 does not use.
        if (auto comma = text.find(','); comma != std::string_view::npos) text = text.substr(comma + 1);
        auto bytes = Base64Decode(text);
        // The limit applies to the decoded bytes, not to the longer Base64 text.
        if (!bytes || bytes->size() > kMaxPictureBytes) return Reply::Fail(SysCode::PictureInvalid);
        // The file type comes from the bytes themselves, not from what a data URL claims.
        const auto extension = HeadPictureExtension(*bytes);
        if (!extension) return Reply::Fail(SysCode::PictureInvalid);
        // The file is stored before the row is changed, so the row does not point at a picture
        // that is not there yet.
        std::string relative = mAssets.Put("thumb", *bytes, *extension, std::to_string(r.UserId), "head-");
        std::string old;
        mDb->Transaction([&] {
            Statement s = mDb->Prepare("SELECT img_head FROM users WHERE id = ?");
            s.Bind(1, r.UserId);
            old = s.Step() ? s.Text(0) : "";
            // Ends the read before the same row is updated.
            s.Reset();
            mDb->Run("UPDATE users SET img_head = ? WHERE id = ?", relative, r.UserId);
        });
        // If the new picture was stored under the same path as the old, removing the old would
        // delete it.
        if (old != relative && old.rfind("thumb/head-", 0) == 0) mAssets.Remove(old);
        Json j = Reply::Success();
        j["ImgHead"] = AssetUrl(relative);
        return Reply::Of(std::move(j));
    }

    auto lock = mDb->Lock();
    if (nick) {
        if (!FieldChecks::ValidNickname(*nick)) return Reply::Fail(SysCode::NicknameInvalid);
        mDb->Run("UPDATE users SET nickname = ? WHERE id = ?", *nick, r.UserId);
    } else if (bgId > 0 || petId > 0) {
        // The type is checked as well as the ownership, so a pet cannot be set as a background.
        // Both ids pass this before either is written, and a refusal changes nothing.
        auto owned = [&](int64_t cargoId, int goodsType) -> SysCode {
            if (!mDb->QueryInt("SELECT id FROM cargo WHERE id = ? AND goods_type = ?", cargoId, goodsType))
                return SysCode::GoodsMissing;
            if (!mDb->QueryInt("SELECT 1 FROM user_goods WHERE user_id = ? AND cargo_id = ?", r.UserId, cargoId))
                return SysCode::GoodsNotOwned;
            return SysCode::None;
        };
        if (bgId > 0)
            if (SysCode c = owned(bgId, 2); c != SysCode::None) return Reply::Fail(c);
        if (petId > 0)
            if (SysCode c = owned(petId, 1); c != SysCode::None) return Reply::Fail(c);
        if (bgId > 0) mDb->Run("UPDATE users SET bg_id = ? WHERE id = ?", bgId, r.UserId);
        if (petId > 0) mDb->Run("UPDATE users SET pet_id = ? WHERE id = ?", petId, r.UserId);
    } else {
        return Reply::Fail(SysCode::ValueOutOfRange);
    }
    // Read back so that these changes answer with ImgHead too, as the picture branch does.
    Statement s = mDb->Prepare("SELECT img_head FROM users WHERE id = ?");
    s.Bind(1, r.UserId);
    Json j = Reply::Success();
    j["ImgHead"] = AssetUrl(s.Step() ? s.Text(0) : "");
    return Reply::Of(std::move(j));
}

// Lists all backgrounds and pets, owned or not; the EXISTS column tells which the caller has.
Reply ApiServer::UserPackage(const ApiRequest& r)
{
    auto lock = mDb->Lock();
    Statement s = mDb->Prepare("SELECT c.id, c.goods_type, c.name, c.description, c.thumb, c.img, "
                               "EXISTS(SELECT 1 FROM user_goods g WHERE g.user_id = ? AND g.cargo_id = c.id) "
                               "FROM cargo c WHERE c.goods_type IN (1, 2) ORDER BY c.sort, c.id");
    s.Bind(1, r.UserId);
    Json items = Json::array();
    while (s.Step()) {
        Json item = Json::object();
        item["GoodsId"] = s.Int(0);
        item["GoodsType"] = s.Int(1);
        item["GoodsName"] = s.Text(2);
        item["GoodsDesc"] = s.Text(3);
        // Goods without a thumbnail show their full picture.
        item["GoodsThumb"] = AssetUrl(s.Text(4).empty() ? s.Text(5) : s.Text(4));
        item["GoodsImg"] = AssetUrl(s.Text(5));
        item["GoodsOwned"] = s.Int(6) != 0;
        items.push_back(std::move(item));
    }
    return Reply::Of(PositionalList(items, "GoodsCount"));
}

} // namespace rp::server
