#include <doctest/doctest.h>

#include "golden.hpp"
#include "toolkit/render/canvas.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "toolkit/text/text_engine.hpp"

using namespace toolkit;

namespace {

constexpr Color PAPER = Color::from_rgb(0xFFFFFF);
constexpr Color INK = Color::from_rgb(0x111214);
constexpr Color MUTED = Color::from_rgb(0x6A6E77);

void text_scene(Canvas& c, TextEngine& engine) {
    c.fill_rect({0, 0, 320, 200}, PAPER);
    float y = 6;
    for (int weight : {400, 500, 600, 700}) {
        TextLayout l = engine.layout("Shadeloom #FF6B35 \xE2\x89\x88 \xE2\x98\x85 \xC3\x97 \xC2\xB7", {"DejaVu Sans", 13, weight});
        c.draw_text(l, {8, y}, INK);
        y += l.height() + 2;
    }
    TextLayout cjk = engine.layout("\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4  \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E  \xE4\xB8\xAD\xE6\x96\x87  English",
                                   {"DejaVu Sans", 14, 400});
    c.draw_text(cjk, {8, y}, INK);
    y += cjk.height() + 4;
    // Wrapped in a box 140 wide, centred; elided at 120; a wrapped CJK paragraph.
    TextBox wrap{140, -1, TextWrap::word, TextElide::none, TextAlign::center};
    TextLayout para = engine.layout("A row label long enough to wrap makes its row taller", {"DejaVu Sans", 12, 400}, wrap);
    c.fill_rect({8, y, 140, para.height()}, Color::from_rgb(0xF0F1F3));
    c.draw_text(para, {8, y}, MUTED);
    TextLayout cjk_para = engine.layout(
        "\xE5\xB1\x8F\xE5\xB9\x95\xE5\x8F\x96\xE8\x89\xB2\xE5\x99\xA8\xE3\x80\x82\xE8\xBD\xBB\xE9\x87\x8F\xE7\xBA\xA7\xE7\x9A\x84\xE5\xB1\x8F\xE5\xB9\x95\xE9\xA2\x9C\xE8\x89\xB2\xE6\x8B\xBE\xE5\x8F\x96\xE5\xB7\xA5\xE5\x85\xB7",
        {"DejaVu Sans", 12, 400}, {150, -1, TextWrap::word});
    c.draw_text(cjk_para, {160, y}, INK);
    y += std::max(para.height(), cjk_para.height()) + 4;
    TextLayout elided = engine.layout("Medium Slate Blue and a very long name", {"DejaVu Sans", 12, 400},
                                      {120, -1, TextWrap::none, TextElide::end});
    c.draw_text(elided, {8, y}, INK);
    TextLayout mono = engine.layout("rgb(255, 107, 53)", {"DejaVu Sans Mono", 12, 400});
    c.draw_text(mono, {160, y}, INK);
}

}  // namespace

TEST_CASE("text in Latin and CJK with weights, wrapping and elision") {
    TextEngine engine(test_fonts::source());
    for (float scale : {1.0f, 2.0f}) {
        PixelBuffer frame(int(320 * scale), int(200 * scale));
        Canvas c(frame, scale);
        text_scene(c, engine);
        golden::check(scale == 1 ? "text_1x" : "text_2x", frame);
    }
}
