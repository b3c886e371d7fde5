#pragma once
// Polygon coverage by signed-area accumulation: every edge adds its exact area to the cells it
// crosses, and a running sum along each row gives the winding-weighted coverage (non-zero rule).

#include <cstdint>
#include <vector>

#include "toolkit/render/detail/blend.hpp"
#include "toolkit/render/path.hpp"

namespace toolkit::detail {

class Rasterizer {
public:
    // Starts a new shape covering device pixels `area` (absolute coordinates).
    void reset(IntRect area);
    IntRect area() const { return area_; }
    // Adds an edge in absolute device coordinates; contours must be closed by their caller.
    void line(Point p0, Point p1);
    // Adds a closed polygon.
    void polygon(const Point* points, std::size_t count);
    // Blends the shape in `color` (premultiplied).
    void fill(const Target& target, std::uint32_t color);
    // The coverage (0 to 255) over area(), row after row.
    void coverage(std::vector<std::uint8_t>& out);

private:
    void clipped_line(Point p0, Point p1);
    IntRect area_;
    int stride_ = 0;
    std::vector<float> cells_;
    std::vector<std::uint8_t> row_;
};

// A flattened contour in device coordinates.
struct Polyline {
    std::vector<Point> points;
    bool closed = false;
};

// Flattens `path` mapped by `transform` and then scaled by `scale` (plus `origin`, in device pixels)
// to within `tolerance` device pixels.
void flatten(const Path& path, const PathTransform& transform, float scale, Point origin, float tolerance,
             std::vector<Polyline>& out);

// Emits the outline of round-capped, round-joined strokes of `half_width` device pixels; all contours
// wind the same way, so their union is what the non-zero rule fills.
void stroke(const std::vector<Polyline>& lines, float half_width, Rasterizer& raster);

}  // namespace toolkit::detail
