// The main window's frame on the real core: interface, geometry, preferred
// height, page area, title bar, settings page shell, outline and accessibility.
#include <doctest/doctest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "main/app.hpp"
#include "main/app_state.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/render/tests/golden.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "ui/globals.hpp"
#include "ui/icon.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/page_area.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace ui;
using namespace std::chrono_literals;
using toolkit::Color;
using toolkit::Element;
using toolkit::HeadlessPlatform;
using toolkit::Rect;
using toolkit::widgets::ScrollView;

namespace {

// A stub page: a scroll view whose content is one block `height` px high, with a
// touch area and a text input to aim at; optionally a wrapping text.
struct StubLog {
    int built = 0, destroyed = 0, clicks = 0;
};

struct Probe : Element {
    StubLog* log;
    explicit Probe(StubLog* l) : log(l) { ++log->built; }
    ~Probe() override { ++log->destroyed; }
};

PageFactory stub(float height, StubLog* log = nullptr, std::string wrapped = {}) {
    return [height, log, wrapped](Element& place, MainWindow& w) -> ScrollView& {
        auto& view = place.add<ScrollView>();
        auto& column = view.add_content<toolkit::Column>();
        if (log) column.add<Probe>(log);
        auto& block = column.add<toolkit::Rectangle>();
        block.fixed_height(height);
        auto& area = block.add<toolkit::TouchArea>();
        area.test_name = "stub.area";
        if (log) area.clicked = [log] { ++log->clicks; };
        auto& input = block.add<toolkit::TextInput>();
        input.test_name = "stub.input";
        input.height = 30;
        auto& hovered = block.add<toolkit::TextInput>();
        hovered.test_name = "stub.hovered";
        hovered.y = 40;
        hovered.height = 30;
        hovered.text.link(w.history_hovered);
        if (!wrapped.empty()) {
            auto& t = column.add<toolkit::Text>();
            t.text = wrapped;
            t.wrap = true;
        }
        return view;
    };
}

PageFactories stubs(float p, StubLog* log = nullptr) { return {stub(p, log), stub(p, log), stub(p, log)}; }

harness::Options with_pages(PageFactories pages) {
    harness::Options o;
    o.pages = std::move(pages);
    return o;
}

void near(float got, float want, float tolerance = 0.05f) {
    INFO("got ", got, " want ", want);
    CHECK(std::abs(got - want) <= tolerance);
}

toolkit::Rectangle& body(harness::Harness& h, const char* name) {
    return dynamic_cast<toolkit::Rectangle&>(h.get(name));
}
Icon& icon_of(harness::Harness& h, const char* name) {
    for (const auto& e : h.get(name).children())
        if (auto* i = dynamic_cast<Icon*>(e.get())) return *i;
    throw std::runtime_error("no icon");
}

// `top` drawn over the opaque `under`.
Color over(Color under, Color top) {
    auto mix = [&](int u, int t) { return std::uint8_t(std::lround(u + (t - u) * (top.a / 255.0))); };
    return {mix(under.r, top.r), mix(under.g, top.g), mix(under.b, top.b), 255};
}

}  // namespace

