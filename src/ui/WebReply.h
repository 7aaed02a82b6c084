#pragma once
// A screen's web request whose reply reaches a member of the screen: the envelope is checked as
// every reply is (a failure shows its tip), a reply that cannot be read is logged, and a reply
// that arrives after the screen was destroyed is dropped.

#include "engine/Ref.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/WebProto.h"
#include "network/replies/RetValue.h"

#include <exception>
#include <string>

namespace rp {

template <class Reply, class Owner>
void SendForReply(const WebProto& proto, Owner* owner, void (Owner::*handler)(const Reply&))
{
    if (!GameEntry::Http) {
        GameEntry::LogError("no web API to send to");
        return;
    }
    Ref<Owner> self(owner);
    GameEntry::Http->SendProto(proto, [self, handler](HttpCallBackArgs& args) {
        if (!self)
            return;
        try {
            RetValue::Pass(args, [&](const std::optional<std::string>& value) {
                Reply::GetEntity(value, [&](const Reply& reply) {
                    if (Owner* o = self.Get())
                        (o->*handler)(reply);
                });
            });
        } catch (const std::exception& e) {
            GameEntry::LogError(std::string("reply not readable: ") + e.what());
        }
    });
}

} // namespace rp
