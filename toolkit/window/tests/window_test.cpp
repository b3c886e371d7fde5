#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/core/animation.hpp"
#include "toolkit/core/timer.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/testing/recording_painter.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"

using namespace toolkit;

TEST_CASE("window properties reach the native side after the event") {
    HeadlessPlatform platform;
    Window window;
    auto& native = HeadlessPlatform::backend_of(window);
    window.min_width = 380;
    window.max_width = 560;
    window.min_height = 360;
    window.title = "Shadeloom";
    window.always_on_top = true;
    window.set_size({400, 500});
    // Layout follows at once, before the window is shown.
    CHECK(window.root().width() == 400);
    CHECK_FALSE(native.visible());
    window.show();
    CHECK(native.visible());
    CHECK(native.title() == "Shadeloom");
    CHECK(native.always_on_top());
    CHECK(native.size() == Size{400, 500});
    CHECK(native.min_size() == Size{380, 360});
    window.set_size({900, 100});  // clamped to the limits
    platform.event_loop().post([] {});
    platform.event_loop().run_pending();
    CHECK(native.size() == Size{560, 360});
    native.native_resize({450, 600});
    CHECK(window.width() == 450);
    CHECK(window.root().height() == 600);
}

TEST_CASE("a close request asks the handler: hide, or keep the window shown") {
    HeadlessPlatform platform;
    Window window;
    auto& native = HeadlessPlatform::backend_of(window);
    window.show();
    CloseResponse answer = CloseResponse::keep_window_shown;
    int asked = 0;
    window.close_requested = [&] {
        ++asked;
        return answer;
    };
    CHECK(native.request_close() == CloseResponse::keep_window_shown);
    CHECK(window.visible());
    CHECK(native.visible());
    answer = CloseResponse::hide_window;
    CHECK(native.request_close() == CloseResponse::hide_window);
    CHECK_FALSE(window.visible());
    CHECK_FALSE(native.visible());
    CHECK(asked == 2);
}

TEST_CASE("animations jump until the window is first shown, then run on frames") {
    HeadlessPlatform platform;
    Window window;
    auto& native = HeadlessPlatform::backend_of(window);
    Property<bool> visible_toast{false};
    auto& toast = window.add<Opacity>();
    toast.opacity = animate([&] { return visible_toast() ? 1.0f : 0.0f; }, 180ms);
    auto& pill = toast.add<Rectangle>();
    pill.background = animate([&] { return visible_toast() ? Color::from_rgb(0x6B5CF6) : Color::transparent(); },
                              100ms);
    window.set_size({200, 100});
    CHECK(toast.opacity() == 0);
    visible_toast = true;
    CHECK(toast.opacity() == 1);  // not shown yet: jumps
    visible_toast = false;
    CHECK(toast.opacity() == 0);
    window.show();
    visible_toast = true;
    platform.event_loop().post([] {});
    platform.event_loop().run_pending();
    CHECK(toast.opacity() == 0);
    platform.advance(90ms);
    CHECK(toast.opacity() == doctest::Approx(0.5));
    CHECK(native.frames() >= 4);  // 60 Hz frames from the first paint on
    // A fade from transparent keeps the colour's hue: no grey on the way.
    const Color mid = pill.background();
    CHECK(mid.r == 0x6B);
    CHECK(mid.g == 0x5C);
    CHECK(mid.b == 0xF6);
    platform.advance(200ms);
    CHECK(toast.opacity() == 1);
    // Idle means idle: no frames once nothing animates.
    const int frames = native.frames();
    platform.advance(500ms);
    CHECK(native.frames() == frames);
}

TEST_CASE("an animated cell limit, made late, jumps until its window is first shown") {
    HeadlessPlatform platform;
    Window window;
    Property<float> target{10};
    auto& col = window.add<Column>();
    auto& panel = col.add<Rectangle>();
    window.set_size({200, 100});
    CHECK(std::isnan(panel.preferred_height()));
    panel.preferred_height = animate([&] { return target(); }, 100ms);
    CHECK(panel.preferred_height() == 10);
    target = 60;
    CHECK(panel.preferred_height() == 60);  // never shown: jumps
    window.show();
    target = 20;
    platform.event_loop().post([] {});
    platform.event_loop().run_pending();
    platform.advance(50ms);
    CHECK(panel.preferred_height() == doctest::Approx(40));
    platform.advance(60ms);
    CHECK(panel.preferred_height() == 20);
    col.remove_child(panel);  // with its animated binding
    platform.advance(200ms);
}

