// The standard widgets in both palettes at 100 % and 200 %, compared with golden
// images (also written to render-out/ in the build tree for looking at).
#include <doctest/doctest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/render/tests/golden.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/widgets/style.hpp"

using namespace toolkit;
using namespace toolkit::widgets;
using namespace std::chrono_literals;

namespace {

template <class E>
E& place(Window& w, float x, float y, float width) {
    auto& e = w.add<E>();
    e.x = x;
    e.y = y;
    e.width = width;
    return e;
}

struct Gallery {
    ComboBox* open_combo = nullptr;
    LineEdit* menu_edit = nullptr;
    LineEdit* focused_edit = nullptr;
    ScrollView* scroll = nullptr;
};

Gallery build(Window& w) {
    Gallery g;
    w.default_font_family = "DejaVu Sans";
    w.background = [] { return Style::current().dark() ? Color::from_rgb(0x18191C) : Color::white(); };

    auto languages = make_model<std::string>({"English", "한국어", "日本語", "中文 (简体)"});
    auto& combo = place<ComboBox>(w, 16, 16, 150);
    combo.model = languages;
    auto& disabled = place<ComboBox>(w, 16, 60, 150);
    disabled.model = make_model<std::string>({"HEX", "RGB", "HSL"});
    disabled.enabled = false;

    auto& empty = place<LineEdit>(w, 16, 108, 200);
    empty.placeholder_text = "{r}, {g}, {b}";
    auto& focused = place<LineEdit>(w, 16, 152, 200);
    focused.text = std::string("rgb({r} {g} {b})");
    focused.font_size = 12.5f;
    g.focused_edit = &focused;
    auto& off = place<LineEdit>(w, 16, 196, 200);
    off.text = std::string("read only");
    off.enabled = false;

    auto& scroll = place<ScrollView>(w, 16, 244, 200);
    scroll.height = 100;
    auto& column = scroll.add_content<Column>();
    column.padding(8);
    column.spacing = 4;
    for (int i = 0; i < 8; ++i) {
        auto& row = column.add<Rectangle>();
        row.fixed_height(22);
        row.radius = 4;
        row.background = [i] { return Color::from_rgb(i % 2 ? 0x6B5CF6 : 0x9A8CFA).with_alpha(0.35f); };
    }
    auto& frame = place<Rectangle>(w, 15, 243, 202);
    frame.height = 102;
    frame.border_width = 1;
    frame.radius = 4;
    frame.border_color = [] { return palette().border; };
    g.scroll = &scroll;

    std::vector<std::string> keys{"None"};
    for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
    auto& keys_combo = place<ComboBox>(w, 240, 16, 120);
    keys_combo.model = make_model(keys);
    keys_combo.current_index = 3;
    g.open_combo = &keys_combo;

    auto& menu_edit = place<LineEdit>(w, 400, 16, 200);
    menu_edit.text = std::string("#FF6B35");
    g.menu_edit = &menu_edit;
    return g;
}

}  // namespace

TEST_CASE("gallery of the standard widgets in both palettes at scale 1 and 2") {
    REQUIRE_MESSAGE(std::filesystem::exists(test_fonts::DEJAVU), "the test fonts are missing: run scripts/setup");
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        for (float scale : {1.0f, 2.0f}) {
            Style::current().color_scheme = scheme;
            HeadlessPlatform platform;
            platform.initial_scale = scale;
            platform.use_fonts(test_fonts::source());
            platform.clipboard = std::string("x");
            platform.menu_underlines_always = true;  // so that the menu shows its access keys
            Window window;
            Gallery g = build(window);
            window.set_size({640, 360});
            window.show();
            auto& native = HeadlessPlatform::backend_of(window);

            // Hover the scroll bar, open the key list with an entry under the pointer,
            // and the line edit's menu over a selection.
            native.pointer_move(16 + 200 - 4, 270);
            platform.advance(200ms);
            native.click(420, 32, PointerButton::left);
            native.key_press(Key::a, {.control = true});
            native.pointer_press(470, 32, PointerButton::right);
            native.pointer_release(470, 32, PointerButton::right);
            native.key_press(Key::down);
            g.open_combo->open_popup();
            native.pointer_move(280, 16 + 32 + 2 + 4 + 32 * 5 + 16);
            g.focused_edit->input().set_selection_offsets(4, 7);
            platform.advance(200ms);

            const std::string name = std::string("widgets_") + (scheme == ColorScheme::dark ? "dark" : "light") +
                                     (scale == 1 ? "_1x" : "_2x");
            golden::check(name, native.pixels());
        }
    }
    Style::current().color_scheme = ColorScheme::system;
}
