/*
 * Holds the user-facing strings of the account code as compile-time constants, so callers name a
 * text instead of repeating the literal. They are static, so no instance is needed.
 */
#pragma once

namespace rp {

// The tips and labels of the log-on, registration and reset forms.
struct AccountTexts {
    static constexpr const char* AgreeFirst = "请先同意《用户协议》和《隐私政策》";
    static constexpr const char* MobileTip = "手机号格式不正确";
    static constexpr const char* PwdTip = "请输入密码";
    static constexpr const char* NickTip = "请输入用户名";
    static constexpr const char* CodeTip = "请输入验证码";
    static constexpr const char* PwdShort = "请输入6位以上密码";
    static constexpr const char* VerifyTip = "请再次输入密码";
    static constexpr const char* PwdDiffer = "两次输入的密码不一致";
    static constexpr const char* LogOnSuccess = "登录成功";
    static constexpr const char* RegSuccess = "注册成功";
    static constexpr const char* ResetSuccess = "修改成功";
    // SmsCountdown puts this label back when the count ends or is stopped, so it should match the
    // button's initial label.
    static constexpr const char* SendCode = "发送验证码";
    static constexpr const char* LogOutAsk = "确定要退出当前登录的账号吗？";
    static constexpr const char* Copied = "复制到剪切板";
    static constexpr const char* HomeSaved = "更换成功";
};

} // namespace rp
