/*
 * Keeps the hub's whole state in one static object and drives it from the engine hooks of the
 * entry object. Binders are held sorted by property; the first-frame step runs them to resolve the
 * registered components into the current services context. From then on Update and FixedUpdate
 * each pass over their own list. Destroying the live entry shuts the registered components down,
 * and ForgetComponent takes a dying component out of the lists and properties.
 */
#include "framework/GameEntry.h"

#include "engine/Log.h"
#include "framework/IFixedUpdateComponent.h"
#include "framework/IUpdateComponent.h"
#include "framework/ZeltoBaseComponent.h"
#include "platform/Platform.h"

#include <algorithm>
#include <iterator>

namespace rp {

namespace {

// Current points into this same object by default, so a copy would still aim at the original's
// Own. Use the single instance through Hub().
struct HubState {
    std::vector<Ref<ZeltoBaseComponent>> BaseComponents;
    PassList<IUpdateComponent*> UpdateList;
    PassList<IFixedUpdateComponent*> FixedUpdateList;
    Ref<GameEntry> Entry;
    bool FirstFrameDone = false;
    Services Own;
    Services* Current = &Own;
};

HubState& Hub()
{
    // Built on the first call, so code that registers during static initialisation already finds
    // it ready.
    static HubState state;
    return state;
}

const char* kProcedureFormat = "<color=#ffffff>{0}</color>";
const char* kResourceFormat = "<color=#ace44a>{0}</color>";

} // namespace

Services& detail::HubContext()
{
    return *Hub().Current;
}

void GameEntry::UseContext(Services* context)
{
    // Only the pointer changes. The binders do not run again here, so a newly installed context
    // keeps what it holds until InitBaseComponent or an assignment fills it.
    Hub().Current = context ? context : &Hub().Own;
}

std::vector<GameEntry::Binder>& GameEntry::Binders()
{
    static std::vector<Binder> binders;
    return binders;
}

// Identifies a property by the address of its static object; a property missing from the table is
// logged and gets no binder.
void GameEntry::AddBinder(const void* slot, Binder binder)
{
    // The sixteen properties in the order InitBaseComponent fills them.
    const void* const order[] = {&Audio, &Bluetooth,    &UsbComponent, &Cache,     &Data,     &DataTable, &Event, &Fsm,
                                 &Http,  &Localization, &Pool,         &Procedure, &Resource, &Socket,    &Time,  &UI};
    auto at = std::find(std::begin(order), std::end(order), slot);
    if (at == std::end(order)) {
        rp::Log::Error("GameEntry.BindProperty: not one of the hub's properties");
        return;
    }
    binder.Order = static_cast<int>(at - std::begin(order));
    auto& binders = Binders();
    auto same = std::find_if(binders.begin(), binders.end(), [&](const Binder& b) { return b.Order == binder.Order; });
    if (same != binders.end()) {
        *same = std::move(binder);
        return;
    }
    // Inserting before the first larger Order keeps the list sorted. With Audio (0) and Event (6)
    // bound, Cache (3) lands between them.
    auto pos = std::find_if(binders.begin(), binders.end(), [&](const Binder& b) { return b.Order > binder.Order; });
    binders.insert(pos, std::move(binder));
}

void GameEntry::RegisterBaseComponent(ZeltoBaseComponent* component)
{
    if (!component) return;
    // Dereferencing makes typeid report the concrete type, so a derived component does not clash
    // with its base. The object must be fully constructed by now, or a base type would be
    // recorded.
    std::type_index type(typeid(*component));
    for (const auto& ref : Hub().BaseComponents) {
        ZeltoBaseComponent* c = ref.Get();
        // An emptied reference yields null and blocks nothing, so a successor of the same type can
        // register.
        if (c == component || (c && std::type_index(typeid(*c)) == type)) return;
    }
    Hub().BaseComponents.emplace_back(component);
}

ZeltoBaseComponent* GameEntry::GetBaseComponent(std::type_index type)
{
    for (const auto& ref : Hub().BaseComponents) {
        ZeltoBaseComponent* c = ref.Get();
        if (c && std::type_index(typeid(*c)) == type) return c;
    }
    return nullptr;
}

std::vector<ZeltoBaseComponent*> GameEntry::BaseComponents()
{
    std::vector<ZeltoBaseComponent*> out;
    for (const auto& ref : Hub().BaseComponents)
        if (ZeltoBaseComponent* c = ref.Get()) out.push_back(c);
    return out;
}

void GameEntry::InitBaseComponent()
{
    // A type without a registered component assigns null, overwriting a value set by hand earlier.
    for (const auto& b : Binders()) b.Assign(GetBaseComponent(b.Type));
}

void GameEntry::RegisterUpdateComponent(IUpdateComponent* c)
{
    if (c) Hub().UpdateList.Add(c);
}

void GameEntry::RemoveUpdateComponent(IUpdateComponent* c)
{
    Hub().UpdateList.Remove(c);
}

void GameEntry::RegisterFixedUpdateComponent(IFixedUpdateComponent* c)
{
    if (c) Hub().FixedUpdateList.Add(c);
}

void GameEntry::RemoveFixedUpdateComponent(IFixedUpdateComponent* c)
{
    Hub().FixedUpdateList.Remove(c);
}

size_t GameEntry::UpdateComponentCount()
{
    return Hub().UpdateList.Count();
}
size_t GameEntry::FixedUpdateComponentCount()
{
    return Hub().FixedUpdateList.Count();
}

void GameEntry::Log(LogCategory category, std::string_view message, std::span<const FormatArg> args)
{
    // Escapes are resolved before the arguments go in, so backslashes inside arguments stay
    // untouched. Without arguments the formatting is skipped and braces in the message remain
    // literal.
    std::string text = Unescape(message);
    if (!args.empty()) text = FormatComposite(text, args);
    switch (category) {
        case LogCategory::PROCEDURE:
            text = FormatComposite(kProcedureFormat, {FormatArg(std::move(text))});
            break;
        case LogCategory::RESOURCE:
            text = FormatComposite(kResourceFormat, {FormatArg(std::move(text))});
            break;
        default:
            break;
    }
    rp::Log::Info(text);
}

void GameEntry::LogError(std::string_view message, std::span<const FormatArg> args)
{
    if (args.empty())
        rp::Log::Error(message);
    else
        rp::Log::Error(FormatComposite(message, args));
}

void GameEntry::EnsureFirstFrame()
{
    HubState& hub = Hub();
    // Without an entry object the flag stays unset, so a call made too early does not use up the
    // step.
    if (hub.FirstFrameDone || !hub.Entry) return;
    // Set before the work below, so a nested call returns at once.
    hub.FirstFrameDone = true;
    // The screen must not dim or sleep while a pupil plays along.
    if (ISystem* system = Platform::Get().System.get()) system->SetKeepAwake(true);
    InitBaseComponent();
}

bool GameEntry::FirstFrameDone()
{
    return Hub().FirstFrameDone;
}

GameEntry* GameEntry::Instance()
{
    return Hub().Entry.Get();
}

void GameEntry::ResetForTests()
{
    HubState& hub = Hub();
    // Must come before ClearRegistrations, which drops the binders. They clear the current
    // context, which may be one installed by UseContext.
    for (const auto& b : Binders()) b.Assign(nullptr);
    ClearRegistrations();
    hub.Own = Services{};
    hub.Current = &hub.Own;
}

void GameEntry::ClearRegistrations()
{
    HubState& hub = Hub();
    Binders().clear();
    hub.BaseComponents.clear();
    hub.UpdateList.Clear();
    hub.FixedUpdateList.Clear();
    hub.Entry.Reset();
    hub.FirstFrameDone = false;
}

void GameEntry::Awake()
{
    HubState& hub = Hub();
    // An entry that is still alive wins; once it is gone, the next one takes over and repeats the
    // first-frame step.
    if (hub.Entry && hub.Entry.Get() != this) {
        rp::Log::Warning("GameEntry: a second entry object is ignored");
        return;
    }
    hub.Entry = this;
    hub.FirstFrameDone = false;
    JoinFrameList();
    JoinFixedList();
}

void GameEntry::Start()
{
    EnsureFirstFrame();
}

void GameEntry::Update()
{
    if (Instance() != this) return;
    // Whichever of Start, Update and FixedUpdate comes first performs the step, so the properties
    // are bound before any listed object runs.
    EnsureFirstFrame();
    Hub().UpdateList.ForEach([](IUpdateComponent* c) { c->OnUpdate(); });
}

void GameEntry::FixedUpdate()
{
    if (Instance() != this) return;
    EnsureFirstFrame();
    Hub().FixedUpdateList.ForEach([](IFixedUpdateComponent* c) { c->OnUpdate(); });
}

void GameEntry::OnDestroy()
{
    // An ignored second entry must not shut down the live one's components.
    if (Instance() != this) return;
    // Copy first: a ShutDown may register or destroy others.
    std::vector<Ref<ZeltoBaseComponent>> components = Hub().BaseComponents;
    // Each reference is read only at its turn, so a component destroyed by an earlier ShutDown is
    // skipped.
    for (const auto& ref : components)
        if (ZeltoBaseComponent* c = ref.Get()) c->RunShutDown();
}

void GameEntry::ForgetComponent(ZeltoComponent* component)
{
    if (!component) return;
    // RemoveAll, because the same object may have been registered several times. The casts need
    // the object's concrete type, so call this before its derived parts are destroyed.
    if (auto* u = dynamic_cast<IUpdateComponent*>(component)) Hub().UpdateList.RemoveAll(u);
    if (auto* f = dynamic_cast<IFixedUpdateComponent*>(component)) Hub().FixedUpdateList.RemoveAll(f);
    if (auto* b = dynamic_cast<ZeltoBaseComponent*>(component))
        for (const auto& binder : Binders()) binder.ClearIf(b);
    // Casting to void gives the start of the complete object, which can differ from the
    // ZeltoComponent address under multiple inheritance. Both addresses are tried.
    ClearPropertiesOf(dynamic_cast<const void*>(component));
    ClearPropertiesOf(component);
}

void GameEntry::ClearPropertiesOf(const void* object)
{
    if (!object) return;
    // The hub's own context is cleared even while another is installed, since it may still hold
    // the pointer.
    Hub().Own.Forget(object);
    if (Hub().Current != &Hub().Own) Hub().Current->Forget(object);
}

} // namespace rp