TEST_CASE("interface: creation, initial values, handlers") {
    SUBCASE("creation without a platform or a native window gives an error text") {
        CHECK_FALSE(MainWindow::create(nullptr).window);
        CHECK_FALSE(MainWindow::create(nullptr).error.empty());
        HeadlessPlatform platform;
        platform.fail_next_window = true;
        const auto failed = MainWindow::create(&platform);
        CHECK_FALSE(failed.window);
        CHECK_FALSE(failed.error.empty());
        CHECK(MainWindow::create(&platform).window);  // only the next one fails
    }
    SUBCASE("declared initial values") {
        HeadlessPlatform platform;
        auto created = MainWindow::create(&platform);
        REQUIRE(created.window);
        MainWindow& w = *created.window;
        CHECK(w.current_color() == Color::from_rgb(0xFF6B35));
        CHECK(w.on_color() == Color::white());
        CHECK(w.hex_text() == "#FF6B35");
        CHECK(w.rgb_text() == "rgb(255, 107, 53)");
        CHECK(w.color_name().empty());
        CHECK(w.version() == "1.0.0");
        CHECK(w.ui_font_family() == "Segoe UI");
        for (const auto* m : {&w.shade_items, &w.history_items, &w.favorite_items}) CHECK((*m)()->row_count() == 0);
        CHECK(w.format_rows()->row_count() == 0);
        CHECK(w.languages()->row_count() == 0);
        for (const auto* i : {&w.current_tab, &w.language_index, &w.theme_index, &w.zoom_index,
                              &w.history_size_index, &w.contrast_white_level})
            CHECK((*i)() == 0);
        for (const auto* b : {&w.always_on_top, &w.settings_open, &w.hex_editing, &w.toast_visible,
                              &w.before_windows_11, &w.is_favorite})
            CHECK_FALSE((*b)());
        CHECK(w.icon_small().empty());
        toolkit::update_dynamic_places();  // as the core's read does
        toolkit::Window& tw = toolkit_window(w);
        // The Values page without rows: 12 above its contrast card.
        const toolkit::Element* contrast = toolkit::find_by_test_name(tw, "values.contrast");
        REQUIRE(contrast);
        CHECK(w.preferred_height() == 390 + 12 + contrast->layout_info(toolkit::Orientation::vertical).preferred);
        CHECK(tw.title() == "Shadeloom");
        CHECK(tw.default_font_family() == "Segoe UI");
        CHECK(tw.default_font_size() == 13);
        CHECK(tw.native_handle() == nullptr);
        CHECK(tw.min_width() == 380);
        CHECK(tw.max_width() == 560);
        CHECK(tw.min_height() == 360);
        CHECK(tw.width() == 400);
        CHECK(tr_global(w).get() == &w.globals->tr);
        CHECK(main_window_weak(w).lock() == created.window);
        w.ui_font_family = std::string("Malgun Gothic");
        CHECK(tw.default_font_family() == "Malgun Gothic");
        w.always_on_top = true;
        CHECK(tw.always_on_top());
    }
    SUBCASE("a second handler replaces the first; set_hsl carries its floats") {
        harness::Harness h;
        MainWindow& w = h.window();
        std::vector<float> got;
        w.set_hsl = [&](float a, float b, float c) { got = {a, b, c}; };
        w.set_hsl(210.5f, 40, 60.25f);
        CHECK(got == std::vector<float>{210.5f, 40, 60.25f});
        int first = 0, second = 0;
        w.pick = [&] { ++first; };
        w.pick = [&] { ++second; };
        w.pick();
        CHECK(first == 0);
        CHECK(second == 1);
    }
}

TEST_CASE("geometry of the frame at three widths") {
    harness::Harness h(with_pages(stubs(100)));
    for (float W : {380.0f, 400.0f, 560.0f}) {
        CAPTURE(W);
        const float H = 720;
        h.write([&] { toolkit_window(h.window()).set_size({W, H}); });
        const auto d = h.layout().rects;
        auto check = [&](const char* name, Rect want) {
            CAPTURE(name);
            const Rect r = d.at(name);
            near(r.x, want.x);
            near(r.y, want.y);
            near(r.width, want.width);
            near(r.height, want.height);
        };
        check("title", {0, 0, W, 44});
        check("header", {16, 44, W - 32, 216});
        check("pick", {16, 272, W - 32, 44});
        check("tabs", {16, 328, W - 32, 34});
        check("page_area", {16, 374, W - 32, H - 16 - 374});
        check("page", {16, 374, W - 32, H - 16 - 374});
        const char* buttons[] = {"title.pin", "title.gear", "title.minimize", "title.close"};
        for (int i = 0; i < 4; ++i) check(buttons[i], {W - 150 + 36.0f * float(i), 8, 34, 28});
        check("title.icon", {16, 13, 18, 18});
        check("settings", {W + 30, 44, W, H - 44});
        check("settings.back", {W + 30 + 8, 50, 32, 32});
        check("settings.scroll", {W + 30, 88, W, H - 88});
        // The title group ends where the buttons' spacing begins.
        auto& group = *h.get("title.text").parent();
        near(group.window_position().x + group.width(), W - 152);
    }
}

