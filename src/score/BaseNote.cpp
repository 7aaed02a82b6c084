/*
 * Sets up and updates the visual of one note or rest. Init stores the piece with its neighbours,
 * switches the marks, picks the marker picture and widens dotted pieces, then calls OnInit to work
 * out the beams. Beams are resolved from left to right, since a piece reads its predecessor's
 * result. Tie and bracket lines are fitted in a later step, once positions are known, and
 * ResetForReuse clears a visual before its next Init.
 */
#include "score/BaseNote.h"

#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "score/NoteVisuals.h"

#include <cmath>

namespace rp {

namespace {

// These lengths are one and a half times 120, 240, 480 and 960 ticks.
bool IsDotted(int32_t length)
{
    return length == 180 || length == 360 || length == 720 || length == 1440;
}

} // namespace

void BaseNote::Init(NoteItemPtr noteItem, NoteItemPtr dest, NoteItemPtr next, BaseNote* destNote, int32_t connectBase)
{
    item = std::move(noteItem);
    destItem = std::move(dest);
    nextItem = std::move(next);
    destNode = Ref<BaseNote>(destNote);
    ConnectBase = connectBase;
    if (!item) return;

    NoteVisuals::SetActive(Force.Get(), item->isForce);
    NoteVisuals::SetActive(R_Hand.Get(), item->direction == NoteDirection::Right);
    NoteVisuals::SetActive(L_Hand.Get(), item->direction == NoteDirection::Left);
    NoteVisuals::SetActive(roll.Get(), item->isRoll);
    NoteVisuals::SetActive(point.Get(), false);
    // Both lines start hidden; UpdateLines and FitLines switch them on, so those have to run after
    // Init.
    NoteVisuals::SetActive(connectLine.Get(), false);
    NoteVisuals::SetActive(connectLine_3.Get(), false);

    // Markers light up later, shortly before the note is due.
    NoteVisuals::SetActive(bullet.Get(), false);
    if (!item->isRest) {
        isShowBullet = true;
        // A roll takes precedence over hand and accent when the picture is chosen.
        if (item->isRoll) {
            mBulletSprite = ImageRoll;
            GameEntry::Log(LogCategory::NORMAL, "is roll");
        } else if (item->direction == NoteDirection::Left) {
            mBulletSprite = item->isForce ? ImageForceLeft : ImageLeft;
        } else if (item->direction == NoteDirection::Right) {
            mBulletSprite = item->isForce ? ImageForceRight : ImageRight;
        }
        NoteVisuals::SetSprite(bullet.Get(), mBulletSprite);
    }

    if (IsDotted(Length())) {
        isF = true;
        // Multiplies the current width, so a reused visual must first get its template width back;
        // otherwise 40 would become 60 and then 90.
        SetWidth(Width() * 1.5f);
        if (!item->isRest) NoteVisuals::SetActive(point.Get(), true);
    }
    OnInit();
}

void BaseNote::OnInit()
{
    if (!item || item->isRest) return;
    BaseNote* previous = destNode.Get();
    // The previous visual must have been through OnInit already, or its connectR is not yet
    // settled. Without that visual, the value given to SetPreviousBeam stands in.
    connectL = previous ? previous->connectR : mPreviousBeam;
    connectR = false;
    if (nextItem && !nextItem->isRest) {
        // Both pieces must fit into the same group of ConnectBase ticks. With a base of 480 and
        // two pieces of 240, a start at 0 needs 480 and beams; a start at 240 needs 720 and does
        // not.
        const int64_t need =
            int64_t(Length()) + int64_t(nextItem->length) + math::PositiveMod(item->setionPos, ConnectBase);
        connectR = int64_t(ConnectBase) >= need;
    }
}

// Adds up the beamed run from its first piece to this one by walking back through destNode: three
// joined pieces of 120 give 360 at the third. Where the previous visual is missing, the sum starts
// at this piece.
int32_t BaseNote::connectTick()
{
    int32_t ticks = Length();
    BaseNote* previous = destNode.Get();
    if (connectL && previous) ticks += previous->connectTick();
    return ticks;
}

void BaseNote::ShowBullet()
{
    // Stays set after HideBullet, so callers can tell a marker that has had its turn from one
    // still to come.
    hasShowedBullet = true;
    NoteVisuals::SetActive(bullet.Get(), true);
}

void BaseNote::HideBullet()
{
    NoteVisuals::SetActive(bullet.Get(), false);
}

Node* BaseNote::BulletParent() const
{
    Node* marker = bullet.Get();
    return marker ? marker->GetParent() : nullptr;
}

Vector3 BaseNote::BulletLocalPosition() const
{
    Node* marker = bullet.Get();
    if (!marker) return Vector3::Zero();
    const Vector2 p = marker->Rect().anchoredPosition;
    return {p.x, p.y, marker->Rect().localPosition.z};
}

float BaseNote::Width() const
{
    Node* node = GetNode();
    return node ? node->Rect().sizeDelta.x : 0.0f;
}

void BaseNote::SetWidth(float width)
{
    if (Node* node = GetNode()) node->Rect().sizeDelta.x = width;
}

// A line whose partner is missing is left as it is, not hidden. For x positions 40 and 200 the
// width becomes 160 + 32 = 192.
void BaseNote::UpdateLines()
{
    Node* self = GetNode();
    if (!self) return;
    auto fit = [self](Node* line, BaseNote* partner) {
        if (!line || !partner || !partner->GetNode()) return;
        NoteVisuals::SetActive(line, true);
        const float x = self->Rect().anchoredPosition.x;
        const float px = partner->GetNode()->Rect().anchoredPosition.x;
        line->Rect().sizeDelta.x = std::fabs(x - px) + 32.0f;
    };
    fit(connectLine_3.Get(), to3.Get());
    fit(connectLine.Get(), to.Get());
}

// An empty position leaves that line untouched, so a tie can be fitted without a bracket.
void BaseNote::FitLines(std::optional<float> tieToX, std::optional<float> bracketToX)
{
    Node* self = GetNode();
    if (!self) return;
    auto fit = [self](Node* line, std::optional<float> px) {
        if (!line || !px) return;
        NoteVisuals::SetActive(line, true);
        line->Rect().sizeDelta.x = std::fabs(self->Rect().anchoredPosition.x - *px) + 32.0f;
    };
    fit(connectLine.Get(), tieToX);
    fit(connectLine_3.Get(), bracketToX);
}

void BaseNote::ResetForReuse(float templateWidth)
{
    SetWidth(templateWidth);
    SetColor(Color(1, 1, 1, 1));
    item.reset();
    destItem.reset();
    nextItem.reset();
    destNode.Reset();
    to.Reset();
    to3.Reset();
    // Init sets several of these flags but does not clear them, and OnInit returns early for a
    // rest, so old values would otherwise carry over to the next piece.
    connectL = connectR = isF = isShowBullet = hasShowedBullet = false;
    mPreviousBeam = false;
    mBulletSprite.clear();
    NoteVisuals::SetActive(bullet.Get(), false);
}

void BaseNote::ShowGlyph(std::string_view name)
{
    mShownGlyph = std::string(name);
    // Goes through the whole set, which also hides the glyph shown before.
    for (const auto& [glyph, node] : Glyphs()) NoteVisuals::SetActive(node, glyph == name);
}

void BaseNote::ColorGlyphs(const Color& color)
{
    for (const auto& [glyph, node] : Glyphs())
        if (glyph != "_null") NoteVisuals::SetColor(node, color);
}

} // namespace rp
