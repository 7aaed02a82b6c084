#include "engine/render/PolygonClip.h"

#include <cmath>

namespace rp {

float SignedArea2(const std::vector<Vector2>& p)
{
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

std::vector<Vector2> ClipToConvex(const std::vector<Vector2>& subject, const std::vector<Vector2>& clip)
{
    if (subject.size() < 3 || clip.size() < 3) return {};
    const float winding = SignedArea2(clip) >= 0 ? 1.f : -1.f;
    // Distances are scaled by the edge length, so the tolerance is in units of the points.
    auto side = [&](Vector2 a, Vector2 b, Vector2 p) {
        float ex = b.x - a.x, ey = b.y - a.y;
        float len = std::sqrt(ex * ex + ey * ey);
        if (len <= 0) return 0.f;
        return winding * (ex * (p.y - a.y) - ey * (p.x - a.x)) / len;
    };
    constexpr float kOnEdge = 1e-4f;
    std::vector<Vector2> out = subject;
    for (size_t i = 0; i < clip.size() && out.size() >= 3; ++i) {
        Vector2 a = clip[i], b = clip[(i + 1) % clip.size()];
        std::vector<Vector2> in = std::move(out);
        out.clear();
        for (size_t j = 0; j < in.size(); ++j) {
            Vector2 p = in[j], q = in[(j + 1) % in.size()];
            float sp = side(a, b, p), sq = side(a, b, q);
            bool pin = sp >= -kOnEdge, qin = sq >= -kOnEdge;
            if (pin) out.push_back(p);
            if (pin != qin) {
                float t = sp / (sp - sq);
                out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
            }
        }
    }
    // What is left of a shape that only touches the clip has no area.
    if (out.size() < 3 || std::fabs(SignedArea2(out)) < 1e-6f) out.clear();
    return out;
}

} // namespace rp
