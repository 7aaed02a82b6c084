#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/EventUserData.h"
#include "ui/UIFormBase.h"

#include <functional>

namespace rp {

// The first screen: follows the preload progress and tells the user when initialisation failed.
class UILaunchForm : public UIFormBase {
public:
    RP_REFS((Text, TxtTip), (Image, sbLoading),    // the progress bar: its fill is the bar's size
            (Button, BtnExit), (Button, BtnRetry)) // beside the exit button after a failure: asks the web API again

    // Ends the app; the app puts its own quit here.
    static inline std::function<void()> QuitApplication;

    float BarSize() const { return sbLoading ? sbLoading->GetFillAmount() : 0.f; }

    void OnInit(BaseParams* userData) override;
    void OnBtnClick(Node* go) override;
    void OnBeforeDestroy() override;

private:
    void ShowButtons(bool shown);
    void OnLaunchError(const EventUserData& data);
    void OnPreloadBegin(const EventUserData& data);
    void OnPreloadUpdate(const EventUserData& data);
    void OnPreloadComplete(const EventUserData& data);

    bool mListening = false;
};

} // namespace rp
