// The header, pick button, tab bar and toast in a real window under Wine,
// driven with injected input and checked on the screen.
#include <doctest/doctest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "toolkit/backends/win32/clipboard.hpp"
#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"
#include "ui/header/card_button.hpp"
#include "ui/header/color_card.hpp"
#include "ui/header/shade_strip.hpp"
#include "ui/main_window.hpp"
#include "ui/pick_button.hpp"
#include "ui/tab_bar.hpp"
#include "ui/toast.hpp"
#include "ui/tests/harness/wine_scene.hpp"

using namespace std::chrono_literals;
using namespace send_input;
using Log = std::vector<std::string>;

namespace {

// The window on the real core, the settings page closed.
struct Scene : harness::WineScene {
    std::shared_ptr<ui::MainWindow> mw;

    Scene() : harness::WineScene(false), mw(h->shared()) {}
    ~Scene() { mouse_to(5, 5); }
    toolkit::Window& window() { return mw->window(); }
    bool settle(const std::function<bool()>& done) { return test::pump_until(loop(), done); }
    Log log() { return harness::lines_with_state(h->log()); }
    float scale() { return window().scale_factor(); }

    // Screen pixel of a logical point of the client area.
    POINT screen(float x, float y) {
        POINT p{LONG(x * scale()), LONG(y * scale())};
        ClientToScreen(hwnd(), &p);
        return p;
    }
    POINT centre(toolkit::Element& e) {
        const toolkit::Point at = e.window_position();
        return screen(at.x + e.width() / 2, at.y + e.height() / 2);
    }
    // The pauses are pacing: the window takes each input before the next arrives.
    void move(POINT p) {
        mouse_to(p.x, p.y);
        test::pump_for(loop(), 60ms);
    }
    void click(POINT p) {
        move(p);
        mouse_button(MOUSEEVENTF_LEFTDOWN);
        test::pump_for(loop(), 30ms);
        mouse_button(MOUSEEVENTF_LEFTUP);
        test::pump_for(loop(), 60ms);
    }
    void type(const std::wstring& text) {
        for (wchar_t u : text) type_unit(u);
    }
    void press(WORD vk) {
        key(vk, false);
        key(vk, true);
        test::pump_for(loop(), 60ms);
    }
    toolkit::Color sample(POINT p, const std::string& png = {}) {
        auto px = test::capture_screen(p.x, p.y, 1, 1, png);
        return px.width() == 1 ? px.pixel(0, 0) : toolkit::Color{};
    }
    // The pixel once the window is at rest and the screen shows its last frame: the same colour
    // in two captures in a row.
    toolkit::Color resting(POINT p) {
        toolkit::Color last{};
        int same = 0;
        settle([&] {
            if (!at_rest()) {
                same = 0;
                return false;
            }
            const toolkit::Color c = sample(p);
            same = same > 0 && c == last ? same + 1 : 1;
            last = c;
            return same >= 2;
        });
        return last;
    }
    void shot(const std::string& name) {
        std::filesystem::create_directories("render-out");
        // The capture is converted on the Unix side: give it a Unix path.
        std::string dir = std::filesystem::absolute("render-out").string();
        if (dir.size() > 2 && dir[1] == ':') dir = dir.substr(2);
        for (char& c : dir)
            if (c == '\\') c = '/';
        POINT o = screen(0, 0);
        test::capture_screen(o.x, o.y, int(window().width() * scale()), int(window().height() * scale()),
                             dir + "/" + name + ".png");
    }
    template <class T>
    T& find() {
        return h->get<T>();
    }
    ui::ColorCard& card() { return find<ui::ColorCard>(); }
};

bool close_to(toolkit::Color a, toolkit::Color b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace

TEST_CASE("typing a colour into the hex field applies it; non-ASCII text arrives intact") {
    Scene s;
    auto& card = s.card();
    s.click(s.centre(card.edit()));
    REQUIRE(s.settle([&] { return s.mw->hex_editing(); }));
    s.type(L"rgb(1, 2, 3)");
    CHECK(s.settle([&] { return s.mw->hex_input() == "rgb(1, 2, 3)"; }));
    s.press(VK_RETURN);
    CHECK(s.settle([&] { return !s.log().empty(); }));
    CHECK(s.log() == Log{"color-entered rgb(1, 2, 3) tab=0"});
    CHECK(s.settle([&] { return s.mw->hex_text() == "#010203"; }));
    REQUIRE(s.settle([&] { return s.at_rest(); }));  // the card's fade
    const toolkit::Point at = card.window_position();
    const POINT inside = s.screen(at.x + 150, at.y + 100);
    CHECK(s.settle([&] { return close_to(s.sample(inside), toolkit::Color::from_rgb(0x010203)); }));
    s.shot("ui_content_wine_entered");

    s.h->clear_log();
    s.click(s.centre(card.edit()));
    REQUIRE(s.settle([&] { return s.mw->hex_editing(); }));
    s.type(L"r\u00F6d \u8D64");
    s.press(VK_RETURN);
    CHECK(s.settle([&] { return !s.log().empty(); }));
    CHECK(s.log() == Log{"color-entered r\xC3\xB6" "d \xE8\xB5\xA4 tab=0"});
    CHECK(s.mw->toast_text() == "Unrecognized color");
    REQUIRE(s.settle([&] { return s.at_rest(); }));  // the toast's rise
    auto& toast = s.find<ui::Toast>();
    const toolkit::Point pill = toast.pill().window_position();
    const POINT on_pill = s.screen(pill.x + 40, pill.y + 3);
    CHECK(s.settle([&] { return close_to(s.sample(on_pill), toolkit::Color::from_rgb(0x1B1C1F)); }));
    s.shot("ui_content_wine_invalid");
}

TEST_CASE("Escape, a card click and Ctrl+V in the hex field") {
    Scene s;
    auto& card = s.card();
    s.click(s.centre(card.edit()));
    REQUIRE(s.settle([&] { return s.mw->hex_editing(); }));
    s.type(L"abc");
    s.press(VK_ESCAPE);
    CHECK(s.settle([&] { return !s.mw->hex_editing(); }));
    s.type(L"zz");  // to nobody
    test::pump_for(s.loop(), 100ms);  // nothing may arrive within this
    CHECK(s.mw->hex_input() == "abc");

    s.click(s.centre(card.edit()));
    REQUIRE(s.settle([&] { return s.mw->hex_editing(); }));
    s.click(s.centre(card.name()));
    CHECK(s.settle([&] { return !s.mw->hex_editing(); }));
    CHECK(s.log().empty());

    REQUIRE(toolkit::win32::set_clipboard_text(nullptr, "#123456"));
    s.click(s.centre(card.edit()));
    REQUIRE(s.settle([&] { return s.mw->hex_editing(); }));
    key(VK_CONTROL, false);
    key('V', false);
    key('V', true);
    key(VK_CONTROL, true);
    CHECK(s.settle([&] { return s.mw->hex_input() == "#123456"; }));
    s.press(VK_RETURN);
    CHECK(s.settle([&] { return s.mw->hex_text() == "#123456"; }));
}

TEST_CASE("the first click on the hex text focuses, the second copies with the check mark") {
    Scene s;
    auto& card = s.card();
    const toolkit::Point at = card.hex_display().window_position();
    const POINT p = s.screen(at.x + 30, at.y + card.hex_display().height() / 2);
    s.click(p);
    CHECK(s.settle([&] { return card.hex_scope().has_focus(); }));
    CHECK(s.log().empty());
    s.click(p);
    CHECK(s.settle([&] { return !s.log().empty(); }));
    CHECK(s.log() == Log{"copy-format hex tab=0"});
    CHECK(card.copy().icon_path() == s.mw->globals->icons.icon_check());
    REQUIRE(s.settle([&] { return s.at_rest(); }));
    s.shot("ui_content_wine_copied");
    CHECK(s.settle([&] { return card.copy().icon_path() == s.mw->globals->icons.icon_copy(); }));
}

TEST_CASE("strip, pick button and tabs under the pointer") {
    Scene s;
    auto& strip = s.find<ui::ShadeStrip>();
    auto cells = strip.cells();
    REQUIRE(cells.size() == 9);
    s.move(s.centre(*cells[1]));
    CHECK(s.settle([&] { return strip.cells()[1]->dot() != nullptr; }));
    const toolkit::Point c1 = cells[1]->window_position();
    const auto item = *s.mw->shade_items()->row_data(1);
    // The dot at 60 % over the swatch.
    const toolkit::Color dot = s.resting(s.screen(c1.x + cells[1]->width() / 2, c1.y + 12));
    CHECK(!close_to(dot, item.swatch, 2));
    s.click(s.centre(*cells[1]));
    CHECK(s.settle([&] { return !s.log().empty(); }));
    CHECK(s.log() == Log{"set-color " + item.label + " tab=0"});

    auto& pick = s.find<ui::PickButton>();
    const auto& theme = s.mw->globals->theme;
    const toolkit::Point pb = pick.window_position();
    const POINT edge = s.screen(pb.x + 8, pb.y + 22);
    CHECK(close_to(s.resting(edge), theme.text()));
    s.move(edge);
    REQUIRE(s.settle([&] { return pick.touch_area().has_hover(); }));
    const toolkit::Color hovered = s.resting(edge);
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    REQUIRE(s.settle([&] { return pick.touch_area().pressed(); }));
    const toolkit::Color pressed = s.resting(edge);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(s.settle([&] { return s.log().size() == 2; }));
    CHECK(s.log().back() == "pick tab=0");
    // The light theme's veil lightens the dark button, more when pressed.
    CHECK(hovered.r > theme.text().r + 15);
    CHECK(pressed.r > hovered.r + 15);

    auto& tabs = s.find<ui::TabBar>();
    s.click(s.centre(*tabs.segments()[2]));
    CHECK(s.settle([&] { return s.mw->current_tab() == 2; }));
    CHECK(s.log().back() == "tab-changed 2 tab=2");
    REQUIRE(s.settle([&] { return s.at_rest(); }));
    s.shot("ui_content_wine_tabs");
}