TEST_CASE("preferred height follows the page, the settings page and the width, never H") {
    struct Case {
        float p;
        int tab;
        bool open;
        float want;
    };
    const Case cases[] = {
        {0, 0, false, 450},  {100, 0, false, 490}, {400, 0, false, 790}, {100, 3, false, 390},
        {100, 0, true, 720}, {400, 0, true, 790},  {100, 7, true, 720},
    };
    for (const Case& c : cases) {
        CAPTURE(c.p);
        CAPTURE(c.tab);
        CAPTURE(c.open);
        harness::Harness h(with_pages(stubs(c.p)));
        h.write([&] {
            h.window().current_tab = c.tab;
            h.window().settings_open = c.open;
        });
        CHECK(h.window().preferred_height() == c.want);
    }

    SUBCASE("fit-height counts") {
        harness::Harness h(with_pages({stub(100), stub(100), stub(200)}));
        MainWindow& w = h.window();
        auto fits = [&](auto change) {
            h.clear_log();
            h.write(change);
            h.advance(300ms);
            return h.count("fit-height");
        };
        CHECK(fits([&] { w.settings_open = true; }) == 1);   // 490 -> 720
        CHECK(fits([&] { w.settings_open = false; }) == 1);  // back
        CHECK(fits([&] { w.current_tab = 1; }) == 0);        // same P
        CHECK(fits([&] { w.current_tab = 2; }) == 1);        // 490 -> 590
        for (float H : {500.0f, 900.0f}) CHECK(fits([&] { toolkit_window(w).set_size({400, H}); }) == 0);
        CHECK(w.preferred_height() == 590);
    }
    SUBCASE("above 720 opening changes nothing") {
        harness::Harness h(with_pages(stubs(400)));
        h.clear_log();
        h.write([&] { h.window().settings_open = true; });
        h.write([&] { h.window().settings_open = false; });
        CHECK(h.count("fit-height") == 0);
    }
    SUBCASE("a width change that rewraps a page's text") {
        std::string words;
        for (int i = 0; i < 60; ++i) words += "word ";
        harness::Harness h({.fonts = true, .pages = {stub(60, nullptr, words), stub(60), stub(60)}});
        MainWindow& w = h.window();
        const float before = w.preferred_height();
        h.clear_log();
        h.write([&] { toolkit_window(w).set_size({560, 720}); });
        CHECK(w.preferred_height() < before);
        CHECK(h.count("fit-height") == 1);
        // A scroll bar at a small height changes nothing.
        h.clear_log();
        const float wide = w.preferred_height();
        h.write([&] { toolkit_window(w).set_size({560, 420}); });
        CHECK(w.preferred_height() == wide);
        CHECK(h.count("fit-height") == 0);
    }
}

TEST_CASE("fit-height: none for the start-up's own layout, then one per change, shown or in the tray") {
    for (const bool tray : {false, true}) {
        CAPTURE(tray);
        harness::Options o = with_pages({stub(100), stub(100), stub(200)});
        o.show = false;
        o.fit_height = true;
        harness::Harness h(o);
        MainWindow& w = h.window();
        auto services = std::make_shared<shadeloom::CoreServices>(*h.state().services);
        services->monitor_at = [](std::int32_t, std::int32_t, bool) {
            return std::optional(shadeloom::MonitorInfo{{0, 0, 1920, 1040}, 96});
        };
        h.state().services = services;
        h.state().settings.close_to_tray = tray;
        // The log is not cleared: the first update and the placement are what is tested.
        shadeloom::place_main_window(h.state(), tray);
        h.advance(300ms);
        CHECK(h.count("fit-height") == 0);
        CHECK(toolkit_window(w).visible() == !tray);
        CHECK(toolkit_window(w).height() == 490);
        h.write([&] { w.current_tab = 2; });
        h.advance(300ms);
        CHECK(h.count("fit-height") == 1);
        CHECK(toolkit_window(w).height() == 590);
    }
}

TEST_CASE("placement before show reads the page of the tab just written") {
    HeadlessPlatform platform;
    auto created = MainWindow::create(&platform, {stub(100), stub(100), stub(250)});
    MainWindow& w = *created.window;
    w.current_tab = 2;
    toolkit_window(w).set_size({400, 800});
    toolkit::update_dynamic_places();  // what the core's preferred-height read does first
    CHECK(w.preferred_height() == 640);
    Element* page = toolkit::find_by_test_name(toolkit_window(w), "page");
    REQUIRE(page);
    CHECK(page->height() == 800 - 16 - 374);
    CHECK(page->width() == 368);
}

