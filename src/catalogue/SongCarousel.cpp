/*
 * Pure arithmetic for centring cards, with no state of its own. Positions gives one content x per
 * card, FindClosest picks the one to aim at, and Glide moves there over several frames.
 */
#include "catalogue/SongCarousel.h"

#include <algorithm>
#include <cmath>

namespace rp {

// With a viewport of 720, spacing 20 and widths 200, 200 and 100, the results are 260, 260 - 220 =
// 40 and 40 - 170 = -130. They fall because the content moves left to bring later cards to the
// middle.
std::vector<float> SongCarousel::Positions(float viewportWidth, float spacing, const std::vector<float>& cardWidths)
{
    std::vector<float> positions;
    positions.reserve(cardWidths.size());
    for (size_t i = 0; i < cardWidths.size(); ++i) {
        if (i == 0)
            positions.push_back(viewportWidth / 2 - cardWidths[0] / 2);
        else
            positions.push_back(positions[i - 1] - (spacing + cardWidths[i - 1] / 2 + cardWidths[i] / 2));
    }
    return positions;
}

SongCarousel::Closest SongCarousel::FindClosest(const std::vector<float>& positions, float x)
{
    Closest best;
    float bestDistance = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        const float d = std::fabs(positions[i] - x);
        // The strict comparison keeps the earlier card on a tie: for 260 and 40, x = 150 is 110
        // from both and gives index 0.
        if (i == 0 || d < bestDistance) {
            best = {i, positions[i]};
            bestDistance = d;
        }
    }
    return best;
}

float SongCarousel::Glide(float x, float target, float speed, float dt)
{
    // Without the upper limit a long frame would overshoot: speed 10 and dt 0.2 make 2, which is
    // cut to 1 and lands on the target.
    const float t = std::clamp(speed * dt, 0.0f, 1.0f);
    return x + (target - x) * t;
}

} // namespace rp
