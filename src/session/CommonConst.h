/*
 * Holds two kinds of constants: keys under which account values are stored, and Chinese texts for
 * display. Changing a key's text would leave values saved under the old one unfound.
 */
#pragma once

namespace rp {

// Preference keys of the account and the shared texts of the account dialogs.
struct CommonConst {
    static constexpr const char* AppleId = "AppleId";
    static constexpr const char* Mobile = "Mobile";
    // AccountStore compares keys with this one to choose the credential store.
    static constexpr const char* Pwd = "Pwd";
    static constexpr const char* MobileTip = "手机号格式不正确";
    static constexpr const char* PwdTip = "请输入密码";
    static constexpr const char* BingTip = "请输入设备编码";
    static constexpr const char* NickTip = "请输入昵称";
    static constexpr const char* LogOutTip = "*请谨慎操作，账号注销之后，您的记录将全部销毁";
    static constexpr const char* BingSuccess = "绑定成功";
    static constexpr const char* ChangeNickSuccess = "修改成功";
    static constexpr const char* Dialog = "提示";
    static constexpr const char* Bind = "绑定";
    static constexpr const char* LogOut = "注销";
    static constexpr const char* ChangeNick = "修改昵称";
    // AccountStore tests only that this key exists, not its value.
    static constexpr const char* ShowDealForm = "ShowDealForm";
};

} // namespace rp
