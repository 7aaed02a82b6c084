#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/UIFormBase.h"

namespace rp {

class ComponentRegistry;

// The first screen after loading: the automatic log-on with stored credentials, else the ways
// in (mobile log-on, registration) behind the agreement toggle, and the agreement panel until
// the user accepts it once.
class UILogOnForm : public UIFormBase {
public:
    RP_REFS((Toggle, TgAgree), (Node, GoDeal), (Text, TxtDeal), (Button, BtnApple), (Button, BtnSure),
            (Button, BtnLogOn))

    static void Register(ComponentRegistry& registry);

    void OnInit(BaseParams* userData) override;
    void OnOpen(BaseParams* userData) override;
    void OnBtnClick(Node* go) override;

    // The toggle is on; otherwise the agreement tip shows.
    bool AgreementCheck();

private:
    void ShowDeal(bool shown);
    void Focus(Button* button);
};

} // namespace rp
