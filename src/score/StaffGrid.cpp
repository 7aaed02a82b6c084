/*
 * Computes where beats fall on a row and draws them as ticks with bar numbers. StaffGrid holds the
 * pure arithmetic; StaffGridView keeps a pool of nodes and reassigns them to the visible marks on
 * each Show. The view is bound to a grid node first, then given a score's meter by Reset, then
 * shown repeatedly as the container moves. Ticks and numbers are created on demand and hidden
 * rather than removed when fewer are needed.
 */
#include "score/StaffGrid.h"

#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rp {

namespace {

constexpr Color kTickColor{0.914f, 0.894f, 0.969f, 0.45f}; // Track, faint
constexpr Color kBarTickColor{1.0f, 0.69f, 0.125f, 0.9f};  // Sunny
constexpr Color kNumberColor{1.0f, 0.69f, 0.125f, 0.8f};

// Returns null when the node cannot be created. The box is a little taller than the font, so size
// 44 gives 52.
Node* MakeText(const char* name, Node* parent, int size, FontStyle style)
{
    Node* node = Node::Create(name, parent);
    if (!node) return nullptr;
    auto* text = node->AddComponent<Text>();
    text->FontSize = size;
    text->Style = style;
    text->Alignment = TextAnchor::MiddleCenter;
    text->RaycastTarget = false;
    text->SetColor(kNumberColor);
    node->Rect().sizeDelta = {64, float(size) + 8};
    return node;
}

} // namespace

// With a quarter of 256, an eighth beat is 256 * 4 / 8 = 128 and a half beat 512. The 0 for other
// denominators makes Marks return nothing.
float StaffGrid::BeatWidth(int32_t quarterWidth, int32_t denominator)
{
    switch (denominator) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
            return float(quarterWidth) * 4.0f / float(denominator);
        default:
            return 0.0f;
    }
}

std::vector<StaffGrid::Mark> StaffGrid::Marks(float from, float to, float rowWidth, int32_t quarterWidth,
                                              int32_t numerator, int32_t denominator, float headX)
{
    std::vector<Mark> out;
    const float beat = BeatWidth(quarterWidth, denominator);
    // A beat of 0 would divide by zero below and never advance the loop, and a numerator of 0
    // would break the bar arithmetic.
    if (!(beat > 0) || numerator <= 0 || !(to > from)) return out;
    // The row's end is shifted by headX like the beats, so the beat exactly at rowWidth is left
    // out: with width 1024 and beat 256, beats 0 to 3 remain.
    const float last = std::min(to, rowWidth + headX);
    // Starts at the first beat not before `from`: for 300, headX 18 and beat 256, 282 / 256 rounds
    // up to 2, at x 530. Stretches before the row start at beat 0.
    int64_t k = std::max<int64_t>(0, int64_t(std::ceil((from - headX) / beat)));
    for (;; ++k) {
        const float x = float(k) * beat + headX;
        if (x >= last) break;
        // Rounding in the division can leave the first beat slightly short of `from`.
        if (x < from) continue;
        // With four beats to a bar, k = 5 is no bar start and belongs to bar 5 / 4 + 1 = 2.
        out.push_back({x, k % numerator == 0, int32_t(k / numerator) + 1});
    }
    return out;
}

void StaffGridView::Bind(Node* grid)
{
    // Binding the same node again keeps the pool. For another node the references are dropped,
    // without destroying the old nodes here, and new ones are made under the new grid.
    if (mGrid.Get() == grid) return;
    mGrid = Ref<Node>(grid);
    mSlots.clear();
    mUsed = 0;
    mSignature = {};
}

