#include "engine/ui/InputField.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/render/UIDrawContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/Utf8.h"

namespace rp {
namespace {
bool VideoUp()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
} // namespace

double InputField::Now() const
{
    return GetWorld() ? GetWorld()->Times().UnscaledTime : 0.0;
}

std::vector<size_t> InputField::Offsets() const
{
    return utf8::Offsets(mText);
}

void InputField::Awake()
{
    Selectable::Awake();
    mText = utf8::Sanitize(mText);
    int n = static_cast<int>(utf8::CodePointCount(mText));
    mCaret = mAnchor = n;
    UpdateLabel();
}

void InputField::OnDisable()
{
    if (mFocused) DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::SetTextWithoutNotify(const std::string& text)
{
    std::string t = utf8::Sanitize(text);
    if (CharacterLimit > 0) {
        auto off = utf8::Offsets(t);
        if (off.size() - 1 > static_cast<size_t>(CharacterLimit)) t.resize(off[static_cast<size_t>(CharacterLimit)]);
    }
    mText = std::move(t);
    mCaret = mAnchor = static_cast<int>(utf8::CodePointCount(mText));
    UpdateLabel();
}

void InputField::SetText(const std::string& text)
{
    std::string before = mText;
    SetTextWithoutNotify(text);
    if (mText != before) OnValueChanged.Invoke(mText);
}

void InputField::SetCaret(int position, bool extend)
{
    int n = static_cast<int>(utf8::CodePointCount(mText));
    mCaret = std::clamp(position, 0, n);
    if (!extend) mAnchor = mCaret;
    mBlinkStart = Now();
}

void InputField::SelectAll()
{
    mAnchor = 0;
    mCaret = static_cast<int>(utf8::CodePointCount(mText));
}

std::string InputField::SelectedText() const
{
    if (mCaret == mAnchor || ContentType == ContentKind::Password) return {};
    auto off = Offsets();
    size_t a = off[static_cast<size_t>(std::min(mCaret, mAnchor))],
           b = off[static_cast<size_t>(std::max(mCaret, mAnchor))];
    return mText.substr(a, b - a);
}

std::string InputField::DisplayText() const
{
    std::string shown;
    if (ContentType == ContentKind::Password || ContentType == ContentKind::Pin) {
        size_t n = utf8::CodePointCount(mText);
        for (size_t i = 0; i < n; ++i) shown += AsteriskChar;
    } else {
        shown = mText;
    }
    if (!mComposition.empty()) {
        auto off = utf8::Offsets(shown);
        size_t at = off[static_cast<size_t>(std::min<int>(mCaret, static_cast<int>(off.size()) - 1))];
        shown.insert(at, mComposition);
    }
    return shown;
}

std::vector<size_t> InputField::DisplayOffsets(const std::string& display) const
{
    return utf8::Offsets(display);
}

int InputField::DisplayCaret() const
{
    return mCaret + (mComposition.empty()
                         ? 0
                         : std::clamp(mCompositionCursor, 0, static_cast<int>(utf8::CodePointCount(mComposition))));
}

void InputField::UpdateLabel()
{
    if (rp::Text* t = TextComponent.Get()) {
        t->RichText = false; // typed '<' is text, and the caret counts what is shown
        t->SetText(DisplayText());
    }
    if (Graphic* p = Placeholder.Get()) p->SetShown(mText.empty() && mComposition.empty());
}

void InputField::Changed()
{
    mBlinkStart = Now();
    UpdateLabel();
    OnValueChanged.Invoke(mText);
}

bool InputField::Accepts(uint32_t cp, size_t pos) const
{
    if (cp < 0x20 && cp != '\n') return false;
    switch (ContentType) {
        case ContentKind::IntegerNumber:
            return (cp >= '0' && cp <= '9') || (cp == '-' && pos == 0 && mText.find('-') == std::string::npos);
        case ContentKind::DecimalNumber:
            return (cp >= '0' && cp <= '9') || (cp == '-' && pos == 0 && mText.find('-') == std::string::npos) ||
                   (cp == '.' && mText.find('.') == std::string::npos);
        case ContentKind::Pin:
            return cp >= '0' && cp <= '9';
        case ContentKind::Alphanumeric:
            return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
        case ContentKind::EmailAddress:
            return cp > 0x20 && cp < 0x7f && cp != ' ';
        default:
            return true;
    }
}

bool InputField::DeleteSelection()
{
    if (mCaret == mAnchor) return false;
    auto off = Offsets();
    int a = std::min(mCaret, mAnchor), b = std::max(mCaret, mAnchor);
    mText.erase(off[static_cast<size_t>(a)], off[static_cast<size_t>(b)] - off[static_cast<size_t>(a)]);
    mCaret = mAnchor = a;
    return true;
}

void InputField::Insert(const std::string& raw)
{
    std::string text = utf8::Sanitize(raw);
    bool changed = DeleteSelection();
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t n = utf8::SequenceLength(text, i, &cp);
        if (cp == '\r') {
            i += n;
            continue;
        }
        if (cp == '\n' && LineType != LineKind::MultiLineNewline) {
            i += n;
            continue;
        }
        if (CharacterLimit > 0 && utf8::CodePointCount(mText) >= static_cast<size_t>(CharacterLimit)) break;
        if (Accepts(cp, static_cast<size_t>(mCaret))) {
            auto off = Offsets();
            mText.insert(off[static_cast<size_t>(mCaret)], text.substr(i, n));
            ++mCaret;
            changed = true;
        }
        i += n;
    }
    mAnchor = mCaret;
    if (changed)
        Changed();
    else
        UpdateLabel();
}

void InputField::StartTextInput()
{
    if (!VideoUp()) return;
    if (Node* n = GetNode()) {
        Rect b = UIGeometry::Of(n).WorldBounds();
        SDL_Rect r{static_cast<int>(b.X), static_cast<int>(OutputHeight() - b.YMax()), static_cast<int>(b.Width),
                   static_cast<int>(b.Height)};
        SDL_SetTextInputRect(&r);
    }
    SDL_StartTextInput();
}

void InputField::ActivateInputField()
{
    if (mFocused || !IsInteractable()) return;
    mFocused = true;
    mComposition.clear();
    mBlinkStart = Now();
    StartTextInput();
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    if (!mFocused) return;
    mFocused = false;
    mComposition.clear();
    mAnchor = mCaret;
    if (VideoUp()) SDL_StopTextInput();
    UpdateLabel();
    OnEndEdit.Invoke(mText);
}

void InputField::OnSelect(BaseEventData& e)
{
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e)
{
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnPointerDown(PointerEventData& e)
{
    bool wasFocused = mFocused;
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    int at = CaretFromScreen({e.Position.x, OutputHeight() - e.Position.y});
    if (at >= 0 && (wasFocused || mFocused)) SetCaret(at, false);
}

void InputField::OnPointerClick(PointerEventData& e)
{
    e.Use();
    if (e.ClickCount >= 2 && mFocused) SelectAll();
}

void InputField::OnBeginDrag(PointerEventData& e)
{
    e.Use();
}

void InputField::OnDrag(PointerEventData& e)
{
    if (!mFocused) return;
    int at = CaretFromScreen({e.Position.x, OutputHeight() - e.Position.y});
    if (at >= 0) SetCaret(at, true);
}

void InputField::OnEndDrag(PointerEventData&) {}

void InputField::OnUpdateSelected(BaseEventData&) {}

float InputField::OutputHeight() const
{
    if (auto* c = GetNode() ? GetNode()->GetComponentInParent<Canvas>() : nullptr)
        return c->RootCanvas()->OutputPixels().y;
    return 0;
}

void InputField::Submit()
{
    std::string text = mText;
    OnSubmitText.Invoke(text);
    if (auto* es = EventSystem::Current(); es && es->Selected() == GetNode())
        es->SetSelected(nullptr);
    else
        DeactivateInputField();
}

void InputField::OnSubmit(BaseEventData& e)
{
    if (!mFocused) {
        ActivateInputField();
        e.Use();
    }
}

void InputField::OnTextInput(const std::string& text)
{
    if (!mFocused || ReadOnly) return;
    mComposition.clear();
    Insert(text);
}

void InputField::OnTextEditing(const std::string& composition, int cursor)
{
    if (!mFocused || ReadOnly) return;
    mComposition = utf8::Sanitize(composition);
    mCompositionCursor = cursor;
    if (!mComposition.empty()) DeleteSelection();
    mBlinkStart = Now();
    UpdateLabel();
}

bool InputField::OnKey(UIKey key, KeyMods mods)
{
    if (!mFocused) return false;
    // While composing, the IME owns editing keys.
    if (!mComposition.empty() && key != UIKey::Escape && key != UIKey::Tab) return true;
    bool shift = HasMod(mods, KeyMods::Shift), ctrl = HasMod(mods, KeyMods::Ctrl);
    int n = static_cast<int>(utf8::CodePointCount(mText));
    switch (key) {
        case UIKey::Left:
            if (!shift && mCaret != mAnchor)
                SetCaret(std::min(mCaret, mAnchor));
            else
                SetCaret(mCaret - 1, shift);
            return true;
        case UIKey::Right:
            if (!shift && mCaret != mAnchor)
                SetCaret(std::max(mCaret, mAnchor));
            else
                SetCaret(mCaret + 1, shift);
            return true;
        case UIKey::Home:
        case UIKey::Up:
            SetCaret(0, shift);
            return true;
        case UIKey::End:
        case UIKey::Down:
            SetCaret(n, shift);
            return true;
        case UIKey::Backspace:
            if (ReadOnly) return true;
            if (!DeleteSelection()) {
                if (mCaret == 0) return true;
                auto off = Offsets();
                size_t a = off[static_cast<size_t>(mCaret - 1)], b = off[static_cast<size_t>(mCaret)];
                mText.erase(a, b - a);
                mAnchor = --mCaret;
            }
            Changed();
            return true;
        case UIKey::Delete:
            if (ReadOnly) return true;
            if (!DeleteSelection()) {
                if (mCaret >= n) return true;
                auto off = Offsets();
                size_t a = off[static_cast<size_t>(mCaret)], b = off[static_cast<size_t>(mCaret + 1)];
                mText.erase(a, b - a);
            }
            Changed();
            return true;
        case UIKey::A:
            if (ctrl) SelectAll();
            return ctrl;
        case UIKey::C:
        case UIKey::X:
            if (!ctrl) return false;
            if (VideoUp() && mCaret != mAnchor && ContentType != ContentKind::Password)
                SDL_SetClipboardText(SelectedText().c_str());
            if (key == UIKey::X && !ReadOnly && ContentType != ContentKind::Password && DeleteSelection()) Changed();
            return true;
        case UIKey::V:
            if (!ctrl) return false;
            if (VideoUp() && !ReadOnly)
                if (char* clip = SDL_GetClipboardText()) {
                    Insert(clip);
                    SDL_free(clip);
                }
            return true;
        case UIKey::Enter:
            if (LineType == LineKind::MultiLineNewline && !ctrl) {
                if (!ReadOnly) {
                    mComposition.clear();
                    Insert("\n");
                }
                return true;
            }
            Submit();
            return true;
        case UIKey::Escape:
            if (auto* es = EventSystem::Current(); es && es->Selected() == GetNode())
                es->SetSelected(nullptr);
            else
                DeactivateInputField();
            return true;
        default:
            return false;
    }
}

int InputField::CaretFromScreen(Vector2 sp) const
{
    rp::Text* t = TextComponent.Get();
    if (!t || !t->GetNode()) return -1;
    NodeGeometry g = UIGeometry::Of(t->GetNode());
    const TextLayoutResult& L = t->LayoutFor(g.LocalRect.Width, g.Scale());
    if (!mComposition.empty()) return mCaret;
    if (L.Lines.empty()) return static_cast<int>(utf8::CodePointCount(mText));
    const std::string& shown = t->Content();
    size_t visible = std::max<size_t>(1, t->VisibleLineCount(g));
    size_t li = 0;
    for (size_t i = 0; i < visible && i < L.Lines.size(); ++i)
        if (sp.y >= t->LineOrigin(g, OutputHeight(), i).y) li = i;
    const TextLine& line = L.Lines[li];
    Vector2 o = t->LineOrigin(g, OutputHeight(), li);
    auto off = utf8::Offsets(shown);
    // Nearest code point boundary on that line.
    int best = 0;
    float bestDist = 1e30f;
    for (size_t k = 0; k < off.size(); ++k) {
        if (off[k] < line.Begin || off[k] > line.End) continue;
        float x = o.x + TextEngine::Shared().Measure(std::string_view(shown).substr(line.Begin, off[k] - line.Begin),
                                                     L.PixelSize, t->Style);
        float d = std::fabs(x - sp.x);
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

void InputField::DrawOverlay(UIDrawContext& dc, bool selection)
{
    if (!mFocused) return;
    rp::Text* t = TextComponent.Get();
    if (!t || !t->GetNode() || !t->GetNode()->ActiveInHierarchy()) return;
    NodeGeometry g = UIGeometry::Of(t->GetNode());
    float scale = g.Scale();
    const TextLayoutResult& L = t->LayoutFor(g.LocalRect.Width, scale);
    const std::string& shown = t->Content();
    auto off = utf8::Offsets(shown);
    float lineH = L.LineHeight > 0 ? L.LineHeight : t->PixelSizeAt(scale) * 1.2f;
    auto lineOf = [&](size_t byte) -> size_t {
        for (size_t i = 0; i < L.Lines.size(); ++i)
            if (byte <= L.Lines[i].End && (i + 1 == L.Lines.size() || byte < L.Lines[i + 1].Begin)) return i;
        return L.Lines.empty() ? 0 : L.Lines.size() - 1;
    };
    auto pointAt = [&](size_t byte) -> Vector2 {
        if (L.Lines.empty()) return t->LineOrigin(g, dc.OutputHeight(), 0);
        size_t li = lineOf(byte);
        Vector2 o = t->LineOrigin(g, dc.OutputHeight(), li);
        size_t b = std::clamp(byte, L.Lines[li].Begin, L.Lines[li].End);
        return {
            o.x + TextEngine::Shared().Measure(std::string_view(shown).substr(L.Lines[li].Begin, b - L.Lines[li].Begin),
                                               L.PixelSize, t->Style),
            o.y};
    };
    // Output pixels back to the text node's space, for the drawing calls.
    Matrix2D inv = g.ToWorld.Inverse();
    auto localRect = [&](Vector2 topLeft, float w, float h) {
        Vector2 a = inv.Apply({topLeft.x, dc.OutputHeight() - topLeft.y - h});
        Vector2 b = inv.Apply({topLeft.x + w, dc.OutputHeight() - topLeft.y});
        return Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
    };
    if (selection) {
        if (mCaret == mAnchor || !mComposition.empty() || L.Lines.empty()) return;
        size_t a = off[static_cast<size_t>(std::min(mCaret, mAnchor))];
        size_t b = off[static_cast<size_t>(std::min<int>(std::max(mCaret, mAnchor), static_cast<int>(off.size()) - 1))];
        for (size_t li = lineOf(a); li <= lineOf(b) && li < L.Lines.size(); ++li) {
            size_t s0 = std::max(a, L.Lines[li].Begin), s1 = std::min(b, L.Lines[li].End);
            Vector2 p0 = pointAt(s0), p1 = pointAt(s1);
            if (li != lineOf(s0)) continue;
            dc.FillRect(g, localRect(p0, std::max(1.f, p1.x - p0.x), lineH), SelectionColor);
        }
        return;
    }
    double phase = CaretBlinkRate > 0 ? std::fmod(Now() - mBlinkStart, 1.0 / CaretBlinkRate) * CaretBlinkRate : 0.0;
    if (phase >= 0.5) return;
    int dcaret = std::min<int>(DisplayCaret(), static_cast<int>(off.size()) - 1);
    Vector2 p = pointAt(off[static_cast<size_t>(std::max(0, dcaret))]);
    dc.FillRect(g, localRect(p, std::max(1.f, CaretWidth * scale), lineH), CaretColor);
    if (!mComposition.empty()) {
        // Underline the composition so it reads as not yet committed.
        size_t c0 = off[static_cast<size_t>(std::min<int>(mCaret, static_cast<int>(off.size()) - 1))];
        size_t c1 = std::min(shown.size(), c0 + mComposition.size());
        Vector2 u0 = pointAt(c0), u1 = pointAt(c1);
        dc.FillRect(g, localRect({u0.x, u0.y + lineH - 2 * scale}, std::max(1.f, u1.x - u0.x), std::max(1.f, scale)),
                    CaretColor);
    }
}

} // namespace rp
