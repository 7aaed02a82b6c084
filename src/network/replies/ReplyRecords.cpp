/*
 * Holds the readers of two replies that the shared member-list readers do not handle. Each fills a
 * local record and calls onComplete last, so an error on the way delivers no partly filled record.
 */
#include "network/replies/ReplyRecords.h"

namespace rp {

void RetMidiSettingGetProto::GetEntity(const std::optional<std::string>& value,
                                       const std::function<void(const RetMidiSettingGetProto&)>& onComplete)
{
    RetMidiSettingGetProto r;
    const auto j = reply::Parse(value);
    // Text that is not an object also leaves the default, but a delayValue that is present and not
    // numeric throws.
    if (j.is_object() && j.contains("delayValue")) r.DelayValue = reply::Int(j, "delayValue");
    onComplete(r);
}

void RetGameProgressProto::GetEntity(const std::optional<std::string>& value,
                                     const std::function<void(const RetGameProgressProto&)>& onComplete)
{
    RetGameProgressProto r;
    const auto j = reply::Parse(value);
    if (j.is_null()) {
        onComplete(r);
        return;
    }
    // Stricter than reply::Number: a digit string such as "12" is refused, and fractions are kept.
    auto number = [](const reply::Json& o, const char* name) {
        const auto& m = reply::Member(o, name);
        if (!m.is_number()) throw ReplyError(std::string("\"") + name + "\" is not a number");
        return m.get<double>();
    };
    // The spelled-out return type keeps this a reference into the document; a deduced one would
    // copy the list.
    auto array = [](const reply::Json& o, const char* name) -> const reply::Json& {
        const auto& m = reply::Member(o, name);
        if (!m.is_array()) throw ReplyError(std::string("\"") + name + "\" is not a list");
        return m;
    };
    for (const auto& d : array(j, "days"))
        r.Days.push_back({reply::String(d, "day").value_or(""), static_cast<float>(number(d, "minutes"))});
    for (const auto& s : array(j, "sessions")) {
        Session one;
        one.At = static_cast<int64_t>(number(s, "at"));
        // A null kind counts as "song", but a missing one throws.
        one.Song = reply::String(s, "kind").value_or("song") == "song";
        one.Accuracy = static_cast<float>(number(s, "accuracy"));
        // Absent leaves TimingMean unset, distinct from a mean of 0; a null value throws.
        if (s.contains("timingMean")) one.TimingMean = static_cast<float>(number(s, "timingMean"));
        r.Sessions.push_back(one);
    }
    r.Streak = static_cast<int32_t>(number(j, "streak"));
    onComplete(r);
}

} // namespace rp
