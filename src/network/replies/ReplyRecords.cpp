#include "network/replies/ReplyRecords.h"

namespace rp {

void RetMidiSettingGetProto::GetEntity(const std::optional<std::string>& value,
                                       const std::function<void(const RetMidiSettingGetProto&)>& onComplete)
{
    RetMidiSettingGetProto r;
    const auto j = reply::Parse(value);
    if (j.is_object() && j.contains("delayValue")) r.DelayValue = reply::Int(j, "delayValue");
    onComplete(r);
}

} // namespace rp
