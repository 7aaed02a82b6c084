#pragma once
// The app's entry object and static hub: the sixteen service properties, the per-frame and
// fixed-step lists and the two logging calls.
//
// The service types live in several folders above this one, so the hub only holds pointers and
// fills them through binders: the app calls BindProperty for each property and InitBaseComponent
// runs the binders on the first frame, in the order of the property list below.

#include "engine/Component.h"
#include "engine/Ref.h"
#include "framework/LogCategory.h"
#include "framework/PassList.h"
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

class AudioComponent;
class BluetoothComponent;
class UsbComponent;
class CacheComponent;
class DataComponent;
class DataTableComponent;
class EventComponent;
class FsmComponent;
class HttpComponent;
class LocalizationComponent;
class PoolComponent;
class ProcedureComponent;
class ResourceComponent;
class SocketComponent;
class TimeComponent;
class UIComponent;

// A hub property: a weak handle used like the pointer it stands for, which reads as null once its
// component is destroyed, so code that runs late in a teardown never reaches a freed service.
template<class T>
class HubRef : public Ref<T> {
public:
    using Ref<T>::Ref;
    HubRef& operator=(std::nullptr_t)
    {
        this->Reset();
        return *this;
    }
    HubRef& operator=(T* target)
    {
        Ref<T>::operator=(Ref<T>(target));
        return *this;
    }
    operator T*() const { return this->Get(); }
};

class GameEntry : public Component {
public:
    // Filled once by InitBaseComponent; null when the scene has no such component, and again
    // once it is destroyed.
    static inline HubRef<rp::AudioComponent> Audio;
    static inline HubRef<rp::BluetoothComponent> Bluetooth;
    static inline HubRef<rp::UsbComponent> UsbComponent;
    static inline HubRef<rp::CacheComponent> Cache;
    static inline HubRef<rp::DataComponent> Data;
    static inline HubRef<rp::DataTableComponent> DataTable;
    static inline HubRef<rp::EventComponent> Event;
    static inline HubRef<rp::FsmComponent> Fsm;
    static inline HubRef<rp::HttpComponent> Http;
    static inline HubRef<rp::LocalizationComponent> Localization;
    static inline HubRef<rp::PoolComponent> Pool;
    static inline HubRef<rp::ProcedureComponent> Procedure;
    static inline HubRef<rp::ResourceComponent> Resource;
    static inline HubRef<rp::SocketComponent> Socket;
    static inline HubRef<rp::TimeComponent> Time;
    static inline HubRef<rp::UIComponent> UI;

    // Adds the binder of one property: InitBaseComponent sets `slot` to the registered component
    // of exactly type T (or null). Binders run in the property order above whatever order they
    // were added in; binding a property again replaces its binder. The slot is cleared again
    // when that component is destroyed.
    template<class T>
    static void BindProperty(HubRef<T>& slot)
    {
        static_assert(std::is_base_of_v<ZeltoBaseComponent, T>, "properties hold framework components");
        HubRef<T>* at = &slot;
        AddBinder(static_cast<const void*>(at),
                  Binder{std::type_index(typeid(T)),
                         [at](ZeltoBaseComponent* c) { *at = c ? dynamic_cast<T*>(c) : nullptr; },
                         [at](const ZeltoBaseComponent* c) {
                             if (T* now = at->Get(); now && static_cast<const ZeltoBaseComponent*>(now) == c)
                                 *at = nullptr;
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
        requires(sizeof...(A) > 0 && (std::constructible_from<FormatArg, A> && ...))
    static void Log(LogCategory category, std::string_view message, A&&... args)
    {
        const FormatArg list[] = {FormatArg(std::forward<A>(args))...};
        Log(category, message, std::span<const FormatArg>(list));
    }

    // Formats with `args` when there are any and writes the error log.
    static void LogError(std::string_view message, std::span<const FormatArg> args = {});
    template<class... A>
        requires(sizeof...(A) > 0 && (std::constructible_from<FormatArg, A> && ...))
    static void LogError(std::string_view message, A&&... args)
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

    // Engine hooks.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Called by ZeltoComponent when it is destroyed: drops it from the frame lists and clears any
    // property pointing at it, so nothing calls a freed object.
    static void ForgetComponent(ZeltoComponent* component);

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
