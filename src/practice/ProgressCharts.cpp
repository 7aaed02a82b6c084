/*
 * Turns one progress reply into a drawing made of reused image nodes and a few named texts, all
 * below this component's node. Show sets the headline, then either stops at the empty state or
 * lays out the bars and the two lines. Pictures are taken through Image, which walks mMade with
 * mUsed as its cursor, so Show resets the cursor first and calls Hide last to switch off what this
 * drawing did not take. Nodes change role between drawings, so callers set rectangle and colour
 * anew.
 */
#include "practice/ProgressCharts.h"

#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Palette.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {

// Areas inside the node, from its top-left corner, in canvas units.
constexpr float kBarsTop = 52, kBarsHeight = 88;
constexpr float kLinesTop = 184, kLinesHeight = 64;
constexpr float kOffsetRangeMs = 50;

// yFromTop counts downwards from the parent's top edge, hence the minus sign below. The rotation
// is reset because a reused node may have been a slanted segment in the previous drawing.
void Place(Node* n, float x, float yFromTop, float w, float h)
{
    auto& r = n->Rect();
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0, 1};
    r.anchoredPosition = {x, -yFromTop};
    r.sizeDelta = {w, h};
    r.localRotation = {0, 0, 0};
}

} // namespace

// Hands out the node at mUsed and moves the cursor on. Entries whose node has died are erased on
// the way; past the end a new node is made. The method's name hides the engine's class in here, so
// the type is written rp::Image.
Node* ProgressCharts::Image(const std::string& name)
{
    Node* n = nullptr;
    while (mUsed < mMade.size() && !(n = mMade[mUsed].Get())) mMade.erase(mMade.begin() + long(mUsed));
    if (!n || !n->GetComponent<rp::Image>()) {
        n = Node::Create(name, GetNode());
        n->AddComponent<rp::Image>()->RaycastTarget = false;
        mMade.insert(mMade.begin() + long(std::min(mUsed, mMade.size())), Ref<Node>(n));
    }
    ++mUsed;
    n->Name = name;
    n->SetActive(true);
    return n;
}

Node* ProgressCharts::Label(const std::string& name, int size)
{
    Node* n = Node::Create(name, GetNode());
    auto* text = n->AddComponent<Text>();
    text->FontSize = size;
    text->RaycastTarget = false;
    text->SetColor(palette::InkMuted);
    return n;
}

void ProgressCharts::Hide()
{
    for (size_t i = mUsed; i < mMade.size(); ++i)
        if (Node* n = mMade[i].Get()) n->SetActive(false);
}

