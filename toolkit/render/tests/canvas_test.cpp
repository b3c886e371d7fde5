#include <doctest/doctest.h>

#include "golden.hpp"
#include "icons.hpp"
#include "toolkit/render/canvas.hpp"

using namespace toolkit;

namespace {

constexpr Color PAPER = Color::from_rgb(0xF6F6F7);
constexpr Color INK = Color::from_rgb(0x111214);
constexpr Color ACCENT = Color::from_rgb(0x6B5CF6);

// Rounded rectangles with one and four radii, borders of 1, 1.5 and 2 px, a hairline and a strip of
// nine cells of fractional width.
void shapes_scene(Canvas& c) {
    c.fill_rect({0, 0, 360, 120}, PAPER);
    c.fill_rounded_rect({10, 10, 60, 40}, 10, ACCENT);
    c.fill_rounded_rect({80, 10, 60, 40}, CornerRadii(0, 14, 4, 20), Color::from_rgb(0x15803D));
    c.draw_border({160, 10, 60, 40}, 8, 1, INK);
    c.draw_border({230, 10, 60, 40}, 8, 1.5f, INK);
    c.draw_border({300, 10, 50, 40}, CornerRadii(12, 0, 12, 0), 2, ACCENT);
    c.fill_rounded_rect({10, 60, 40, 40}, 20, Color::from_rgba(0xDC262680));  // a circle, translucent
    c.fill_rect({0, 104.3f, 360, 1}, Color::from_rgb(0xE6E7EA));             // a divider off the grid
    // The strip: 348 px in nine cells, rounded at both ends, no seams between them.
    float cell = 348.0f / 9;
    for (int i = 0; i < 9; ++i) {
        CornerRadii r = i == 0 ? CornerRadii(8, 0, 0, 8) : i == 8 ? CornerRadii(0, 8, 8, 0) : CornerRadii(0);
        c.fill_rounded_rect({60 + cell * float(i) * 0.85f, 60, cell * 0.85f, 36}, r, Color::from_rgb(0x202125));
    }
}

}  // namespace

TEST_CASE("rounded rectangles, borders, hairlines and strip cells at three scales") {
    struct Case {
        float scale;
        const char* name;
    } cases[] = {{1, "shapes_1x"}, {1.25f, "shapes_1.25x"}, {2, "shapes_2x"}};
    for (const Case& k : cases) {
        PixelBuffer frame(int(360 * k.scale), int(120 * k.scale));
        Canvas c(frame, k.scale);
        shapes_scene(c);
        golden::check(k.name, frame);
    }
}

TEST_CASE("the fourteen icons at 14, 15, 16 and 18 px, scale 1 and 2") {
    const float sizes[] = {14, 15, 16, 18};
    for (float scale : {1.0f, 2.0f}) {
        PixelBuffer frame(int(14 * 24 * scale), int(4 * 24 * scale));
        Canvas c(frame, scale);
        c.fill_rect({0, 0, 14 * 24, 4 * 24}, PAPER);
        for (int row = 0; row < 4; ++row) {
            for (std::size_t i = 0; i < icons::ALL.size(); ++i) {
                SvgPathParse parsed = parse_svg_path(icons::ALL[i]);
                REQUIRE_FALSE(parsed.error);
                float size = sizes[row];
                Rect box{float(i) * 24 + (24 - size) / 2, float(row) * 24 + (24 - size) / 2, size, size};
                PathTransform t = PathTransform::fit({0, 0, 24, 24}, box);
                // The star once filled, as a parent can set a fill colour.
                if (i == 13 && row == 3) c.fill_path(parsed.path, t, Color::from_rgb(0xFBBF24));
                c.stroke_path(parsed.path, t, 1.75f, INK);
            }
        }
        golden::check(scale == 1 ? "icons_1x" : "icons_2x", frame);
    }
}

TEST_CASE("drop shadows: blur, offset, colour with alpha, not clipped to the shape") {
    PixelBuffer frame(300, 110);
    Canvas c(frame, 1);
    c.fill_rect({0, 0, 300, 110}, PAPER);
    // The toast's pill: offset (0, 4), blur 16, black at 0x40.
    c.draw_shadow({20, 30, 120, 34}, 10, {0, 4}, 16, Color::from_rgba(0x00000040));
    c.fill_rounded_rect({20, 30, 120, 34}, 10, Color::from_rgb(0x202125));
    // A switch knob: blur 2, no offset; and a segmented thumb with blur 0 (a hard edge).
    c.draw_shadow({170, 36, 16, 16}, 8, {0, 0}, 2, Color::from_rgba(0x00000030));
    c.fill_rounded_rect({170, 36, 16, 16}, 8, Color::white());
    c.draw_shadow({210, 30, 70, 28}, 7, {0, 1}, 0, Color::from_rgba(0x0000001A));
    c.fill_rounded_rect({210, 30, 70, 28}, 7, Color::white());
    golden::check("shadows", frame);
}

TEST_CASE("clip stack and opacity layers") {
    PixelBuffer frame(240, 100);
    Canvas c(frame, 1);
    c.fill_rect({0, 0, 240, 100}, PAPER);
    // A rounded clip holding a hover shade and a wider child.
    c.save();
    c.clip_rounded_rect({10, 10, 100, 80}, 16);
    c.fill_rect({0, 0, 240, 100}, Color::from_rgb(0xE4E5E9));
    c.fill_rect({0, 60, 240, 40}, ACCENT);
    c.save();
    c.clip_rect({30.4f, 0, 40, 100});  // nested: a rectangle inside the rounded clip
    c.fill_rect({0, 0, 240, 100}, Color::from_rgba(0xDC2626A0));
    c.restore();
    c.restore();
    // A group at 50 %: the overlap of its two shapes must not show darker.
    c.begin_layer(0.5f);
    c.draw_shadow({130, 20, 90, 40}, 10, {0, 4}, 8, Color::from_rgba(0x00000060));
    c.fill_rounded_rect({130, 20, 90, 40}, 10, INK);
    c.fill_rounded_rect({170, 40, 50, 40}, 10, INK);
    c.end_layer();
    golden::check("clip_layers", frame);

    // Inside the group the two shapes are one colour at half strength.
    Color overlap = frame.pixel(190, 50), single = frame.pixel(150, 30);
    CHECK(std::abs(int(overlap.r) - int(single.r)) <= 1);
}
