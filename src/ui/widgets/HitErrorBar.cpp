/*
 * Draws a timing histogram from plain images placed by anchors, as shares of this node's width and
 * height. Show asks Part for the pieces in a fixed order: track, two windows, one bar per bin,
 * centre line, mean marker. Part creates a piece on first use and returns the same one later, so
 * repeated calls restyle the existing nodes. The shares and the mean's position are kept for the
 * getters.
 */
#include "ui/widgets/HitErrorBar.h"

#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "ui/Palette.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {

const Color kTrack = palette::Track;
const Color kGoodBand = palette::VioletPale;
const Color kPerfectBand = palette::VioletSoft;
const Color kBar = palette::Violet;
const Color kCentre = palette::Ink;
const Color kMean = palette::Sunny;

// Across the bar, 0 at 150 ms early and 1 at 150 ms late.
float Across(double ms)
{
    const double range = TimingSummary::kRangeMs;
    // With a range of 150, 0 ms gives 0.5 and 30 ms gives 180 / 300 = 0.6; anything beyond the
    // range sits on the edge.
    return static_cast<float>(std::clamp((ms + range) / (2 * range), 0.0, 1.0));
}

} // namespace

Node* HitErrorBar::Part(size_t index, const char* name)
{
    while (mParts.size() <= index) mParts.emplace_back();
    // Pieces are known by index alone and the name counts only at creation, so Show must ask in
    // the same order every time. A piece whose node is gone is made anew.
    if (Node* existing = mParts[index].Get()) return existing;
    Node* node = Node::Create(name, GetNode());
    auto* image = node->AddComponent<Image>();
    // The pieces are for looking at and must not take pointer input.
    image->RaycastTarget = false;
    mParts[index] = Ref<Node>(node);
    return node;
}

void HitErrorBar::Show(const TimingSummary& summary, int perfectMs, int goodMs)
{
    // A band from x0 to x1 (shares of the width), from y0 to y1 (shares of the height).
    auto place = [](Node* n, float x0, float x1, float y0, float y1, Color c) {
        n->Rect().anchorMin = {x0, y0};
        n->Rect().anchorMax = {x1, y1};
        // With no size or offset of their own, the pieces follow the bar when it is resized.
        n->Rect().sizeDelta = {0, 0};
        n->Rect().anchoredPosition = {0, 0};
        n->GetComponent<Image>()->SetColor(c);
        n->SetActive(true);
    };
    size_t part = 0;
    place(Part(part++, "Track"), 0, 1, 0, 1, kTrack);
    place(Part(part++, "GoodWindow"), Across(-goodMs), Across(goodMs), 0, 1, kGoodBand);
    place(Part(part++, "PerfectWindow"), Across(-perfectMs), Across(perfectMs), 0, 1, kPerfectBand);

    // A run without strokes gives 0 here; the bins are then all hidden, which also keeps the
    // division below from meeting a zero.
    const int32_t tallest = *std::max_element(summary.Histogram.begin(), summary.Histogram.end());
    mShares.assign(TimingSummary::kBins, 0.0f);
    constexpr float kBinWidth = 1.0f / TimingSummary::kBins;
    for (int i = 0; i < TimingSummary::kBins; ++i) {
        const int32_t count = summary.Histogram[static_cast<size_t>(i)];
        // The piece is fetched even for an empty bin, so that the centre line and the mean keep
        // their indices from run to run.
        Node* bar = Part(part++, "Bin");
        if (count <= 0 || tallest <= 0) {
            bar->SetActive(false);
            continue;
        }
        // Even one stroke shows: at least a tenth of the height.
        const float share = std::max(0.1f, static_cast<float>(count) / static_cast<float>(tallest));
        // The raised share is what gets stored: with a tallest bin of 40, 10 strokes give 0.25 and
        // 1 stroke gives 0.1 instead of 0.025. Empty bins stay at 0.
        mShares[static_cast<size_t>(i)] = share;
        // A gap of 15% on each side leaves the bar 70% of its bin.
        place(bar, i * kBinWidth + kBinWidth * 0.15f, (i + 1) * kBinWidth - kBinWidth * 0.15f, 0, share, kBar);
    }
    place(Part(part++, "OnTime"), 0.5f - 0.002f, 0.5f + 0.002f, 0, 1, kCentre);
    Node* mean = Part(part++, "Mean");
    if (summary.Count > 0) {
        mMeanAt = Across(summary.MeanMs);
        // A mean of -30 ms lands at 0.4, so the marker spans 0.394 to 0.406.
        place(mean, mMeanAt - 0.006f, mMeanAt + 0.006f, 0, 1, kMean);
    } else {
        mMeanAt = -1;
        mean->SetActive(false);
    }
}

} // namespace rp