void ProgressCharts::Show(const RetGameProgressProto& p)
{
    Node* self = GetNode();
    if (!self) return;
    mUsed = 0;
    // Texts are made once and found again by name.
    auto label = [&](const std::string& name, int size) {
        Node* n = self->Find(name);
        return n ? n : Label(name, size);
    };
    // The node has a fixed size (its anchors meet).
    const float width = self->Rect().sizeDelta.x;
    // Only Sessions decides this: a reply with Days but no runs still gets the empty state.
    mEmpty = p.Sessions.empty();
    float busiest = 0;
    for (const auto& d : p.Days) busiest = std::max(busiest, d.Minutes);
    float total = 0;
    for (const auto& d : p.Days) total += d.Minutes;

    if (mEmpty)
        mHeadline = "还没有练习记录，练一首歌或一段节拍器，这里就会画出你的进步";
    else
        mHeadline = "最近30天练习 " + std::to_string(static_cast<int>(std::lround(total))) + " 分钟" +
                    (p.Streak > 0 ? "，已连续练习 " + std::to_string(p.Streak) + " 天" : "，今天练一会儿吧");
    Node* headline = label("Headline", 28);
    Place(headline, 0, 0, width, 44);
    auto* headText = headline->GetComponent<Text>();
    headText->SetText(mHeadline);
    headText->SetColor(palette::Ink);
    headText->Alignment = mEmpty ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft;
    // Replaces the placement above, so the message is centred over the whole chart area, 248 units
    // high.
    if (mEmpty) Place(headline, 0, 0, width, kLinesTop + kLinesHeight);
    // The captions exist only after a first drawing with runs, so Find may give null; after an
    // empty state they are switched on again here.
    for (const char* name : {"DaysCaption", "RunsCaption"})
        if (Node* n = self->Find(name)) n->SetActive(!mEmpty);

    mDayShares.assign(p.Days.size(), 0.0f);
    mAccuracyPoints = mOffsetPoints = 0;
    if (mEmpty) {
        Hide();
        return;
    }

    // Minutes per day.
    const float slot = p.Days.empty() ? 0 : width / static_cast<float>(p.Days.size());
    for (size_t i = 0; i < p.Days.size(); ++i) {
        const float share = busiest > 0 ? p.Days[i].Minutes / busiest : 0;
        mDayShares[i] = share;
        // With a busiest day of 60 minutes, 15 minutes give a share of 0.25 and a bar 22 high, its
        // top at 118. Two minutes would give 2.9 and are raised to 6; a day without practice keeps
        // a stub of 4 in the track colour.
        const float h = share > 0 ? std::max(6.0f, share * kBarsHeight) : 4.0f;
        Node* bar = Image("Day");
        Place(bar, static_cast<float>(i) * slot + slot * 0.15f, kBarsTop + kBarsHeight - h, slot * 0.7f, h);
        const bool today = i + 1 == p.Days.size();
        bar->GetComponent<rp::Image>()->SetColor(share > 0 ? (today ? palette::Sunny : palette::Violet)
                                                           : palette::Track);
    }
    Node* days = label("DaysCaption", 28);
    Place(days, 0, kBarsTop + kBarsHeight + 4, width, 36);
    days->GetComponent<Text>()->SetText("每天练习分钟（最右是今天）");
    days->GetComponent<Text>()->Alignment = TextAnchor::MiddleLeft;

    // The last runs: accuracy and mean offset, each a line of dots and segments.
    Node* track = Image("LinesTrack");
    Place(track, 0, kLinesTop, width, kLinesHeight);
    track->GetComponent<rp::Image>()->SetColor(palette::Track);
    Node* middle = Image("OnTime");
    Place(middle, 0, kLinesTop + kLinesHeight / 2 - 1, width, 2);
    middle->GetComponent<rp::Image>()->SetColor(palette::FieldLine);
    const size_t n = p.Sessions.size();
    // The 8 units at each side leave room for half a dot. With a width of 616 and 4 runs the step
    // is 200, so x is 8, 208, 408 and 608; a single run sits at 8.
    const float step = n > 1 ? (width - 16) / static_cast<float>(n - 1) : 0;
    auto xOf = [&](size_t i) { return 8 + static_cast<float>(i) * step; };
    auto line = [&](auto yOf, bool (*has)(const RetGameProgressProto::Session&), Color colour, size_t& points) {
        bool havePrev = false;
        float px = 0, py = 0;
        for (size_t i = 0; i < n; ++i) {
            // A run without a value breaks the line: the next dot gets no segment back across the
            // gap.
            if (!has(p.Sessions[i])) {
                havePrev = false;
                continue;
            }
            const float x = xOf(i), y = yOf(p.Sessions[i]);
            if (havePrev) {
                // A segment from the last point: a thin image turned about its left end.
                const float dx = x - px, dy = y - py;
                Node* seg = Image("Segment");
                auto& r = seg->Rect();
                r.anchorMin = r.anchorMax = {0, 1};
                r.pivot = {0, 0.5f};
                r.anchoredPosition = {px, -py};
                r.sizeDelta = {std::sqrt(dx * dx + dy * dy), 3};
                // Here y grows downwards while the engine's y grows upwards, so the angle is
                // negated: dx 30 and dy 40 give a length of 50 and about -53 degrees.
                r.localRotation = {0, 0, -std::atan2(dy, dx) * 180.0f / 3.14159265f};
                seg->GetComponent<rp::Image>()->SetColor(colour);
            }
            Node* dot = Image("Point");
            Place(dot, x - 5, y - 5, 10, 10);
            dot->GetComponent<rp::Image>()->SetColor(colour);
            ++points;
            havePrev = true;
            px = x;
            py = y;
        }
    };
    line(
        [&](const RetGameProgressProto::Session& s) {
            return kLinesTop + kLinesHeight * (1 - std::clamp(s.Accuracy, 0.0f, 100.0f) / 100.0f);
        },
        [](const RetGameProgressProto::Session&) { return true; }, palette::Violet, mAccuracyPoints);
    line(
        [&](const RetGameProgressProto::Session& s) {
            // The value is read only after the predicate below has found it present. Late is up:
            // +25 ms gives 200, 0 gives 216, and -50 ms or less gives 248.
            const float m = std::clamp(*s.TimingMean, -kOffsetRangeMs, kOffsetRangeMs);
            return kLinesTop + kLinesHeight / 2 * (1 - m / kOffsetRangeMs);
        },
        [](const RetGameProgressProto::Session& s) { return s.TimingMean.has_value(); }, palette::Sunny, mOffsetPoints);
    Node* runs = label("RunsCaption", 28);
    Place(runs, 0, kLinesTop + kLinesHeight + 4, width, 36);
    runs->GetComponent<Text>()->SetText("最近" + std::to_string(n) + "次：紫线准确率，黄线偏差（上晚下早）");
    runs->GetComponent<Text>()->Alignment = TextAnchor::MiddleLeft;
    Hide();
}

} // namespace rp
