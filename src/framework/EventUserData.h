#pragma once
// Payload of a CommonEvent: nothing, a text, a pooled BaseParams record or a reference-counted
// value holder. The record stays owned by the sender's pool lease; listeners read it during the
// dispatch only. A holder's references are the event's own rules (a receiver may release one).

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace rp {

class BaseParams;
class VariableBase;

class EventUserData {
public:
    using Value = std::variant<std::monostate, std::string, BaseParams*, VariableBase*>;

    EventUserData() = default;
    EventUserData(std::nullptr_t) {}
    EventUserData(BaseParams* params)
    {
        if (params) mValue = params;
    }
    EventUserData(VariableBase* holder)
    {
        if (holder) mValue = holder;
    }
    EventUserData(std::string text) : mValue(std::move(text)) {}
    EventUserData(std::string_view text) : mValue(std::string(text)) {}
    EventUserData(const char* text)
    {
        if (text) mValue = std::string(text);
    }

    bool IsNull() const { return std::holds_alternative<std::monostate>(mValue); }
    // The record, or null when the payload is not one.
    BaseParams* Params() const
    {
        auto p = std::get_if<BaseParams*>(&mValue);
        return p ? *p : nullptr;
    }
    // The value holder, or null when the payload is not one.
    VariableBase* Holder() const
    {
        auto h = std::get_if<VariableBase*>(&mValue);
        return h ? *h : nullptr;
    }
    // The text, or null when the payload is not one.
    const std::string* Text() const { return std::get_if<std::string>(&mValue); }
    const Value& Get() const { return mValue; }

private:
    Value mValue;
};

} // namespace rp
