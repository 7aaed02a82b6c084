/*
 * Holds, for each rhythm figure, the stroke offsets as fractions of a beat. Defaults builds the
 * pad's own table, ParseKnock turns text into a list fit for Set, and Strokes looks a figure up
 * for the scheduler.
 */
#include "device/pad/RhythmFigures.h"

#include <algorithm>
#include <charconv>

namespace rp {

RhythmFigures RhythmFigures::Defaults()
{
    RhythmFigures figures;
    figures.Set(static_cast<uint8_t>(Note::None), {});
    figures.Set(static_cast<uint8_t>(Note::Crotchet), {0.0f});
    figures.Set(static_cast<uint8_t>(Note::Quaver), {0.0f, 0.5f});
    figures.Set(static_cast<uint8_t>(Note::EightSixteen), {0.0f, 0.5f, 0.75f});
    figures.Set(static_cast<uint8_t>(Note::SixteenEight), {0.0f, 0.25f, 0.5f});
    figures.Set(static_cast<uint8_t>(Note::Tercet), {0.0f, 1.0f / 3.0f, 2.0f / 3.0f});
    figures.Set(static_cast<uint8_t>(Note::Semiquaver), {0.0f, 0.25f, 0.5f, 0.75f});
    figures.Set(static_cast<uint8_t>(Note::FrontDotted), {0.0f, 0.75f});
    figures.Set(static_cast<uint8_t>(Note::BehindDotted), {0.0f, 0.25f});
    return figures;
}

std::optional<std::vector<float>> RhythmFigures::ParseKnock(std::string_view knock)
{
    std::vector<float> strokes;
    // Empty text is a valid figure without strokes, not an error.
    if (knock.empty()) return strokes;
    size_t start = 0;
    // The `<=` gives a trailing dash one more, empty piece, so "0-" is refused.
    while (start <= knock.size()) {
        size_t end = knock.find('-', start);
        if (end == std::string_view::npos) end = knock.size();
        auto piece = knock.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        float value = 0;
        auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The negated comparisons also refuse NaN, and the pointer check refuses leftovers such as
        // "0.5x".
        if (piece.empty() || ec != std::errc() || ptr != piece.data() + piece.size() || !(value >= 0.0f) ||
            !(value < 1.0f)) {
            return std::nullopt;
        }
        strokes.push_back(value);
        start = end + 1;
    }
    return strokes;
}

void RhythmFigures::Set(uint8_t figure, std::vector<float> strokes)
{
    // PadSimulator queues expected strokes in this order and relies on them being sorted by time.
    std::sort(strokes.begin(), strokes.end());
    mFigures[figure] = std::move(strokes);
}

const std::vector<float>& RhythmFigures::Strokes(uint8_t figure) const
{
    // Static, so the reference returned for an unknown figure stays valid.
    static const std::vector<float> kNone;
    auto it = mFigures.find(figure);
    return it == mFigures.end() ? kNone : it->second;
}

} // namespace rp
