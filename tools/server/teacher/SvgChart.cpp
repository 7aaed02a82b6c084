/*
 * Builds two kinds of chart as SVG text, bars and a percentage line. Both start with the opening
 * tag, add the grid and then their own marks, and close the element themselves. They share one
 * plot area, and because y grows downwards in SVG, a value's height is subtracted from the bottom
 * of that area.
 */
#include "server/teacher/SvgChart.h"

#include "server/teacher/Html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rp::server {

namespace {

// The plot area is 600 - 36 - 8 = 556 wide and 200 - 10 - 24 = 166 high, from y = 10 to y = 176.
// The left margin holds the axis labels, the bottom one the labels under the bars.
constexpr double kWidth = 600, kHeight = 200, kLeft = 36, kRight = 8, kTop = 10, kBottom = 24;

std::string ChartNum(double value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}

// Leaves the svg element open; the caller must append the closing tag.
std::string ChartOpen(const std::string& title)
{
    return "<svg viewBox=\"0 0 " + ChartNum(kWidth) + " " + ChartNum(kHeight) + "\" role=\"img\" aria-label=\"" +
           html::Escape(title) + "\"><title>" + html::Escape(title) + "</title>";
}

// The axis and a labelled grid line at the top value and its half.
std::string ChartAxis(double top, const std::string& unit)
{
    const double plotBottom = kHeight - kBottom;
    std::string svg;
    for (double fraction : {0.0, 0.5, 1.0}) {
        // The three lines lie at y = 176, 93 and 10.
        double y = plotBottom - fraction * (plotBottom - kTop);
        svg += "<line class=\"axis\" x1=\"" + ChartNum(kLeft) + "\" y1=\"" + ChartNum(y) + "\" x2=\"" +
               ChartNum(kWidth - kRight) + "\" y2=\"" + ChartNum(y) + "\"/>";
        char label[32];
        // One decimal at most, and %g drops a trailing zero: a top of 5 gives 0, 2.5 and 5. The
        // unit is an argument, not part of the format, so a percent sign prints as it is.
        std::snprintf(label, sizeof label, "%g%s", std::round(top * fraction * 10) / 10, unit.c_str());
        svg += "<text x=\"" + ChartNum(kLeft - 4) + "\" y=\"" + ChartNum(y + 4) + "\" text-anchor=\"end\">" +
               html::Escape(label) + "</text>";
    }
    return svg;
}

} // namespace

std::string SvgChart::Bars(const std::vector<Point>& points, const std::string& title, double floor)
{
    // Starting from floor keeps top above zero when there are no points or all are zero; the bar
    // heights are divided by it.
    double top = floor;
    for (const Point& p : points) top = std::max(top, p.Value);
    // Rounded up to a whole number: with a largest value of 7.2 the axis ends at 8 and that bar is
    // 149.4 high.
    top = std::ceil(top);
    std::string svg = ChartOpen(title) + ChartAxis(top, "");
    const double plotBottom = kHeight - kBottom, plotWidth = kWidth - kLeft - kRight;
    const double slot = points.empty() ? plotWidth : plotWidth / static_cast<double>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        // A negative value draws a bar of no height, while its tooltip still shows the number.
        double h = std::max(0.0, p.Value) / top * (plotBottom - kTop);
        // The bar fills the middle 70% of its slot. Ten points give slots of 55.6 and bars 38.9
        // wide.
        double x = kLeft + slot * static_cast<double>(i) + slot * 0.15;
        svg += "<rect class=\"bar\" x=\"" + ChartNum(x) + "\" y=\"" + ChartNum(plotBottom - h) + "\" width=\"" +
               ChartNum(slot * 0.7) + "\" height=\"" + ChartNum(h) + "\"><title>" + html::Escape(p.Label) + ": " +
               ChartNum(p.Value) + "</title></rect>";
        // A label a week, counted back from the last day, keeps them apart on a phone.
        if ((points.size() - 1 - i) % 7 == 0)
            svg += "<text x=\"" + ChartNum(x + slot * 0.35) + "\" y=\"" + ChartNum(kHeight - 8) +
                   "\" text-anchor=\"middle\">" + html::Escape(p.Label) + "</text>";
    }
    return svg + "</svg>";
}

std::string SvgChart::Percent(const std::vector<Point>& points, const std::string& title)
{
    std::string svg = ChartOpen(title) + ChartAxis(100, "%");
    const double plotBottom = kHeight - kBottom, plotWidth = kWidth - kLeft - kRight;
    auto xOf = [&](size_t i) {
        // A single point sits in the middle, which also avoids dividing by zero. Three points lie
        // at x = 36, 314 and 592.
        return points.size() < 2 ? kLeft + plotWidth / 2
                                 : kLeft + plotWidth * static_cast<double>(i) / static_cast<double>(points.size() - 1);
    };
    // Clamped for drawing only; the tooltip keeps the value as given. 75 lands at y = 51.5.
    auto yOf = [&](double v) { return plotBottom - std::clamp(v, 0.0, 100.0) / 100 * (plotBottom - kTop); };
    if (points.size() >= 2) {
        std::string path;
        // Moves to the first point and draws lines to the rest: 0 and 100 give "M36.0 176.0 L592.0
        // 10.0".
        for (size_t i = 0; i < points.size(); ++i)
            path += (i ? " L" : "M") + ChartNum(xOf(i)) + " " + ChartNum(yOf(points[i].Value));
        svg += "<path class=\"line\" d=\"" + path + "\"/>";
    }
    // Drawn after the line so that the dots lie on top of it. A single point shows as a dot alone.
    for (size_t i = 0; i < points.size(); ++i)
        svg += "<circle class=\"dot\" cx=\"" + ChartNum(xOf(i)) + "\" cy=\"" + ChartNum(yOf(points[i].Value)) +
               "\" r=\"3\"><title>" + html::Escape(points[i].Label) + ": " + ChartNum(points[i].Value) +
               "%</title></circle>";
    if (points.empty())
        svg += "<text x=\"" + ChartNum(kWidth / 2) + "\" y=\"" + ChartNum(kHeight / 2) +
               "\" text-anchor=\"middle\">暂无练习</text>";
    return svg + "</svg>";
}

} // namespace rp::server
