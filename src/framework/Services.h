#pragma once
// The app's services in one object: the sixteen framework components and the state that used to
// sit in singletons. The hub owns one and fills it on the first frame; a form, item or procedure
// reaches it through its owner (Svc()), and a test builds its own instead of resetting globals.

#include <functional>
#include <memory>
#include <string>

namespace rp {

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

class Clock;
class AlienGameManager;
class IHitJudge;
class LocationUtil;
class UIDialogForm;
struct MailSettings;

struct Services {
    // Null when the scene has no such component, and null again once it is destroyed.
    AudioComponent* Audio = nullptr;
    BluetoothComponent* Bluetooth = nullptr;
    UsbComponent* Usb = nullptr;
    CacheComponent* Cache = nullptr;
    DataComponent* Data = nullptr;
    DataTableComponent* DataTable = nullptr;
    EventComponent* Event = nullptr;
    FsmComponent* Fsm = nullptr;
    HttpComponent* Http = nullptr;
    LocalizationComponent* Localization = nullptr;
    PoolComponent* Pool = nullptr;
    ProcedureComponent* Procedure = nullptr;
    ResourceComponent* Resource = nullptr;
    SocketComponent* Socket = nullptr;
    TimeComponent* Time = nullptr;
    UIComponent* UI = nullptr;

    // The clock the host runs the frames on; null when the host gave none.
    const rp::Clock* Clock = nullptr;

    // The loaded game scene's manager and the judge of its notes; null outside a level.
    AlienGameManager* Game = nullptr;
    IHitJudge* HitJudge = nullptr;

    // The IP-location lookup (made on first use) and the city it found.
    LocationUtil* Location = nullptr;
    std::string CurrentCity = "unknown";

    // Where mail goes; null until the deployment configures it.
    std::shared_ptr<const MailSettings> Mail;

    // The account steps behind the dialog's confirm for Bind, LogOut and ChangeNick; the account
    // feature puts them here. Called with the dialog and the text typed in.
    using AccountStep = std::function<void(UIDialogForm& dialog, const std::string& input)>;
    struct AccountSteps {
        AccountStep Bind;
        AccountStep LogOut;
        AccountStep ChangeNick;
    } DialogSteps;

    // Clears every pointer that equals `object` (compared by address, never read).
    void Forget(const void* object);
};

} // namespace rp
