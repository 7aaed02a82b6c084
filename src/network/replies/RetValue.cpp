/*
 * Unwraps the JSON envelope around a web reply, with Pass checking first the transport and then
 * the envelope, so that onComplete runs only when neither reports an error.
 */
#include "network/replies/RetValue.h"

#include "framework/GameEntry.h"
#include "network/WebFailureText.h"
#include "network/replies/ReplyReader.h"

#include <algorithm>

namespace rp {

namespace {

// Takes a JSON boolean or its text in any letter case, so "True" reads as true; anything else,
// numbers and null included, throws ReplyError.
bool ReadBool(const reply::Json& m)
{
    if (m.is_boolean()) return m.get<bool>();
    if (m.is_string()) {
        std::string s = m.get<std::string>();
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (s == "true") return true;
        if (s == "false") return false;
    }
    throw ReplyError("\"HasError\" is not true or false");
}

} // namespace

RetValue RetValue::GetEntity(const std::optional<std::string>& value)
{
    RetValue r;
    const auto j = reply::Parse(value);
    // A null document yields the defaults, so Pass still calls onComplete, with no text.
    if (j.is_null()) return r;
    r.HasError = ReadBool(reply::Member(j, "HasError"));
    if (r.HasError) {
        r.ErrorCode = reply::Int(j, "ErrorCode");
        return r;
    }
    r.Value = reply::String(j, "Value");
    return r;
}

void RetValue::Pass(const HttpCallBackArgs& args,
                    const std::function<void(const std::optional<std::string>&)>& onComplete)
{
    if (args.HasError) {
        GameEntry::LogError(args.Value);
        if (OpenTipForm) OpenTipForm(TransportFailureText(args.Failure));
        return;
    }
    // A ReplyError thrown here leaves Pass before any tip is shown or onComplete runs.
    const RetValue envelope = GetEntity(args.Value);
    if (envelope.HasError) {
        GameEntry::LogError(std::to_string(envelope.ErrorCode));
        if (OpenTipFormBySysCode) OpenTipFormBySysCode(envelope.ErrorCode);
        return;
    }
    onComplete(envelope.Value);
}

} // namespace rp