void StaffGridView::Reset(int32_t numerator, int32_t denominator, int32_t quarterWidth, float rowWidth)
{
    mNumerator = numerator;
    mDenominator = denominator;
    mQuarterWidth = quarterWidth;
    mRowWidth = rowWidth;
    Node* grid = mGrid.Get();
    // The meter is already stored, but without a grid no signature is made; binding one later
    // needs another Reset for it.
    if (!grid) return;
    if (!mSignature) {
        Node* sig = Node::Create("TimeSignature", grid);
        if (!sig) return;
        sig->Rect().anchorMin = sig->Rect().anchorMax = {0, 0.5f};
        sig->Rect().sizeDelta = {64, 120};
        mSignature = Ref<Node>(sig);
        for (const char* part : {"Top", "Bottom"}) MakeText(part, sig, 44, FontStyle::Bold);
    }
    Node* sig = mSignature.Get();
    sig->Rect().anchoredPosition = {-56, kLineY};
    if (Node* top = sig->Find("Top")) {
        top->GetComponent<Text>()->SetText(std::to_string(numerator));
        top->Rect().anchoredPosition = {0, 24};
    }
    if (Node* bottom = sig->Find("Bottom")) {
        bottom->GetComponent<Text>()->SetText(std::to_string(denominator));
        bottom->Rect().anchoredPosition = {0, -24};
    }
    // Bars count from 1, so -1 matches none and the next Show rewrites the number.
    for (Slot& slot : mSlots) slot.ShownBar = -1;
}

// Grows the pool up to index i. The reference holds only until the next growth, which may move the
// slots. A slot is added even if its nodes could not be created, so the loop ends and Show checks
// both references.
StaffGridView::Slot& StaffGridView::SlotAt(size_t i)
{
    while (mSlots.size() <= i) {
        Slot slot;
        Node* grid = mGrid.Get();
        if (Node* tick = Node::Create("Tick", grid)) {
            tick->Rect().anchorMin = tick->Rect().anchorMax = {0, 0.5f};
            auto* image = tick->AddComponent<Image>();
            image->RaycastTarget = false;
            slot.Tick = Ref<Node>(tick);
        }
        if (Node* number = MakeText("Bar", grid, 28, FontStyle::Normal)) {
            number->Rect().anchorMin = number->Rect().anchorMax = {0, 0.5f};
            slot.Number = Ref<Node>(number);
        }
        mSlots.push_back(std::move(slot));
    }
    return mSlots[i];
}

void StaffGridView::Show(float containerX, float from, float to)
{
    Node* grid = mGrid.Get();
    if (!grid) return;
    // Marks are in row coordinates; moving the grid with the container keeps them under the notes.
    grid->Rect().anchoredPosition.x = containerX;
    const auto marks = StaffGrid::Marks(from, to, mRowWidth, mQuarterWidth, mNumerator, mDenominator, kHeadX);
    for (size_t i = 0; i < marks.size(); ++i) {
        const StaffGrid::Mark& m = marks[i];
        Slot& slot = SlotAt(i);
        if (Node* tick = slot.Tick.Get()) {
            tick->Rect().anchoredPosition = {m.X, kLineY};
            tick->Rect().sizeDelta = m.BarStart ? Vector2{4, 56} : Vector2{3, 28};
            if (auto* image = tick->GetComponent<Image>()) image->SetColor(m.BarStart ? kBarTickColor : kTickColor);
            tick->SetActive(true);
        }
        if (Node* number = slot.Number.Get()) {
            number->SetActive(m.BarStart);
            if (m.BarStart) {
                number->Rect().anchoredPosition = {m.X + 4, 136};
                // The text is set only when the slot takes on a different bar, not on each call.
                if (slot.ShownBar != m.Bar) {
                    number->GetComponent<Text>()->SetText(std::to_string(m.Bar));
                    slot.ShownBar = m.Bar;
                }
            }
        }
    }
    // Hides what the last call used and this one does not: after 9 marks, 6 marks hide slots 6 to
    // 8. mUsed must keep the old count until then.
    for (size_t i = marks.size(); i < mUsed; ++i) {
        if (Node* tick = mSlots[i].Tick.Get()) tick->SetActive(false);
        if (Node* number = mSlots[i].Number.Get()) number->SetActive(false);
    }
    mUsed = marks.size();
}

} // namespace rp