TEST_CASE("a window built and never shown does not stop another window's animations") {
    HeadlessPlatform platform;
    Property<float> target{0};
    Window shown;
    auto& a = shown.add<Rectangle>();
    a.x = animate([&] { return target(); }, 100ms);
    shown.set_size({200, 100});
    shown.show();
    Window hidden;  // a dialog made ahead of time
    auto& b = hidden.add<Rectangle>();
    b.x = animate([&] { return target(); }, 100ms);
    hidden.set_size({200, 100});
    CHECK(a.x() == 0);
    CHECK(b.x() == 0);
    target = 100;
    CHECK(b.x() == 100);  // its window was never shown: jumps
    platform.advance(50ms);
    CHECK(a.x() == doctest::Approx(50));
    platform.advance(60ms);
    CHECK(a.x() == 100);
}

TEST_CASE("an animation nobody reads any more stops the frames one frame after its end") {
    struct Case {
        const char* name;
        void (*halfway)(Rectangle&);
    } cases[] = {
        {"its element is hidden", [](Rectangle& r) { r.visible = false; }},
        {"its binding is replaced by a value", [](Rectangle& r) { r.x = 7.0f; }},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        HeadlessPlatform platform;
        Window window;
        auto& native = HeadlessPlatform::backend_of(window);
        Property<float> target{0};
        auto& r = window.add<Rectangle>();
        r.width = 20;
        r.height = 20;
        r.background = Color::black();
        r.x = animate([&] { return target(); }, 200ms);
        window.set_size({200, 100});
        window.show();
        platform.advance(20ms);
        target = 100;
        platform.event_loop().post([] {});
        platform.event_loop().run_pending();
        platform.advance(100ms);
        CHECK(Animations::instance().running() == 1);
        c.halfway(r);
        platform.event_loop().post([] {});
        platform.event_loop().run_pending();
        platform.advance(100ms + 17ms);  // the end and one frame
        CHECK(Animations::instance().running() == 0);
        const int frames = native.frames();
        platform.advance(500ms);
        CHECK(native.frames() == frames);
        if (!r.visible()) {
            r.visible = true;
            CHECK(r.x() == 100);  // a later read gives the end value
        }
    }
}

TEST_CASE("watchers run once per change after the event, and not at start") {
    HeadlessPlatform platform;
    Window window;
    auto& native = HeadlessPlatform::backend_of(window);
    auto& col = window.add<Column>();
    auto& cell = col.add<Element>();
    Property<float> cell_height{100};
    cell.fixed_height([&] { return cell_height(); });
    Property<float> preferred = [&] { return window.preferred_size().height; };
    int fits = 0;
    Watch w = on_change(preferred, [&] { ++fits; });
    window.set_size({200, 200});
    window.show();
    CHECK(fits == 0);
    auto& button = window.add<TouchArea>();
    button.width = 50;
    button.height = 50;
    button.clicked = [&] {
        cell_height = 150;
        cell_height = 160;  // two writes in one handler: one change
        CHECK(fits == 0);   // not inside the handler
    };
    native.click(10, 10);
    CHECK(fits == 1);
}

TEST_CASE("a hover change repaints the hovered element's bounds only") {
    HeadlessPlatform platform;
    Window window;
    auto& native = HeadlessPlatform::backend_of(window);
    window.set_size({400, 300});
    auto& background = window.add<Rectangle>();
    background.background = Color::from_rgb(0xF6F6F7);
    auto& button = window.add<Rectangle>();
    button.x = 100;
    button.y = 50;
    button.width = 34;
    button.height = 34;
    button.radius = 8;
    auto& area = button.add<TouchArea>();
    button.background = [&] { return area.has_hover() ? Color::from_rgba(0x0000000F) : Color::transparent(); };
    auto& label = window.add<Text>();
    label.text = "Shadeloom";
    label.x = 10;
    label.y = 200;
    window.show();
    RecordingPainter first;
    CHECK(window.paint(first) == Rect{0, 0, 400, 300});
    CHECK(first.find_text("Shadeloom"));
    CHECK(window.damage().empty());

    native.pointer_move(110, 60);
    CHECK(native.redraw_requested());
    CHECK(window.damage() == Rect{100, 50, 34, 34});
    RecordingPainter second;
    CHECK(window.paint(second) == Rect{100, 50, 34, 34});
    CHECK_FALSE(second.find_text("Shadeloom"));  // outside the damage
    REQUIRE(second.of(RecordingPainter::Op::Kind::fill).size() >= 2);
    CHECK(second.of(RecordingPainter::Op::Kind::fill).back().rect == Rect{100, 50, 34, 34});

    // Moving an element damages where it was and where it is.
    label.x = 50;
    window.update();
    CHECK(window.damage().x == doctest::Approx(10));
    CHECK(window.damage().right() == doctest::Approx(50 + label.width()));
}

