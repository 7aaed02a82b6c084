#pragma once

#include <cstddef>
#include <vector>

namespace rp {

// The song carousel's geometry: where the content must sit to centre each card, which card is
// nearest, and the glide towards it.
struct SongCarousel {
    // Content x that centres each card: p0 = W/2 - w0/2, pi = p(i-1) - (s + w(i-1)/2 + wi/2).
    static std::vector<float> Positions(float viewportWidth, float spacing, const std::vector<float>& cardWidths);

    struct Closest {
        size_t Index = 0;
        float Position = 0;
    };
    // The position nearest to x (the first one on a tie); index 0 and position 0 when empty.
    static Closest FindClosest(const std::vector<float>& positions, float x);

    // One frame of the glide: from x towards target by the fraction speed * dt, clamped to 1.
    static float Glide(float x, float target, float speed, float dt);
};

} // namespace rp
