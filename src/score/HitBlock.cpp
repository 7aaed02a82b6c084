/*
 * Records a note's verdict and paints it on the visuals that exist, so that Apply can later repeat
 * it on new ones.
 */
#include "score/HitBlock.h"

#include "score/BaseNote.h"

namespace rp {

void HitBlock::Hit(bool hit)
{
    judged = true;
    success = hit;
    for (const auto& ref : uiElements) {
        BaseNote* note = ref.Get();
        // A visual can be gone by now, so null references are skipped.
        if (!note) continue;
        if (!hit) note->HideBullet();
        note->SetColor(hit ? Color(0, 1, 0, 1) : Color(1, 1, 1, 1));
    }
}

void HitBlock::Reset()
{
    judged = success = revealed = false;
    for (const auto& ref : uiElements)
        if (BaseNote* note = ref.Get()) {
            note->HideBullet();
            // Cleared so that Apply can show the marker again once revealed is set.
            note->hasShowedBullet = false;
            note->SetColor(Color(1, 1, 1, 1));
        }
}

void HitBlock::Apply(BaseNote& note) const
{
    if (revealed && !judged && note.IsShowBullet() && !note.HasShowedBullet()) note.ShowBullet();
    if (judged) {
        note.HideBullet();
        note.SetColor(success ? Color(0, 1, 0, 1) : Color(1, 1, 1, 1));
    }
}

} // namespace rp
