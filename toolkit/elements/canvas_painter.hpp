#pragma once
// The element painter and text measurement over the renderer and the text engine.

#include <memory>
#include <string>
#include <unordered_map>

#include "toolkit/elements/painter.hpp"
#include "toolkit/elements/text_service.hpp"

namespace toolkit {

class Canvas;
class TextEngine;
class Path;

// Paints through a Canvas; text goes through `engine` (no text without one).
class CanvasPainter final : public Painter {
public:
    CanvasPainter(Canvas& canvas, TextEngine* engine);
    ~CanvasPainter() override;

    void save() override;
    void restore() override;
    void translate(float dx, float dy) override;
    void clip_rect(Rect r) override;
    void clip_rounded_rect(Rect r, CornerRadii radii) override;
    bool quick_reject(Rect r) const override;
    void begin_layer(float opacity) override;
    void end_layer() override;
    void fill_rounded_rect(Rect r, CornerRadii radii, Color c) override;
    void draw_border(Rect r, CornerRadii radii, float width, Color c) override;
    void draw_shadow(Rect shape, CornerRadii radii, Point offset, float blur, Color c) override;
    void draw_path(const PathStyle& path, Rect dest) override;
    void draw_image(const Image& image, Rect dest, bool smooth) override;
    void draw_text(std::string_view text, const FontSpec& font, const TextOptions& options, Rect box,
                   Color c) override;

private:
    Canvas& canvas_;
    TextEngine* engine_;
};

// Text measurement by the text engine.
class EngineTextService final : public TextService {
public:
    explicit EngineTextService(TextEngine& engine) : engine_(engine) {}
    TextEngine& engine() { return engine_; }

    Size natural_size(std::string_view text, const FontSpec& font) override;
    float height_for_width(std::string_view text, const FontSpec& font, float width) override;
    float min_wrap_width(std::string_view text, const FontSpec& font) override;
    float caret_x(std::string_view text, const FontSpec& font, std::size_t offset) override;
    std::size_t offset_at(std::string_view text, const FontSpec& font, float x) override;
    float baseline(const FontSpec& font) override;

private:
    TextEngine& engine_;
};

}  // namespace toolkit
