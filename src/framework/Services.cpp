/*
 * Nulls the slots that hold a given object. The match is on the exact address, so an object held
 * through a base type must be passed as that base's address.
 */
#include "framework/Services.h"

namespace rp {

void Services::Forget(const void* object)
{
    if (!object) return;
    auto clear = [object](auto*& slot) {
        if (static_cast<const void*>(slot) == object) slot = nullptr;
    };
    clear(Audio);
    clear(Bluetooth);
    clear(Usb);
    clear(Cache);
    clear(Data);
    clear(DataTable);
    clear(Event);
    clear(Fsm);
    clear(Http);
    clear(Localization);
    clear(Pool);
    clear(Procedure);
    clear(Resource);
    clear(Socket);
    clear(Time);
    clear(UI);
    clear(Game);
    clear(HitJudge);
    clear(Location);
}

} // namespace rp