TEST_CASE("page area: pages come and go with the tab") {
    StubLog log;
    harness::Harness h(with_pages(stubs(600, &log)));
    MainWindow& w = h.window();
    CHECK(log.built == 1);
    auto* view = dynamic_cast<ScrollView*>(&h.get("page"));
    REQUIRE(view);
    h.wheel("page", 120);
    CHECK(view->viewport().scroll_y() > 0);

    h.write([&] { w.current_tab = 1; });
    CHECK(log.built == 2);
    CHECK(log.destroyed == 1);
    view = dynamic_cast<ScrollView*>(&h.get("page"));
    CHECK(view->viewport().scroll_y() == 0);

    h.write([&] {  // 1 -> 2 -> 1 inside one dispatch
        w.current_tab = 2;
        w.current_tab = 1;
    });
    CHECK(log.built == 2);
    CHECK(log.destroyed == 1);

    h.write([&] { w.current_tab = 7; });
    CHECK(h.find("page") == nullptr);
    CHECK(log.destroyed == 2);

    // A page's two-way link leaves its value in the window, and a new page reads it.
    h.write([&] { w.current_tab = 0; });
    h.write([&] { dynamic_cast<toolkit::TextInput&>(h.get("stub.hovered")).text = std::string("#3B82F6"); });
    CHECK(w.history_hovered() == "#3B82F6");
    h.write([&] { w.current_tab = 2; });
    CHECK(w.history_hovered() == "#3B82F6");
    CHECK(dynamic_cast<toolkit::TextInput&>(h.get("stub.hovered")).text() == "#3B82F6");
}

TEST_CASE("title bar buttons: colours, fades and cursors") {
    struct Case {
        const char* name;
        bool dark;
        bool flag;
        Color rest, hover, pressed;                   // backgrounds
        Color icon_rest, icon_hover;                  // icon colours
        toolkit::CursorShape cursor;
    };
    const Color accent = Color::from_rgb(0x6B5CF6);
    const Color l_text = Color::from_rgb(0x111214), l_muted = Color::from_rgb(0x6A6E77);
    const Color d_text = Color::from_rgb(0xECECEF), d_muted = Color::from_rgb(0x8A8E97);
    const Color l_subtle = Color::from_rgba(0x00000008), l_overlay = Color::from_rgba(0x0000000F);
    const Color d_subtle = Color::from_rgba(0xFFFFFF0A), d_overlay = Color::from_rgba(0xFFFFFF12);
    const Color none = Color::transparent(), red = Color::from_rgb(0xE81123), dark_red = Color::from_rgb(0xC42B1C);
    using toolkit::CursorShape;
    const Case cases[] = {
        {"title.pin", false, false, none, l_subtle, l_overlay, l_muted, l_text, CursorShape::pointing_hand},
        {"title.pin", false, true, none, l_subtle, l_overlay, accent, accent, CursorShape::pointing_hand},
        {"title.pin", true, false, none, d_subtle, d_overlay, d_muted, d_text, CursorShape::pointing_hand},
        {"title.gear", false, false, none, l_subtle, l_overlay, l_muted, l_text, CursorShape::pointing_hand},
        {"title.gear", true, true, none, d_subtle, d_overlay, accent, accent, CursorShape::pointing_hand},
        {"title.minimize", false, false, none, l_subtle, l_overlay, l_muted, l_muted, CursorShape::arrow},
        {"title.minimize", true, false, none, d_subtle, d_overlay, d_muted, d_muted, CursorShape::arrow},
        {"title.close", false, false, none, red, dark_red, l_muted, Color::white(), CursorShape::arrow},
        {"title.close", true, false, none, red, dark_red, d_muted, Color::white(), CursorShape::arrow},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CAPTURE(c.dark);
        CAPTURE(c.flag);
        harness::Harness h;
        MainWindow& w = h.window();
        h.set_dark(c.dark);
        h.write([&] {
            if (std::string(c.name) == "title.pin") w.always_on_top = c.flag;
            if (std::string(c.name) == "title.gear") w.settings_open = c.flag;
        });
        h.advance(300ms);
        toolkit::Rectangle& b = body(h, c.name);
        Icon& icon = icon_of(h, c.name);
        CHECK(b.background() == c.rest);
        CHECK(icon.icon_color() == c.icon_rest);

        h.move_to(c.name);
        CHECK(icon.icon_color() == c.icon_hover);  // at once
        CHECK(h.backend().cursor() == c.cursor);
        h.advance(50ms);
        CHECK(b.background() == toolkit::lerp_premultiplied(c.rest, c.hover, 0.5f));
        h.advance(50ms);
        CHECK(b.background() == c.hover);

        const toolkit::Point p = h.centre(c.name);
        h.backend().pointer_press(p.x, p.y);
        h.advance(100ms);
        CHECK(b.background() == c.pressed);
        h.backend().pointer_release(p.x - 200, p.y + 300);  // outside: no click
        h.leave();
        h.advance(100ms);
        CHECK(b.background() == c.rest);
    }
}

