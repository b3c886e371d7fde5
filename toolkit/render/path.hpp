#pragma once
// Vector paths: SVG path data, the path type and how a path maps into a box.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/render/geometry.hpp"

namespace toolkit {

// A path of sub-paths made of lines and cubic Bézier curves (quadratics and arcs become cubics).
class Path {
public:
    enum class Verb : std::uint8_t { move, line, cubic, close };

    void move_to(Point p);
    void line_to(Point p);
    void quad_to(Point control, Point end);
    void cubic_to(Point c1, Point c2, Point end);
    // An SVG elliptical arc from the current point to `end`.
    void arc_to(float rx, float ry, float x_axis_rotation_deg, bool large_arc, bool sweep, Point end);
    void close();

    bool empty() const { return verbs_.empty(); }
    // Bounds of all points, control points included.
    Rect control_bounds() const;

    const std::vector<Verb>& verbs() const { return verbs_; }
    // Points in verb order: move and line take 1, cubic 3, close none.
    const std::vector<Point>& points() const { return points_; }
    friend bool operator==(const Path&, const Path&) = default;

private:
    std::vector<Verb> verbs_;
    std::vector<Point> points_;
    Point current_{}, start_{};
};

// The result of parsing SVG path data.
struct SvgPathParse {
    Path path;                          // everything up to the first error, as SVG renderers draw it
    std::optional<std::size_t> error;   // byte offset of the first error, if any
};

// Parses SVG path data: every command, absolute and relative, implicit repetition, compact numbers
// ("1.1.9", "-.9", "1e-3") and arc flags written without separators.
SvgPathParse parse_svg_path(std::string_view data);

// Maps path coordinates into logical pixels: p' = p * scale + offset (scale per axis).
struct PathTransform {
    float scale_x = 1, scale_y = 1;
    float dx = 0, dy = 0;

    // Fits `view_box` into `box`, uniformly scaled and centred (SVG's xMidYMid meet).
    static PathTransform fit(Rect view_box, Rect box);
    Point apply(Point p) const { return {p.x * scale_x + dx, p.y * scale_y + dy}; }
};

}  // namespace toolkit
