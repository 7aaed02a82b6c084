#pragma once

#include <string>
#include <vector>

namespace rp::server {

// Small charts drawn on the server as inline SVG, scaled to the page's width by the stylesheet.
class SvgChart {
public:
    struct Point {
        std::string Label; // shown under some bars, and as the tooltip
        double Value = 0;
    };

    // Bars from zero; the axis goes up to the largest value (at least `floor`).
    static std::string Bars(const std::vector<Point>& points, const std::string& title, double floor = 1);
    // A line with a dot per point on a fixed 0 to 100 scale.
    static std::string Percent(const std::vector<Point>& points, const std::string& title);
};

} // namespace rp::server