TEST_CASE("title bar clicks") {
    harness::Harness h;
    MainWindow& w = h.window();
    h.clear_log();

    h.click("title.pin");
    REQUIRE(h.last("settings-changed"));
    CHECK(h.last("settings-changed")->snapshot.at("always-on-top") == "true");  // set, then notified
    CHECK(toolkit_window(w).always_on_top());
    CHECK(h.backend().always_on_top());
    h.click("title.pin");
    CHECK_FALSE(w.always_on_top());
    CHECK(h.count("settings-changed") == 2);

    h.click("title.gear");
    CHECK(w.settings_open());
    h.advance(300ms);
    h.click("title.gear");
    CHECK_FALSE(w.settings_open());
    h.advance(300ms);
    h.click("title.gear");
    h.advance(300ms);
    h.click("settings.back");
    CHECK_FALSE(w.settings_open());
    h.advance(300ms);

    // The right button and a release outside are no clicks.
    h.clear_log();
    h.click("title.pin", toolkit::PointerButton::right);
    h.press("title.close");
    const Rect r = h.rect("title.close");
    h.backend().pointer_release(r.x - 40, r.y + 10);
    CHECK(h.log().empty());
    CHECK_FALSE(w.always_on_top());

    h.click("title.minimize");
    h.click("title.close");
    CHECK(h.names() == std::vector<std::string>{"minimize-window", "close-window"});
}

TEST_CASE("the settings page slides") {
    harness::Harness h(with_pages(stubs(100)));
    MainWindow& w = h.window();
    SettingsPage& page = w.settings_page();
    toolkit::Window& tw = toolkit_window(w);
    CHECK(page.x() == 430);
    CHECK_FALSE(page.visible());

    SUBCASE("opening and closing") {
        h.click("title.gear");
        near(page.x(), 430);
        CHECK_FALSE(page.visible());
        h.advance(16'666'667ns);  // the first frame
        CHECK(page.visible());
        h.advance(60ms - 16'666'667ns);
        near(page.x(), 100.07f, 0.5f);
        h.advance(60ms);
        near(page.x(), 23.19f, 0.5f);
        h.advance(120ms);
        CHECK(page.x() == 0);

        h.click("settings.back");
        h.advance(100ms);
        CHECK(page.visible());
        h.advance(20ms);
        CHECK_FALSE(page.visible());  // x >= W from about 110 ms
        CHECK(page.x() >= 400);
        CHECK(page.x() < 430);  // still sliding
        h.advance(150ms);
        CHECK(page.x() == 430);
    }
    SUBCASE("a second click reverses from where the page is") {
        h.click("title.gear");
        h.advance(60ms);
        const float mid = page.x();
        h.click("title.gear");
        near(page.x(), mid, 0.01f);
        h.advance(16'666'667ns);
        CHECK(page.x() > mid);
        h.advance(300ms);
        CHECK(page.x() == 430);
    }
    SUBCASE("widening while closed never shows the page") {
        h.write([&] { tw.set_size({560, 720}); });
        for (int frame = 0; frame < 20; ++frame) {
            CHECK(page.x() >= tw.root().width());
            CHECK_FALSE(page.visible());
            h.advance(16ms);
        }
        CHECK(page.x() == 590);
        // And a width change during the slide retargets it.
        h.click("title.gear");
        h.advance(60ms);
        h.write([&] { tw.set_size({400, 720}); });
        h.advance(300ms);
        CHECK(page.x() == 0);
    }
}

TEST_CASE("nothing slides at start-up") {
    HeadlessPlatform platform;
    auto created = MainWindow::create(&platform, stubs(100));
    MainWindow& w = *created.window;
    toolkit::Window& tw = toolkit_window(w);
    tw.set_size({380, 720});
    tw.set_size({560, 720});
    main_window_show(w);
    CHECK(w.settings_page().x() == 590);
    platform.advance(100ms);
    CHECK(w.settings_page().x() == 590);
    CHECK_FALSE(w.settings_page().visible());
}

