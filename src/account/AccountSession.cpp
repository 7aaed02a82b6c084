/*
 * Keeps the signed-in user's record and moves the program between signed-in and signed-out states.
 * Log-on and registration replies are written into the current user through one shared template,
 * and the accessors read that same record back. Logging out undoes this in a fixed order, from
 * stored credentials through forms and cache to the user record, before the procedure changes. The
 * tip, web page and quit helpers serve the screens around these moves.
 */
#include "account/AccountSession.h"

#include "engine/Log.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/replies/ReplyRecords.h"
#include "platform/Platform.h"
#include "session/AccountStore.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/forms/UILaunchForm.h"

namespace rp {

int32_t AccountSession::UserId()
{
    UserData* user = CurrentUser();
    return user ? user->AccountId : 0;
}

AccountEntity* AccountSession::Account()
{
    UserData* user = CurrentUser();
    // Points into the live session record, so writes through it change what other screens read.
    // Callers must handle null.
    return user ? &user->AccountEntity : nullptr;
}

namespace {

// Log-on and registration replies carry the account record alike.
template<class Reply>
void StoreAccount(const Reply& r)
{
    // Works for both reply types because they name these fields alike; renaming one in either
    // reply breaks the build here. With no current user the reply is dropped silently.
    UserData* user = CurrentUser();
    if (!user) return;
    user->AccountId = r.UserId;
    user->AccountEntity.Update(r.UserId, r.OpenId, r.Mobile, r.NickName, r.ImgHead, r.Score, r.IsBind, r.DeviceId,
                               r.ImgBg, r.ImgPet);
}

} // namespace

void AccountSession::ApplyLogOn(const RetAccountLogonProto& r)
{
    StoreAccount(r);
}

void AccountSession::ApplyRegistration(const RetAccoutRegProto& r)
{
    StoreAccount(r);
}

void AccountSession::TipThen(const std::string& text, BaseAction<> then)
{
    UIComponent* ui = GameEntry::UI;
    // Passing the step along with a tip that gets dropped would lose it, so it runs directly here.
    // The same happens without a UI component, when no text can be shown at all.
    if (!ui || ui->Manager().IsOpen(UIFormId::UITip) || ui->Manager().IsLoading(UIFormId::UITip)) {
        if (ui) ui->OpenTipForm(text);
        if (then) then();
        return;
    }
    ui->OpenTipForm(text, 1.f, std::move(then));
}

void AccountSession::EnterWorldMap()
{
    if (GameEntry::Procedure) GameEntry::Procedure->ChangeState(ProcedureState::WorldMap);
    if (GameEntry::UI) GameEntry::UI->OpenUIForm(UIFormId::UIMain);
}

void AccountSession::LogOut()
{
    // Read this before the cache is cleared below, or the kind of log-on is no longer known and
    // the wrong credentials could be forgotten.
    const bool apple = GameEntry::Data && GameEntry::Data->Cache() && GameEntry::Data->Cache()->AppleLogOn;
    // Stored credentials left behind would make the log-on form sign in again by itself when it
    // opens. A failed removal is logged and the log-out still goes through.
    if (!AccountStore::ForgetLogOn(apple)) GameEntry::LogError("登录信息未能删除");
    if (GameEntry::UI) GameEntry::UI->CloseAllForm();
    if (GameEntry::Data && GameEntry::Data->Cache()) GameEntry::Data->Cache()->Clear();
    // Nobody is signed in any more: the next screens must not show or send this account.
    if (UserData* user = CurrentUser()) user->Clear();
    if (GameEntry::Procedure) GameEntry::Procedure->ChangeState(ProcedureState::LogOn);
}

void AccountSession::OpenWebPage(const char* path)
{
    if (!GameEntry::Http) return;
    // The two parts are joined without a separator, so the path must begin with a slash, as in
    // "/api_v2/app/agreement".
    const std::string url = GameEntry::Http->RealWebAccount() + path;
    ISystem* system = Platform::Get().System.get();
    // Both a missing system service and a refused open fall through to the tip that shows the
    // address.
    if (system && system->OpenUrl(url)) return;
    if (!system) Log::Warning("no system services: " + url + " not opened");
    // The page is still there: say where, so the pupil can open it by hand.
    if (GameEntry::UI) GameEntry::UI->OpenTipForm("无法打开浏览器，请在浏览器中打开 " + url, 3.f);
}

void AccountSession::QuitApp()
{
    // Quitting goes through a hook that may be unset; then an error is logged and the program
    // keeps running.
    if (UILaunchForm::QuitApplication)
        UILaunchForm::QuitApplication();
    else
        GameEntry::LogError("QuitApplication 不存在");
}

} // namespace rp
