#pragma once
// The app's entry object and static hub: the services context it owns (read through the sixteen
// static properties), the per-frame and fixed-step lists and the two logging calls.
//
// The service types live in several folders above this one, so the hub only holds pointers and
// fills the context through binders: the app calls BindProperty for each property and InitBaseComponent
// runs the binders on the first frame, in the order of the property list below.

#include "engine/Component.h"
#include "engine/Ref.h"
#include "framework/LogCategory.h"
#include "framework/PassList.h"
#include "framework/Services.h"
#include "framework/TextFormat.h"

#include <concepts>
#include <functional>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace rp {

class ZeltoBaseComponent;
class ZeltoComponent;
class IUpdateComponent;
class IFixedUpdateComponent;

namespace detail {
Services& HubContext();
}

// One of the hub's sixteen static properties: reads and writes the hub's current context.
template<class T, T* Services::*Member>
class ServiceProperty {
public:
    T* Get() const { return detail::HubContext().*Member; }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    ServiceProperty& operator=(T* value)
    {
        detail::HubContext().*Member = value;
        return *this;
    }
};

class GameEntry : public Component {
public:
    // The facade of the hub's context: each property reads (and a test's assignment writes) the
    // context's pointer. New code reaches the services through its owner's Svc() instead.
    static inline ServiceProperty<rp::AudioComponent, &Services::Audio> Audio;
    static inline ServiceProperty<rp::BluetoothComponent, &Services::Bluetooth> Bluetooth;
    static inline ServiceProperty<rp::UsbComponent, &Services::Usb> UsbComponent;
    static inline ServiceProperty<rp::CacheComponent, &Services::Cache> Cache;
    static inline ServiceProperty<rp::DataComponent, &Services::Data> Data;
    static inline ServiceProperty<rp::DataTableComponent, &Services::DataTable> DataTable;
    static inline ServiceProperty<rp::EventComponent, &Services::Event> Event;
    static inline ServiceProperty<rp::FsmComponent, &Services::Fsm> Fsm;
    static inline ServiceProperty<rp::HttpComponent, &Services::Http> Http;
    static inline ServiceProperty<rp::LocalizationComponent, &Services::Localization> Localization;
    static inline ServiceProperty<rp::PoolComponent, &Services::Pool> Pool;
    static inline ServiceProperty<rp::ProcedureComponent, &Services::Procedure> Procedure;
    static inline ServiceProperty<rp::ResourceComponent, &Services::Resource> Resource;
    static inline ServiceProperty<rp::SocketComponent, &Services::Socket> Socket;
    static inline ServiceProperty<rp::TimeComponent, &Services::Time> Time;
    static inline ServiceProperty<rp::UIComponent, &Services::UI> UI;

    // The hub's current context: its own unless UseContext installed another.
    static Services& Context() { return detail::HubContext(); }
    // Makes `context` the hub's current one (null: the hub's own again). Components registered
    // afterwards and the binders fill it; the caller keeps it alive while installed.
    static void UseContext(Services* context);

    // Adds the binder of one property: InitBaseComponent sets `slot` to the registered component
    // of exactly type T (or null). Binders run in the property order above whatever order they
    // were added in; binding a property again replaces its binder. The slot is cleared again
    // when that component is destroyed.
    template<class T, T* Services::*Member>
    static void BindProperty(ServiceProperty<T, Member>& property)
    {
        static_assert(std::is_base_of_v<ZeltoBaseComponent, T>, "properties hold framework components");
        AddBinder(static_cast<const void*>(&property),
                  Binder{std::type_index(typeid(T)),
                         [](ZeltoBaseComponent* c) { Context().*Member = c ? dynamic_cast<T*>(c) : nullptr; },
                         [](const ZeltoBaseComponent* c) {
                             T*& at = Context().*Member;
                             if (at && static_cast<const ZeltoBaseComponent*>(at) == c) at = nullptr;
                         }});
    }

    // Ignored when a component of exactly the same concrete type is already registered.
    static void RegisterBaseComponent(ZeltoBaseComponent* component);
    // The first registered component whose concrete type is exactly `type` (no base match).
    static ZeltoBaseComponent* GetBaseComponent(std::type_index type);
    template<class T>
    static T* GetBaseComponent()
    {
        return dynamic_cast<T*>(GetBaseComponent(std::type_index(typeid(T))));
    }
    // Live registered components, in registration order.
    static std::vector<ZeltoBaseComponent*> BaseComponents();

    // Runs the binders in order. Part of the first-frame step; public for tests and tools.
    static void InitBaseComponent();

    // No duplicate check: registering twice runs the object twice per pass.
    static void RegisterUpdateComponent(IUpdateComponent* c);
    static void RemoveUpdateComponent(IUpdateComponent* c);
    static void RegisterFixedUpdateComponent(IFixedUpdateComponent* c);
    static void RemoveFixedUpdateComponent(IFixedUpdateComponent* c);
    static size_t UpdateComponentCount();
    static size_t FixedUpdateComponentCount();

    // Resolves backslash escapes, formats with `args` when there are any, wraps PROCEDURE and
    // RESOURCE lines in their colour tags and writes the information log.
    static void Log(LogCategory category, std::string_view message, std::span<const FormatArg> args = {});
    template<class... A>
    requires(sizeof...(A) > 0 && (std::constructible_from<FormatArg, A> &&
                                  ...)) static void Log(LogCategory category, std::string_view message, A&&... args)
    {
        const FormatArg list[] = {FormatArg(std::forward<A>(args))...};
        Log(category, message, std::span<const FormatArg>(list));
    }

    // Formats with `args` when there are any and writes the error log.
    static void LogError(std::string_view message, std::span<const FormatArg> args = {});
    template<class... A>
    requires(sizeof...(A) > 0 &&
             (std::constructible_from<FormatArg, A> && ...)) static void LogError(std::string_view message, A&&... args)
    {
        const FormatArg list[] = {FormatArg(std::forward<A>(args))...};
        LogError(message, std::span<const FormatArg>(list));
    }

    // The first-frame step (keep the screen awake, InitBaseComponent), once per entry object.
    // Every ZeltoComponent runs it before its own OnStart, so the order holds whichever object
    // the engine starts first.
    static void EnsureFirstFrame();
    static bool FirstFrameDone();

    // The live entry object, or null.
    static GameEntry* Instance();

    // Back to an empty hub: lists, properties and binders cleared.
    static void ResetForTests();
    // Drops the registered components, frame lists, binders and entry object; leaves every
    // context as it is, so a test with its own context starts and ends on an empty hub.
    static void ClearRegistrations();

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Called by ZeltoComponent when it is destroyed: drops it from the frame lists and clears any
    // property pointing at it, so nothing calls a freed object.
    static void ForgetComponent(ZeltoComponent* component);
    // Clears every property that points at the object (compared by address, never read), so a
    // property set by hand does not outlive its component either.
    static void ClearPropertiesOf(const void* object);

private:
    struct Binder {
        std::type_index Type;
        std::function<void(ZeltoBaseComponent*)> Assign;
        std::function<void(const ZeltoBaseComponent*)> ClearIf;
        int Order = 0;
    };
    static std::vector<Binder>& Binders();
    static void AddBinder(const void* slot, Binder binder);
};

} // namespace rp
