/*
 * Keeps scene nodes only for the chart entries in the half-open index window [mFirst, mLast). Bind
 * supplies the container and sources, Reset sizes two arrays that run parallel to the chart's
 * entries, and repeated calls to Show move the window, dropping and making nodes at its edges. A
 * note's visual is also listed in its hit block while it exists, so making and dropping must keep
 * both sides in step. Chart, blocks and templates are held as plain pointers and must outlive
 * their use here.
 */
#include "score/NotationView.h"

#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "framework/SpawnPool.h"
#include "score/BaseNote.h"

#include <algorithm>

namespace rp {

namespace {

// Anchors the node to the middle of its parent's left edge, so x counts from that edge. A pivotX
// of 0.5 centres the node on x, while 0 makes it start there; the vertical pivot and position are
// left alone.
void PlaceAt(Node* node, float x, float pivotX)
{
    RectTransform& r = node->Rect();
    r.anchorMin = {0.0f, 0.5f};
    r.anchorMax = {0.0f, 0.5f};
    r.pivot = {pivotX, r.pivot.y};
    r.anchoredPosition.x = x;
}

} // namespace

void NotationView::Bind(Node* container, const NoteTemplates* templates, SpawnPool* pool)
{
    mContainer = Ref<Node>(container);
    mTemplates = templates;
    mPool = Ref<SpawnPool>(pool);
}

void NotationView::Reset(const NotationChart* chart, const std::vector<std::shared_ptr<HitBlock>>* blocks)
{
    // Must come before the new pointers are stored: Drop looks up the old chart's entries and the
    // old blocks. Both must therefore still exist when Reset is called with visuals on show.
    Clear();
    mChart = chart;
    mBlocks = blocks;
    const size_t n = chart ? chart->entries.size() : 0;
    mNodes.assign(n, {});
    mVisuals.assign(n, {});
}

void NotationView::Clear()
{
    for (size_t i = mFirst; i < mLast && i < mNodes.size(); ++i) Drop(i);
    mFirst = mLast = 0;
    mNodes.clear();
    mVisuals.clear();
    if (Node* container = mContainer.Get())
        for (Node* child : container->Children())
            if (child->ActiveSelf()) Node::Destroy(child);
}

// Returns a node under the container, or null when the pool or the template gives none. A pooled
// node is reparented here, whereas Instantiate receives the parent directly.
Node* NotationView::Take(const Template& tmpl)
{
    Node* container = mContainer.Get();
    if (SpawnPool* pool = mPool.Get()) {
        Node* node = pool->Spawn(tmpl);
        if (node) node->SetParent(container);
        return node;
    }
    auto made = tmpl.Instantiate(container);
    if (!made) {
        GameEntry::LogError("[NotationPlayer] " + made.error());
        return nullptr;
    }
    return *made;
}

void NotationView::GiveBack(Node* node)
{
    if (!node) return;
    SpawnPool* pool = mPool.Get();
    // A node the pool does not accept is destroyed, so it does not linger in the container.
    if (!pool || !pool->Despawn(node)) Node::Destroy(node);
}

// Example: with entries 3 to 7 live (window [3, 8)) and a new range of [5, 10), entries 3 and 4
// are dropped, 5 to 7 stay untouched, and 8 and 9 are made.
void NotationView::Show(float from, float to)
{
    if (!mChart || !mTemplates || !mContainer) return;
    auto [first, last] = mChart->Range(from, to);
    // Leavers go first, so the pool has their nodes back before Make asks for new ones.
    for (size_t i = mFirst; i < mLast; ++i)
        if (i < first || i >= last) Drop(i);
    bool made = false;
    // Testing the node rather than the old window means an entry that got no node is tried again
    // on the next call.
    for (size_t i = first; i < last; ++i)
        if (!mNodes[i]) {
            Make(i);
            made = true;
        }
    mFirst = first;
    // Keeps mLast from falling below mFirst, since LiveCount subtracts them as unsigned values.
    mLast = std::max(first, last);
    // Linking waits until the loop is done because a partner may lie further right. The whole
    // window is gone through again, as a note made earlier may have had its partner arrive only
    // now.
    if (made) LinkPartners();
}

void NotationView::LinkPartners()
{
    // Ties and brackets whose both ends have a visual know each other.
    for (size_t i = mFirst; i < mLast; ++i) {
        BaseNote* note = mVisuals[i].Get();
        if (!note) continue;
        const NotationChart::Entry& e = mChart->entries[i];
        if (e.tieTo >= 0)
            if (BaseNote* partner = mVisuals[size_t(e.tieTo)].Get()) note->FromConnectLine(partner);
        if (e.bracketTo >= 0)
            if (BaseNote* partner = mVisuals[size_t(e.bracketTo)].Get()) note->FromConnectLine3(partner);
    }
}

void NotationView::Make(size_t i)
{
    const NotationChart::Entry& e = mChart->entries[i];
    if (e.BarLine()) {
        if (mTemplates->setionLine)
            if (Node* node = Take(*mTemplates->setionLine)) {
                PlaceAt(node, e.x, 0.5f);
                mNodes[i] = Ref<Node>(node);
            }
        return;
    }
    const auto& tmpl = mTemplates->For(e.item->length);
    if (!tmpl) {
        // A piece the conversion could not write: a mark of no width, answering no stroke.
        if (mTemplates->placeholder)
            if (Node* node = Take(*mTemplates->placeholder)) {
                PlaceAt(node, e.x, 0.5f);
                mNodes[i] = Ref<Node>(node);
            }
        return;
    }
    Node* node = Take(*tmpl);
    if (!node) return;
    // Stored before the component lookup, so a node without a note component is still given back
    // by Drop.
    mNodes[i] = Ref<Node>(node);
    BaseNote* note = node->GetComponent<BaseNote>();
    if (!note) {
        GameEntry::LogError("[NotationPlayer] note template without a note component: " + tmpl->Source());
        return;
    }
    const auto& entries = mChart->entries;
    // A pooled node may carry the state of the entry it showed before, so it is reset before Init.
    // The width comes from the template, not from the reused node.
    note->ResetForReuse(NoteTemplates::WidthOf(tmpl.get()));
    // Null when the left neighbour is a bar line or has no visual now. The neighbours' items and
    // beam flag come from the chart instead, so they are available at the window's edge too.
    BaseNote* previous = i > 0 ? mVisuals[i - 1].Get() : nullptr;
    note->SetPreviousBeam(i > 0 && entries[i - 1].beamRight);
    note->Init(e.item, i > 0 ? entries[i - 1].item : nullptr, i + 1 < entries.size() ? entries[i + 1].item : nullptr,
               previous, mChart->connectBase);
    PlaceAt(node, e.x, 0.0f);
    // The far ends are taken from the chart's positions, so the lines can be fitted even while the
    // partner has no visual.
    note->FitLines(e.tieTo >= 0 ? std::optional<float>(entries[size_t(e.tieTo)].x) : std::nullopt,
                   e.bracketTo >= 0 ? std::optional<float>(entries[size_t(e.bracketTo)].x) : std::nullopt);
    mVisuals[i] = Ref<BaseNote>(note);
    // Comes after Init and FitLines, so the block is applied to a note that is already set up. An
    // index outside the block list leaves the note unregistered.
    if (mBlocks && e.block >= 0 && size_t(e.block) < mBlocks->size()) {
        HitBlock& block = *(*mBlocks)[size_t(e.block)];
        block.uiElements.emplace_back(note);
        block.Apply(*note);
    }
}

void NotationView::Drop(size_t i)
{
    if (i >= mNodes.size()) return;
    const NotationChart::Entry& e = mChart->entries[i];
    // The block's list is cleaned before the node goes back; otherwise a pooled note reused for
    // another entry would still be listed under this block. References that have gone dead are
    // removed in the same pass.
    if (BaseNote* note = mVisuals[i].Get(); note && mBlocks && e.block >= 0 && size_t(e.block) < mBlocks->size()) {
        auto& elements = (*mBlocks)[size_t(e.block)]->uiElements;
        elements.erase(std::remove_if(elements.begin(), elements.end(),
                                      [note](const Ref<BaseNote>& r) { return r.Get() == note || !r; }),
                       elements.end());
    }
    GiveBack(mNodes[i].Get());
    mNodes[i].Reset();
    mVisuals[i].Reset();
}

} // namespace rp