TEST_CASE("the input shield covers the open page") {
    StubLog log;
    harness::Harness h(with_pages(stubs(900, &log)));
    MainWindow& w = h.window();
    auto* view = dynamic_cast<ScrollView*>(&h.get("page"));
    h.click("title.gear");
    h.advance(300ms);
    // Left of the page's centre: over a row label, not a control of the cards.
    const toolkit::Point inside_page{30, h.centre("page").y};
    h.clear_log();
    h.click(inside_page);
    h.backend().wheel(inside_page.x, inside_page.y, 0, 120);
    CHECK(log.clicks == 0);
    CHECK(view->viewport().scroll_y() == 0);
    CHECK(h.toolkit_window().hovered() == &w.settings_page().shield());
    // Gaps between the cards too.
    const Rect general = h.rect("settings.general");
    h.click({general.x + 20, general.y + general.height + 4});
    CHECK(log.clicks == 0);
    CHECK(h.log().empty());  // opening and closing invoke nothing

    // The settings scroll keeps its position over a close and reopen.
    auto& scroll = dynamic_cast<ScrollView&>(h.get("settings.scroll"));
    h.write([&] { w.settings_page().general_card().add_row<Element>().fixed_height(400); });
    h.wheel("settings.scroll", 120);
    const float kept = scroll.viewport().scroll_y();
    CHECK(kept > 0);

    // Sliding out, the uncovered content takes input again.
    h.click("settings.back");
    h.advance(100ms);
    CHECK(w.settings_page().visible());
    h.click({30, 374 + 76});
    CHECK(log.clicks == 1);
    h.advance(300ms);
    h.click("title.gear");
    h.advance(300ms);
    CHECK(scroll.viewport().scroll_y() == kept);
    for (const std::string& name : h.names()) CHECK(name == "fit-height");  // the 720 floor only
}

TEST_CASE("the back button fades") {
    harness::Harness h;
    h.click("title.gear");
    h.advance(300ms);
    auto& back = body(h, "settings.back");
    h.move_to("settings.back");
    h.advance(50ms);
    CHECK(back.background() == toolkit::lerp_premultiplied(Color::transparent(), Color::from_rgba(0x00000008), 0.5f));
    h.advance(50ms);
    CHECK(back.background() == Color::from_rgba(0x00000008));
    CHECK(h.backend().cursor() == toolkit::CursorShape::pointing_hand);
    const toolkit::Point p = h.centre("settings.back");
    h.backend().pointer_press(p.x, p.y);
    h.advance(100ms);
    CHECK(back.background() == Color::from_rgba(0x0000000F));
}

TEST_CASE("keys never reach what the settings page hides") {
    harness::Harness h(with_pages(stubs(100)));
    MainWindow& w = h.window();
    auto& input = dynamic_cast<toolkit::TextInput&>(h.get("stub.input"));
    h.write([&] { input.focus(); });
    h.type("ab");
    CHECK(input.text() == "ab");
    h.click("title.gear");
    CHECK_FALSE(input.has_focus());
    h.type("cd");
    h.key(toolkit::Key::enter);
    CHECK(input.text() == "ab");

    // A focused control inside a card loses focus when the page closes.
    auto& field = w.settings_page().general_card().add_row<toolkit::TextInput>();
    field.fixed_height(40);
    h.advance(300ms);
    h.write([&] { field.focus(); });
    CHECK(field.has_focus());
    h.click("settings.back");
    CHECK_FALSE(field.has_focus());
    h.type("x");
    CHECK(field.text().empty());
}

