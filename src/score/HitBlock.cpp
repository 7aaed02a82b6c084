#include "score/HitBlock.h"

#include "score/BaseNote.h"

namespace rp {

void HitBlock::Hit(bool success)
{
    for (const auto& ref : uiElements) {
        BaseNote* note = ref.Get();
        if (!note)
            continue;
        if (!success)
            note->HideBullet();
        note->SetColor(success ? Color(0, 1, 0, 1) : Color(1, 1, 1, 1));
    }
}

} // namespace rp
