#pragma once
// The one way a screen calls the web API: SendForReply sends the request, checks the envelope,
// reads the reply record and hands it to the owner's handler; a reply that arrives after the owner
// is gone is dropped. Every failure (transport, the server's refusal, an unreadable reply) becomes
// one ReplyFailure whose text the pupil can read; the technical cause goes to the log only.

#include "engine/Ref.h"
#include "framework/GameEntry.h"
#include "framework/Services.h"
#include "network/HttpCallBackArgs.h"
#include "network/HttpComponent.h"
#include "network/WebFailureText.h"
#include "network/WebProto.h"
#include "network/replies/ReplyReader.h"
#include "network/replies/RetValue.h"

#include <tl/expected.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace rp {

struct ReplyFailure {
    enum class Cause {
        Transport,  // refused, unreachable, dropped, bad certificate
        TimedOut,   // no reply in time
        TooLarge,   // the reply passed the size limit
        Server,     // an HTTP error status
        Refused,    // the envelope carried the server's system code
        Unreadable, // the reply could not be read as its record
    };
    Cause Why = Cause::Transport;
    // The server's system code when Refused; its text comes from the code table when shown.
    int32_t SysCode = 0;
    // What the pupil reads (empty when Refused: the code's text is shown instead).
    std::string Text;
};

// The failure of a transport error as the pupil reads it.
ReplyFailure TransportFailure(const HttpCallBackArgs& args);

// Reads one reply into its record or a failure, logging the technical cause of a failure under
// `name`. Never throws.
template<class Reply>
tl::expected<Reply, ReplyFailure> ReadReply(const HttpCallBackArgs& args, std::string_view name)
{
    if (args.HasError) {
        GameEntry::LogError(std::string(name) + ": " + args.Value);
        return tl::unexpected(TransportFailure(args));
    }
    RetValue envelope;
    try {
        envelope = RetValue::GetEntity(args.Value);
    } catch (const std::exception& e) {
        GameEntry::LogError(std::string(name) + " 无法读取: " + e.what());
        return tl::unexpected(ReplyFailure{ReplyFailure::Cause::Unreadable, 0, kReplyUnreadableText});
    }
    if (envelope.HasError) {
        GameEntry::LogError(std::string(name) + ": 系统码 " + std::to_string(envelope.ErrorCode));
        return tl::unexpected(ReplyFailure{ReplyFailure::Cause::Refused, envelope.ErrorCode, {}});
    }
    auto read = reply::TryRead<Reply>(envelope.Value);
    if (!read) {
        GameEntry::LogError(std::string(name) + " 无法读取: " + read.error());
        return tl::unexpected(ReplyFailure{ReplyFailure::Cause::Unreadable, 0, kReplyUnreadableText});
    }
    return std::move(*read);
}

// Shows the failure as a tip: the code's text for a refusal, the failure's own text otherwise.
void ShowReplyFailure(Services& services, const ReplyFailure& failure);

// Sends `proto` through the owner's services; `onReply` gets the owner and the record, `onFailure`
// the owner and the failure. Either may be a member function of the owner or a callable taking
// (Owner&, const Reply&) / (Owner&, const ReplyFailure&). Nothing is called once the owner is gone.
template<class Reply, class Owner, class OnReply, class OnFailure>
void SendForReply(const WebProto& proto, Owner* owner, OnReply onReply, OnFailure onFailure)
{
    Services& services = owner->Svc();
    if (!services.Http) {
        GameEntry::LogError("HttpComponent 不存在");
        return;
    }
    Ref<Owner> self(owner);
    const std::string name = proto.ApiName();
    services.Http->SendProto(
        proto, [self, name, onReply = std::move(onReply), onFailure = std::move(onFailure)](HttpCallBackArgs& args) {
            Owner* o = self.Get();
            if (!o) return;
            auto read = ReadReply<Reply>(args, name);
            if (read)
                std::invoke(onReply, *o, *read);
            else
                std::invoke(onFailure, *o, read.error());
        });
}

// The same with the usual failure step: the failure's tip.
template<class Reply, class Owner, class OnReply>
void SendForReply(const WebProto& proto, Owner* owner, OnReply onReply)
{
    SendForReply<Reply>(proto, owner, std::move(onReply),
                        [](Owner& o, const ReplyFailure& failure) { ShowReplyFailure(o.Svc(), failure); });
}

} // namespace rp