TEST_CASE("the outline") {
    for (bool dark : {false, true}) {
        CAPTURE(dark);
        StubLog log;
        harness::Harness h(with_pages(stubs(100, &log)));
        MainWindow& w = h.window();
        h.set_dark(dark);
        CHECK(h.find("outline") == nullptr);
        h.write([&] { w.before_windows_11 = true; });
        REQUIRE(h.find("outline"));
        h.click("title.gear");
        h.advance(300ms);
        const toolkit::PixelBuffer frame = h.render();
        const Color page_bg = dark ? Color::from_rgb(0x111214) : Color::from_rgb(0xF6F6F7);
        const Color line = dark ? Color::from_rgba(0xFFFFFF26) : Color::from_rgba(0x0000002E);
        const Color want = over(page_bg, line);
        const int W = frame.width(), H = frame.height();
        for (auto [x, y] : {std::pair{W / 2, 0}, {W / 2, H - 1}, {0, H / 2}, {W - 1, H / 2}}) {
            CAPTURE(x);
            CAPTURE(y);
            const Color got = frame.pixel(x, y);
            CHECK(std::abs(int(got.r) - int(want.r)) <= 2);
            CHECK(std::abs(int(got.g) - int(want.g)) <= 2);
        }
        h.click("settings.back");
        h.advance(300ms);
        h.click({30, 720 - 17.5f});  // the page under the bottom edge still takes it
        CHECK(log.clicks == 1);
    }
}

TEST_CASE("accessibility of the frame") {
    harness::Harness h({.fonts = true});
    CHECK(h.accessibility_problems().empty());
    h.set_language("ko");
    CHECK(h.accessibility_problems().empty());
    CHECK(h.get("settings.title").accessible_label() != "");
    Element& title = h.get("title.text");
    CHECK(title.accessible_role() == toolkit::AccessibleRole::text);
    CHECK(title.accessible_label() == "Shadeloom");
    Element& icon = h.get("title.icon");
    CHECK(icon.accessible_role() == toolkit::AccessibleRole::image);
    CHECK(icon.accessible_label().empty());
    h.clear_log();
    for (const char* name : {"title.pin", "title.gear", "title.minimize", "title.close", "settings.back",
                             "settings.shield"}) {
        CAPTURE(name);
        Element& e = h.get(name);
        std::vector<Element*> all{&e};
        for (const auto& c : e.children()) all.push_back(c.get());
        for (Element* x : all) {
            if (dynamic_cast<toolkit::Text*>(x) || dynamic_cast<Icon*>(x)) continue;
            CHECK(x->accessible_role() == toolkit::AccessibleRole::none);
            CHECK_FALSE(x->accessible_action(toolkit::AccessibleAction::expand));
            CHECK_FALSE(x->accessible_action(toolkit::AccessibleAction::set_value, "x"));
        }
    }
    CHECK(h.log().empty());
    CHECK_FALSE(h.window().settings_open());
}

TEST_CASE("title bar hover ends with a hide, a minimise or a capture loss") {
    harness::Harness h;
    MainWindow& w = h.window();
    auto& close = body(h, "title.close");
    SUBCASE("closed while hovered, shown again") {
        h.click("title.close");
        CHECK_FALSE(toolkit_window(w).visible());
        main_window_show(w);
        h.advance(200ms);
        CHECK(close.background() == Color::transparent());
    }
    SUBCASE("minimised through the button, restored") {
        h.click("title.minimize");
        CHECK(h.backend().minimized());
        toolkit_window(w).restore();
        h.advance(200ms);
        CHECK(body(h, "title.minimize").background() == Color::transparent());
    }
    SUBCASE("capture lost during a press") {
        h.clear_log();
        h.press("title.close");
        h.backend().capture_lost();
        h.advance(200ms);
        CHECK(h.log().empty());
        CHECK(close.background() == Color::transparent());
    }
}

TEST_CASE("golden frames: empty frame, settings open, outline") {
    for (float scale : {1.0f, 2.0f})
        for (bool dark : {false, true}) {
            CAPTURE(scale);
            CAPTURE(dark);
            // The frame alone: the pages have goldens of their own.
            const PageFactory empty = [](toolkit::Element& place, MainWindow&) -> ScrollView& {
                auto& view = place.add<ScrollView>();
                view.add_content<toolkit::Column>();
                return view;
            };
            harness::Harness h({.fonts = true, .scale = scale, .pages = {empty, empty, empty}});
            h.set_dark(dark);
            const std::string suffix = std::string(dark ? "dark" : "light") + (scale == 2 ? "@2x" : "");
            h.advance(300ms);
            golden::check("main_window_frame_" + suffix, h.render());
            h.click("title.gear");
            h.leave();
            h.advance(300ms);
            golden::check("main_window_settings_" + suffix, h.render());
            h.write([&] { h.window().before_windows_11 = true; });
            golden::check("main_window_outline_" + suffix, h.render());
        }
}
