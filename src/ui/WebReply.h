#pragma once
// A screen's web request whose reply reaches a member of the screen: the envelope is checked as
// every reply is (a failure shows its tip), a reply that cannot be read is logged, and a reply
// that arrives after the screen was destroyed is dropped.

#include "engine/Ref.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/WebProto.h"
#include "network/HttpCallBackArgs.h"
#include "network/replies/RetValue.h"

#include <exception>
#include <functional>
#include <string>

namespace rp {

template<class Reply, class Owner>
void SendForReply(const WebProto& proto, Owner* owner, void (Owner::*handler)(const Reply&))
{
    if (!GameEntry::Http) {
        GameEntry::LogError("no web API to send to");
        return;
    }
    Ref<Owner> self(owner);
    GameEntry::Http->SendProto(proto, [self, handler](HttpCallBackArgs& args) {
        if (!self) return;
        try {
            RetValue::Pass(args, [&](const std::optional<std::string>& value) {
                Reply::GetEntity(value, [&](const Reply& reply) {
                    if (Owner* o = self.Get()) (o->*handler)(reply);
                });
            });
        } catch (const std::exception& e) {
            GameEntry::LogError(std::string("reply not readable: ") + e.what());
        }
    });
}

// The same first steps for a handler that is not a screen's member (its work outlives the
// screen, as a log-on's does): a reply that cannot be read is logged and shown as the
// unknown-code tip, and the handler is not called, so nothing of it is kept.
void ShowUnreadableReply(const char* reply, const std::exception& e);

template<class R>
void OnWebReply(const HttpCallBackArgs& args, const char* replyName, std::function<void(const R&)> onReply)
{
    bool read = false;
    try {
        RetValue::Pass(args, [&](const std::optional<std::string>& value) {
            R::GetEntity(value, [&](const R& reply) {
                read = true;
                onReply(reply);
            });
        });
    } catch (const std::exception& e) {
        // A handler's own failure after the record was read is logged, not shown as the reply's.
        if (read)
            GameEntry::LogError(std::string(replyName) + ": " + e.what());
        else
            ShowUnreadableReply(replyName, e);
    }
}

} // namespace rp
