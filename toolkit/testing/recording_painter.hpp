#pragma once
// A painter that records what is drawn, in window coordinates, for tests.

#include <string>
#include <vector>

#include "toolkit/elements/painter.hpp"

namespace toolkit {

class RecordingPainter final : public Painter {
public:
    struct Op {
        enum class Kind : std::uint8_t { fill, border, shadow, path, image, text, layer } kind;
        Rect rect;             // window coordinates (logical px)
        Color color;           // fill, border, shadow or text colour; stroke for paths
        std::string text;      // text, or path data
        float value = 0;       // border or stroke width, blur, layer opacity
        CornerRadii radii;
    };
    std::vector<Op> ops;

    // The ops of one kind, in drawing order.
    std::vector<Op> of(Op::Kind k) const;
    // The last text op showing `text`, if any.
    const Op* find_text(std::string_view text) const;

    void save() override;
    void restore() override;
    void translate(float dx, float dy) override;
    void clip_rect(Rect r) override;
    void clip_rounded_rect(Rect r, CornerRadii radii) override;
    bool quick_reject(Rect r) const override;
    void begin_layer(float opacity) override;
    void end_layer() override {}
    void fill_rounded_rect(Rect r, CornerRadii radii, Color c) override;
    void draw_border(Rect r, CornerRadii radii, float width, Color c) override;
    void draw_shadow(Rect shape, CornerRadii radii, Point offset, float blur, Color c) override;
    void draw_path(const PathStyle& path, Rect dest) override;
    void draw_image(const Image& image, Rect dest, bool smooth) override;
    void draw_text(std::string_view text, const FontSpec& font, const TextOptions& options, Rect box,
                   Color c) override;

private:
    struct State {
        Point origin;
        Rect clip{-1e9f, -1e9f, 2e9f, 2e9f};
    };
    Rect place(Rect r) const { return r.translated(state_.origin.x, state_.origin.y); }
    State state_;
    std::vector<State> stack_;
};

}  // namespace toolkit
