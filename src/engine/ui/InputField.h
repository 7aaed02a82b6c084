#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/MemberList.h"
#include "engine/ui/JsonEnum.h"

#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAction.h"

namespace rp {

// An editable line (or block) of text. Selecting it starts text input (SDL text events, so IME
// compositions show at the caret before they are committed); keys move the caret and the
// selection (Shift), Ctrl+A/C/X/V select all, copy, cut and paste. Enter submits a single-line
// field. Positions (caret, selection) count code points.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IUpdateSelectedHandler,
                   public ISubmitHandler,
                   public ITextInputHandler,
                   public IUIDrawable {
public:
    enum class ContentKind : uint8_t {
        Standard,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        EmailAddress,
        Password,
        Pin
    };
    enum class LineKind : uint8_t { SingleLine, MultiLineSubmit, MultiLineNewline };

    RP_REFS((rp::Text, TextComponent), // shows the text (masked for passwords)
            (Graphic, Placeholder))    // shown while the field is empty
    int CharacterLimit = 0;            // code points; 0 is no limit
    ContentKind ContentType = ContentKind::Standard;
    LineKind LineType = LineKind::SingleLine;
    bool ReadOnly = false;
    std::string AsteriskChar = "*";
    float CaretBlinkRate = 0.85f; // blinks per second; 0 keeps it on
    float CaretWidth = 2.f;       // canvas units
    Color CaretColor{0.2f, 0.2f, 0.2f, 1};
    Color SelectionColor{0.66f, 0.81f, 1.f, 0.75f};

    UIAction<const std::string&> OnValueChanged;
    UIAction<const std::string&> OnEndEdit;
    UIAction<const std::string&> OnSubmitText; // Enter in a single-line field

    const std::string& GetText() const { return mText; }
    // Replaces the text (limited to CharacterLimit), caret at the end; notifies OnValueChanged.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

    bool IsFocused() const { return mFocused; }
    int CaretPosition() const { return mCaret; }
    int SelectionAnchor() const { return mAnchor; }
    void SetCaret(int position, bool extendSelection = false);
    void SelectAll();
    std::string SelectedText() const;
    const std::string& Composition() const { return mComposition; }
    // The text as shown: masked, with the IME composition at the caret.
    std::string DisplayText() const;

    void ActivateInputField();
    void DeactivateInputField();

    void Awake() override;
    void OnDisable() override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnTextInput(const std::string& text) override;
    void OnTextEditing(const std::string& composition, int cursor) override;
    bool OnKey(UIKey key, KeyMods mods) override;

    // The selection goes under the text, the caret and composition underline over it.
    void Draw(UIDrawContext& dc, const NodeGeometry&) override { DrawOverlay(dc, true); }
    void DrawAfterChildren(UIDrawContext& dc, const NodeGeometry&) override { DrawOverlay(dc, false); }

private:
    // Inserts at the caret (replacing the selection), filtered by the content type and limit.
    void Insert(const std::string& text);
    bool DeleteSelection();
    void Changed();
    void UpdateLabel();
    bool Accepts(uint32_t cp, size_t position) const;
    int CaretFromScreen(Vector2 screenPoint) const;
    std::vector<size_t> Offsets() const; // byte offset of each code point of mText, plus the end
    std::vector<size_t> DisplayOffsets(const std::string& display) const;
    int DisplayCaret() const;
    double Now() const;
    void StartTextInput();
    void Submit();
    void DrawOverlay(UIDrawContext& dc, bool selection);
    float OutputHeight() const;

    std::string mText;
    std::string mComposition;
    int mCompositionCursor = 0;
    int mCaret = 0;
    int mAnchor = 0;
    bool mFocused = false;
    double mBlinkStart = 0;
};

RP_JSON_ENUM(InputField::ContentKind, {{InputField::ContentKind::Standard, "Standard"},
                                       {InputField::ContentKind::IntegerNumber, "IntegerNumber"},
                                       {InputField::ContentKind::DecimalNumber, "DecimalNumber"},
                                       {InputField::ContentKind::Alphanumeric, "Alphanumeric"},
                                       {InputField::ContentKind::EmailAddress, "EmailAddress"},
                                       {InputField::ContentKind::Password, "Password"},
                                       {InputField::ContentKind::Pin, "Pin"}})
RP_JSON_ENUM(InputField::LineKind, {{InputField::LineKind::SingleLine, "SingleLine"},
                                    {InputField::LineKind::MultiLineSubmit, "MultiLineSubmit"},
                                    {InputField::LineKind::MultiLineNewline, "MultiLineNewline"}})

} // namespace rp
