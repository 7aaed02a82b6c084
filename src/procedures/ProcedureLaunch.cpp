/*
 * Sends the init request, sorts its outcome and either applies the reply and moves to Preload or
 * reports a LaunchFailure. Transport errors are classified from their text, server refusals from
 * the reply's envelope, and unreadable replies from the exception they raise. mWaiting is the
 * shared state: it is set while a request is out, blocks a second request, and makes a reply that
 * comes after leaving go unused.
 */
#include "procedures/ProcedureLaunch.h"

#include "framework/BaseParams.h"
#include "framework/PoolLease.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/SysEventId.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "session/DataComponent.h"
#include "session/ProcedureState.h"

#include <cstdlib>
#include <exception>
#include <string>

namespace rp {

namespace {

CommonEvent* LaunchEvents()
{
    return GameEntry::Event ? GameEntry::Event->CommonEvent : nullptr;
}

// The HTTP status a transport error's text names ("HTTP/1.1 404", libcurl's "... returned
// error: 404"), or 0.
int StatusIn(const std::string& text)
{
    for (const char* mark : {"HTTP/1.1 ", "returned error: "}) {
        const size_t at = text.find(mark);
        if (at == std::string::npos) continue;
        const size_t from = at + std::char_traits<char>::length(mark);
        if (text.size() >= from + 3) {
            // Takes the three characters after the mark: "returned error: 404" gives 404. Text
            // that is no number gives 0, fails the range test below, and the search goes on with
            // the next mark.
            const int status = std::atoi(text.substr(from, 3).c_str());
            if (status >= 100 && status < 600) return status;
        }
    }
    return 0;
}

// A transport error's text is the client's: an HTTP status, a size cap or the library's own words.
LaunchFailure TransportCause(const std::string& text)
{
    const int status = StatusIn(text);
    // These two statuses are taken to mean that the server does not know the request; another
    // status, such as 500, counts as a refusal.
    if (status == 404 || status == 501) return LaunchFailure::ServerTooOld;
    if (status != 0) return LaunchFailure::Refused;
    // rfind with position 0 tests for a prefix, so the words further along in a message do not
    // match.
    if (text.rfind("reply larger than", 0) == 0) return LaunchFailure::BadReply;
    return LaunchFailure::Unreachable;
}

} // namespace

void ProcedureLaunch::OnEnter()
{
    ProcedureBase::OnEnter();
    // Listening starts before Send, because Send can fail at once and a retry may follow that
    // failure directly.
    if (CommonEvent* events = LaunchEvents())
        events->AddEventListener(SysEventId::LaunchRetry, this, &ProcedureLaunch::OnRetry);
    Send();
}

void ProcedureLaunch::OnLeave()
{
    ProcedureBase::OnLeave();
    // A reply still on its way is then dropped by the check in OnWebAccountInit and cannot change
    // the state a second time.
    mWaiting = false;
    if (CommonEvent* events = LaunchEvents())
        events->RemoveEventListener(SysEventId::LaunchRetry, CommonEvent::HandlerType(this, &ProcedureLaunch::OnRetry));
}

void ProcedureLaunch::Send()
{
    if (!GameEntry::Http || !GameEntry::Data) {
        Fail(LaunchFailure::Unreachable, "no HTTP or data component");
        return;
    }
    mWaiting = true;
    InitProto proto;
    proto.ChannelId = GameEntry::Data->ChannelId;
    proto.InnerVersion = GameEntry::Data->InnerVersion;
    GameEntry::Http->SendProto(proto, [this](HttpCallBackArgs& args) { OnWebAccountInit(args); });
}

void ProcedureLaunch::OnRetry(const EventUserData&)
{
    // One request at a time: repeated retries while a reply is pending are ignored.
    if (mWaiting) return;
    GameEntry::Log(LogCategory::PROCEDURE, "ProcedureLaunch: retry");
    Send();
}

void ProcedureLaunch::Fail(LaunchFailure cause, const std::string& detail)
{
    // Cleared before the dispatch, so that a listener answering with LaunchRetry straight away
    // gets past the check in OnRetry.
    mWaiting = false;
    GameEntry::LogError(std::string("ProcedureLaunch: ") + LaunchFailureName(cause) + ": " + detail);
    CommonEvent* events = LaunchEvents();
    if (!events) return;
    // The lease ends with this function, so the record is lent to listeners for the length of the
    // dispatch.
    auto params = PoolLease<BaseParams>::Take();
    params->SetInt(static_cast<int32_t>(cause));
    params->SetString(detail);
    events->Dispatch(SysEventId::LaunchError, EventUserData(params.Get()));
}

void ProcedureLaunch::OnWebAccountInit(HttpCallBackArgs& args)
{
    if (!mWaiting) return;
    if (args.HasError) {
        Fail(TransportCause(args.Value), args.Value);
        return;
    }
    try {
        const RetValue envelope = RetValue::GetEntity(args.Value);
        // The transfer itself worked here; the server's own error flag decides, and its code goes
        // into the detail text.
        if (envelope.HasError) {
            Fail(LaunchFailure::Refused,
                 "the reply's envelope has an error (code " + std::to_string(envelope.ErrorCode) + ")");
            return;
        }
        RetInitProto::GetEntity(envelope.Value, [this](const RetInitProto& reply) { Apply(reply); });
    } catch (const std::exception& e) {
        Fail(LaunchFailure::BadReply, e.what());
    }
}

void ProcedureLaunch::Apply(const RetInitProto& reply)
{
    SysData* sys = GameEntry::Data ? GameEntry::Data->Sys() : nullptr;
    // Thrown before anything is changed; the catch in OnWebAccountInit turns it into a reported
    // failure, which also ends the waiting.
    if (!sys) throw std::runtime_error("no session data to apply the launch reply to");
    mWaiting = false;
    ChannelConfigEntity& config = sys->CurrChannelConfig();
    config.ServerTime = reply.ServerTime;
    sys->ServerTime = reply.ServerTime;
    config.SourceUrl = reply.SourceUrl;
    config.StoreAddress = reply.StoreAddress;
    config.TDAppId = reply.TDAppId;
    config.IsOpenTD = reply.IsOpenTD;
    config.InnerVersion = reply.InnerVersion;
    config.ChannelId = GameEntry::Data->ChannelId;
    GameEntry::Log(LogCategory::RESOURCE, "RealSourceUrl=>" + config.SourceUrl.value_or(""));
    // Comes last, since it leaves this procedure and the session must already hold the reply's
    // values.
    CurrFsm->ChangeState(static_cast<uint8_t>(ProcedureState::Preload));
}

} // namespace rp
