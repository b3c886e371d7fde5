#pragma once
// The canvas: anti-aliased drawing in logical pixels into a PixelBuffer at a scale factor.
//
// Coordinates are logical pixels, translated by the current origin and multiplied by the scale
// factor. Rectangle edges (fills, borders, rectangular clips) are snapped to device pixels, so
// hairlines are crisp and abutting cells with fractional widths show no seam; curves, paths and
// text are anti-aliased with exact coverage.

#include <memory>

#include "toolkit/render/color.hpp"
#include "toolkit/render/geometry.hpp"
#include "toolkit/render/image.hpp"
#include "toolkit/render/path.hpp"
#include "toolkit/render/pixel_buffer.hpp"

namespace toolkit {

class TextLayout;

class Canvas {
public:
    // Draws into `target` at `scale` physical pixels per logical pixel; only pixels inside
    // `device_clip` (the whole target when omitted) change.
    Canvas(PixelBuffer& target, float scale);
    Canvas(PixelBuffer& target, float scale, IntRect device_clip);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Saves the origin and the clip; restore() brings back the last saved state.
    void save();
    void restore();
    // Moves the origin by (dx, dy) logical pixels.
    void translate(float dx, float dy);

    // Narrows the clip to a rectangle or a rounded rectangle (anti-aliased corners).
    void clip_rect(Rect r);
    void clip_rounded_rect(Rect r, CornerRadii radii);
    // True when nothing of `r` (logical, relative to the origin) can show.
    bool quick_reject(Rect r) const;

    // Draws what follows, up to end_layer(), into a group composited at `opacity` (0 to 1) as one.
    void begin_layer(float opacity);
    void end_layer();

    // Fills a rectangle (edges snapped to device pixels; a thin one keeps at least one device pixel).
    void fill_rect(Rect r, Color c);
    // Fills a rounded rectangle; radii larger than half a side are reduced as CSS does.
    void fill_rounded_rect(Rect r, CornerRadii radii, Color c);
    // A border of `width` drawn inside the bounds of the rounded rectangle `r`.
    void draw_border(Rect r, CornerRadii radii, float width, Color c);
    // The drop shadow of a rounded rectangle: moved by `offset`, blurred with a Gaussian of
    // sigma = blur / 2 (blur 0 is a hard edge). Only the canvas clip applies, not the shape.
    void draw_shadow(Rect shape, CornerRadii radii, Point offset, float blur, Color c);

    // Fills a path (non-zero winding) mapped into logical pixels by `transform`.
    void fill_path(const Path& path, const PathTransform& transform, Color c);
    // Strokes a path with round caps and round joins; `width` is in logical pixels, whatever the
    // transform's scale.
    void stroke_path(const Path& path, const PathTransform& transform, float width, Color c);

    // Draws an image stretched into `dest`, bilinear when `smooth`, else nearest pixel.
    void draw_image(const Image& image, Rect dest, bool smooth = true);

    // Draws laid-out text with its box's top-left corner at `origin`; baselines snap to device pixels.
    void draw_text(const TextLayout& layout, Point origin, Color c);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit
