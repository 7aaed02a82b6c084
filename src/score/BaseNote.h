#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "framework/ZeltoOtherComponent.h"
#include "score/NoteData.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rp {

class Node;

// The visual of one written piece: hand, accent, roll and dot marks, the marker ("bullet") that
// lights up before the note is due, and the tie line and triplet bracket to its partner pieces.
// Subclasses pick the glyph (flag or beam shape) of their length family.
class BaseNote : public ZeltoOtherComponent {
public:
    // Template settings.
    Ref<Node> Force;
    Ref<Node> L_Hand;
    Ref<Node> R_Hand;
    Ref<Node> point;
    Ref<Node> connectLine;
    Ref<Node> connectLine_3;
    Ref<Node> roll;
    Ref<Node> bullet;
    std::string ImageLeft;
    std::string ImageRight;
    std::string ImageForceLeft;
    std::string ImageForceRight;
    std::string ImageRoll;

    // State.
    NoteItemPtr item;
    NoteItemPtr destItem; // previous entry of the note list (null: a bar line or none)
    NoteItemPtr nextItem; // next entry (null: a bar line or none)
    Ref<BaseNote> destNode;
    bool connectL = false;
    bool connectR = false;
    bool isF = false;
    bool isShowBullet = false;
    bool hasShowedBullet = false;
    int32_t ConnectBase = 480;
    Ref<BaseNote> to3;
    Ref<BaseNote> to;

    void Init(NoteItemPtr noteItem, NoteItemPtr destItem, NoteItemPtr nextItem, BaseNote* destNote,
              int32_t connectBase);

    virtual void OnInit();
    virtual int32_t connectTick();
    virtual void SetColor(const Color& color) {}

    void ShowBullet();
    void HideBullet();
    bool IsShowBullet() const { return isShowBullet; }
    bool HasShowedBullet() const { return hasShowedBullet; }
    Node* BulletParent() const;
    Vector3 BulletLocalPosition() const;
    void FromConnectLine(BaseNote* target) { to = Ref<BaseNote>(target); }
    void FromConnectLine3(BaseNote* target) { to3 = Ref<BaseNote>(target); }

    // Sizes the tie line and the triplet bracket to reach their partners:
    // |x of this - x of the partner| + 32, height kept.
    void UpdateLines();
    // The same from the partners' positions on the row, for partners without a visual yet.
    void FitLines(std::optional<float> tieToX, std::optional<float> bracketToX);

    // Whether the previous piece beams to this one, for a visual made without its neighbour.
    void SetPreviousBeam(bool beamed) { mPreviousBeam = beamed; }
    // A visual taken back from the pool: the template's width, white, no marks, no partners.
    void ResetForReuse(float templateWidth);

    // The glyph shown by the last OnInit ("" for none), and the marker picture chosen.
    const std::string& ShownGlyph() const { return mShownGlyph; }
    const std::string& BulletSprite() const { return mBulletSprite; }
    // Width of the visual as laid out.
    float Width() const;
    void SetWidth(float width);
    int32_t Length() const { return item ? static_cast<int32_t>(item->length) : 0; }

protected:
    // Every glyph of the subclass by name, `_null` included.
    virtual std::vector<std::pair<std::string_view, Node*>> Glyphs() const { return {}; }
    // Shows exactly the named glyph (none for an empty name).
    void ShowGlyph(std::string_view name);
    // Colours every glyph but `_null`.
    void ColorGlyphs(const Color& color);

private:
    std::string mShownGlyph;
    std::string mBulletSprite;
    bool mPreviousBeam = false;
};

} // namespace rp