TEST_CASE("timers and posted closures run on the loop, then the window updates") {
    HeadlessPlatform platform;
    Window window;
    window.set_size({100, 100});
    window.show();
    Property<std::string> text{"a"};
    auto& t = window.add<Text>();
    t.text = [&] { return text(); };
    RecordingPainter p;
    window.paint(p);
    Timer hide;
    hide.start(Timer::Mode::single_shot, 1700ms, [&] { text = "b"; });
    platform.advance(1699ms);
    CHECK(window.damage().empty());
    platform.advance(1ms);
    CHECK_FALSE(window.damage().empty());
    run_on_event_loop([&] { text = "c"; });
    platform.event_loop().run_pending();
    RecordingPainter q;
    window.paint(q);
    CHECK(q.find_text("c"));
}

TEST_CASE("children draw after their parent in order; shadows, clips and layers wrap them") {
    HeadlessPlatform platform;
    Window window;
    window.set_size({200, 200});
    auto& layer = window.add<Opacity>();
    layer.opacity = 0.5f;
    auto& shadow = layer.add<Shadow>();
    shadow.x = 10;
    shadow.y = 10;
    shadow.width = 100;
    shadow.height = 34;
    shadow.offset_y = 1;
    shadow.blur = 3;
    shadow.color = Color::from_rgba(0x0000001A);
    auto& pill = layer.add<Rectangle>();
    pill.x = 10;
    pill.y = 10;
    pill.width = 100;
    pill.height = 34;
    pill.radius = 17;
    pill.background = Color::white();
    pill.border_width = 1;
    pill.border_color = Color::from_rgba(0x00000014);
    pill.clip = true;
    auto& dot = pill.add<Rectangle>();
    dot.x = 12;
    dot.y = 14;
    dot.width = 6;
    dot.height = 6;
    dot.radius = 3;
    dot.background = Color::from_rgb(0xFF6B35);
    auto& hidden = window.add<Rectangle>();
    hidden.background = Color::black();
    hidden.visible = false;
    window.show();
    RecordingPainter p;
    window.paint(p, true);
    using K = RecordingPainter::Op::Kind;
    std::vector<K> kinds;
    for (const auto& op : p.ops) kinds.push_back(op.kind);
    // Window background, the layer, the shadow, the pill with its border, then the dot.
    CHECK(kinds == std::vector<K>{K::fill, K::layer, K::shadow, K::fill, K::border, K::fill});
    CHECK(p.ops[1].value == doctest::Approx(0.5));
    CHECK(p.ops[2].rect == Rect{10, 11, 100, 34});
    CHECK(p.ops[5].rect == Rect{22, 24, 6, 6});  // in window coordinates
    CHECK(p.ops[5].radii == CornerRadii(3));
}

TEST_CASE("geometry helpers place a child against its parent's size") {
    HeadlessPlatform platform;
    Window window;
    auto& parent = window.add<Element>();
    parent.width = 200;
    parent.height = 100;
    struct Case {
        const char* name;
        void (*place)(Element&);
        Rect expected;
    } cases[] = {
        {"fill", [](Element& e) { e.fill(); }, {0, 0, 200, 100}},
        {"fill with insets", [](Element& e) { e.fill({10, 5, 20, 15}); }, {10, 5, 170, 80}},
        {"centre at its own size",
         [](Element& e) {
             e.width = 50;
             e.height = 30;
             e.center();
         },
         {75, 35, 50, 30}},
        {"left edge", [](Element& e) { e.anchor(Edge::left, 12, 4); }, {4, 0, 12, 100}},
        {"top edge", [](Element& e) { e.anchor(Edge::top, 12); }, {0, 0, 200, 12}},
        {"right edge", [](Element& e) { e.anchor(Edge::right, 12, 4); }, {184, 0, 12, 100}},
        {"bottom edge, bound thickness", [](Element& e) { e.anchor(Edge::bottom, [] { return 2.0f; }); }, {0, 98, 200, 2}},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        auto& child = parent.add<Element>();
        c.place(child);
        CHECK(child.geometry() == c.expected);
        parent.remove_child(child);
    }
    // The bindings follow the parent.
    auto& strip = parent.add<Element>();
    strip.anchor(Edge::right, 10);
    parent.width = 300;
    CHECK(strip.x() == 290);
}
