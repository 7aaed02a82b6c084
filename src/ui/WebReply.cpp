#include "ui/WebReply.h"

#include "session/SysData.h"
#include "ui/UIComponent.h"

namespace rp {

void ShowUnreadableReply(const char* reply, const std::exception& e)
{
    GameEntry::LogError(std::string(reply) + " 无法读取: " + e.what());
    if (GameEntry::UI) GameEntry::UI->OpenTipForm(SysData::kUnknownCodeText, GameEntry::UI->WebTipSeconds);
}

} // namespace rp
