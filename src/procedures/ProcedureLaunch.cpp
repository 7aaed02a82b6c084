#include "procedures/ProcedureLaunch.h"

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

#include <exception>

namespace rp {

namespace {

void LaunchError()
{
    if (GameEntry::Event && GameEntry::Event->CommonEvent)
        GameEntry::Event->CommonEvent->Dispatch(SysEventId::LaunchError);
}

} // namespace

void ProcedureLaunch::OnEnter()
{
    ProcedureBase::OnEnter();
    if (!GameEntry::Http || !GameEntry::Data) {
        GameEntry::LogError("ProcedureLaunch: no HTTP or data component");
        LaunchError();
        return;
    }
    InitProto proto;
    proto.ChannelId = GameEntry::Data->ChannelId;
    proto.InnerVersion = GameEntry::Data->InnerVersion;
    GameEntry::Http->SendProto(proto, [this](HttpCallBackArgs& args) { OnWebAccountInit(args); });
}

void ProcedureLaunch::OnWebAccountInit(HttpCallBackArgs& args)
{
    if (args.HasError) {
        LaunchError();
        return;
    }
    try {
        const RetValue envelope = RetValue::GetEntity(args.Value);
        if (envelope.HasError) {
            LaunchError();
            return;
        }
        RetInitProto::GetEntity(envelope.Value, [this](const RetInitProto& reply) { Apply(reply); });
    } catch (const std::exception& e) {
        GameEntry::LogError(std::string("ProcedureLaunch.OnWebAccountInit: ") + e.what());
        LaunchError();
    }
}

void ProcedureLaunch::Apply(const RetInitProto& reply)
{
    SysData* sys = GameEntry::Data ? GameEntry::Data->Sys() : nullptr;
    if (!sys) throw std::runtime_error("no session data to apply the launch reply to");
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
    CurrFsm->ChangeState(static_cast<uint8_t>(ProcedureState::Preload));
}

} // namespace rp
