#include "toolkit/elements/canvas_painter.hpp"

#include <unordered_map>

#include "toolkit/render/canvas.hpp"
#include "toolkit/render/path.hpp"
#include "toolkit/text/text_engine.hpp"
#include "toolkit/text/text_layout.hpp"

namespace toolkit {
namespace {

TextStyle style_of(const FontSpec& f) { return {f.family, f.size, f.weight}; }

// Parsed icon paths, by their data (the UI draws a handful of fixed strings).
const Path& parsed(std::string_view data) {
    thread_local std::unordered_map<std::string, Path> cache;
    auto it = cache.find(std::string(data));
    if (it == cache.end()) {
        if (cache.size() > 256) cache.clear();
        it = cache.emplace(std::string(data), parse_svg_path(data).path).first;
    }
    return it->second;
}

}  // namespace

CanvasPainter::CanvasPainter(Canvas& canvas, TextEngine* engine) : canvas_(canvas), engine_(engine) {}
CanvasPainter::~CanvasPainter() = default;

void CanvasPainter::save() { canvas_.save(); }
void CanvasPainter::restore() { canvas_.restore(); }
void CanvasPainter::translate(float dx, float dy) { canvas_.translate(dx, dy); }
void CanvasPainter::clip_rect(Rect r) { canvas_.clip_rect(r); }
void CanvasPainter::clip_rounded_rect(Rect r, CornerRadii radii) {
    if (radii.is_zero())
        canvas_.clip_rect(r);
    else
        canvas_.clip_rounded_rect(r, radii);
}
bool CanvasPainter::quick_reject(Rect r) const { return canvas_.quick_reject(r); }
void CanvasPainter::begin_layer(float opacity) { canvas_.begin_layer(opacity); }
void CanvasPainter::end_layer() { canvas_.end_layer(); }

void CanvasPainter::fill_rounded_rect(Rect r, CornerRadii radii, Color c) {
    if (radii.is_zero())
        canvas_.fill_rect(r, c);
    else
        canvas_.fill_rounded_rect(r, radii, c);
}
void CanvasPainter::draw_border(Rect r, CornerRadii radii, float width, Color c) {
    canvas_.draw_border(r, radii, width, c);
}
void CanvasPainter::draw_shadow(Rect shape, CornerRadii radii, Point offset, float blur, Color c) {
    canvas_.draw_shadow(shape, radii, offset, blur, c);
}

void CanvasPainter::draw_path(const PathStyle& style, Rect dest) {
    const Path& path = parsed(style.data);
    const PathTransform t = PathTransform::fit(style.view_box, dest);
    if (!style.fill.is_transparent()) canvas_.fill_path(path, t, style.fill);
    if (!style.stroke.is_transparent() && style.stroke_width > 0)
        canvas_.stroke_path(path, t, style.stroke_width, style.stroke);
}

void CanvasPainter::draw_image(const Image& image, Rect dest, bool smooth) { canvas_.draw_image(image, dest, smooth); }

void CanvasPainter::draw_text(std::string_view text, const FontSpec& font, const TextOptions& o, Rect box, Color c) {
    if (!engine_) return;
    TextBox tb;
    tb.width = box.width;
    tb.height = box.height;
    tb.wrap = o.wrap ? TextWrap::word : TextWrap::none;
    tb.elide = o.elide ? TextElide::end : TextElide::none;
    tb.align = o.horizontal == HAlign::left ? TextAlign::left : o.horizontal == HAlign::center ? TextAlign::center
                                                                                             : TextAlign::right;
    tb.valign = o.vertical == VAlign::top ? TextVAlign::top : o.vertical == VAlign::center ? TextVAlign::center
                                                                                          : TextVAlign::bottom;
    canvas_.draw_text(engine_->layout(text, style_of(font), tb), {box.x, box.y}, c);
}

Size EngineTextService::natural_size(std::string_view text, const FontSpec& font) {
    const auto e = engine_.natural_size(text, style_of(font));
    return {e.width, e.height};
}

float EngineTextService::height_for_width(std::string_view text, const FontSpec& font, float width) {
    return engine_.height_for_width(text, style_of(font), width);
}

float EngineTextService::min_wrap_width(std::string_view text, const FontSpec& font) {
    return engine_.min_wrap_width(text, style_of(font));
}

float EngineTextService::caret_x(std::string_view text, const FontSpec& font, std::size_t offset) {
    return engine_.layout(text, style_of(font)).caret_x(offset);
}

std::size_t EngineTextService::offset_at(std::string_view text, const FontSpec& font, float x) {
    return engine_.layout(text, style_of(font)).offset_at(x, 0);
}

float EngineTextService::baseline(const FontSpec& font) {
    // Lines share their gap above and below, as the engine places them.
    const TextLayout l = engine_.layout("", style_of(font));
    return (l.line_height() - l.ascent() - l.descent()) / 2 + l.ascent();
}

}  // namespace toolkit
