/*
 * Turns a failed HTTP call into a ReplyFailure and shows failures as tips. A refusal is shown
 * through its system code, because its Text is empty; the other causes carry their own text.
 */
#include "ui/WebReply.h"

#include "session/SysData.h"
#include "ui/UIComponent.h"

namespace rp {

ReplyFailure TransportFailure(const HttpCallBackArgs& args)
{
    using Cause = ReplyFailure::Cause;
    Cause why = Cause::Transport;
    switch (args.Failure) {
        case HttpFailure::TimedOut:
            why = Cause::TimedOut;
            break;
        case HttpFailure::TooLarge:
            why = Cause::TooLarge;
            break;
        case HttpFailure::Status:
            why = Cause::Server;
            break;
        // Other failures keep Transport, set before the switch.
        default:
            break;
    }
    return ReplyFailure{why, 0, TransportFailureText(args.Failure)};
}

void ShowReplyFailure(Services& services, const ReplyFailure& failure)
{
    UIComponent* ui = services.UI;
    // Without a UI component the failure is dropped silently.
    if (!ui) return;
    if (failure.Why == ReplyFailure::Cause::Refused)
        ui->OpenTipFormBySysCode(failure.SysCode, ui->WebTipSeconds);
    else
        ui->OpenTipForm(failure.Text, ui->WebTipSeconds);
}

} // namespace rp
