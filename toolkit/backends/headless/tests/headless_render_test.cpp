#include <doctest/doctest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/text/tests/test_fonts.hpp"

using namespace toolkit;

namespace {
struct Scene {
    HeadlessPlatform platform;
    Window* window;
    Rectangle* button;
    Text* title;

    explicit Scene(float scale) {
        platform.initial_scale = scale;
        if (std::filesystem::exists(test_fonts::DEJAVU)) platform.use_fonts(test_fonts::source());
        window = new Window();
        window->default_font_family = "DejaVu Sans";
        window->background = Color::from_rgb(0xF6F6F7);
        auto& col = window->add<Column>();
        col.padding(16);
        col.spacing = 12;
        auto& card = col.add<Rectangle>();
        card.fixed_height(60);
        card.background = Color::white();
        card.border_width = 1;
        card.border_color = Color::from_rgba(0x0000001A);
        card.radius = 16;
        auto& t = card.add<Text>();
        t.text = "Shadeloom";
        t.font_size = 13;
        t.font_weight = 600;
        t.x = 16;
        t.y = [&card, &t] { return (card.height() - t.height()) / 2; };
        t.color = Color::from_rgb(0x111214);
        title = &t;
        auto& b = col.add<Rectangle>();
        b.fixed_height(34);
        b.radius = 8;
        auto& area = b.add<TouchArea>();
        b.background = [&area] { return area.has_hover() ? Color::from_rgb(0x6B5CF6) : Color::from_rgb(0xE4E5E8); };
        button = &b;
        window->set_size({200, 150});
        window->show();
    }
    ~Scene() { delete window; }
};
}  // namespace

TEST_CASE("a headless window renders its scene into pixels, repainting only what changed") {
    for (float scale : {1.0f, 2.0f}) {
        CAPTURE(scale);
        Scene s(scale);
        auto& native = HeadlessPlatform::backend_of(*s.window);
        s.platform.advance(20ms);
        const PixelBuffer& px = native.pixels();
        REQUIRE(px.width() == int(200 * scale));
        REQUIRE(px.height() == int(150 * scale));
        if (scale == 1) px.write_png("headless_scene.png");
        auto at = [&](float x, float y) { return px.pixel(int(x * scale), int(y * scale)); };
        CHECK(at(2, 2) == Color::from_rgb(0xF6F6F7));
        CHECK(at(150, 30) == Color::white());
        CHECK(at(100, 105) == Color::from_rgb(0xE4E5E8));
        // Every pixel is opaque.
        int translucent = 0;
        for (std::uint32_t p : px.pixels()) translucent += (p >> 24) != 0xFF;
        CHECK(translucent == 0);

        native.pointer_move(100, 105);
        s.platform.advance(20ms);
        CHECK(at(100, 105) == Color::from_rgb(0x6B5CF6));
        // The hover repainted the button alone: 168 x 34 at (16, 88).
        const IntRect presented = native.last_presented();
        CHECK(presented.x == int(16 * scale));
        CHECK(presented.y == int(88 * scale));
        CHECK(presented.width == int(168 * scale));
        CHECK(presented.height == int(34 * scale));
    }
}

TEST_CASE("a headless window records minimising until it is restored") {
    HeadlessPlatform platform;
    Window window;
    HeadlessWindowBackend& backend = HeadlessPlatform::backend_of(window);
    CHECK_FALSE(backend.minimized());
    window.minimize();
    CHECK(backend.minimized());
    backend.restore();
    CHECK_FALSE(backend.minimized());
}

TEST_CASE("typing sends one text event per character, an ill-formed byte on its own") {
    HeadlessPlatform platform;
    Window window;
    auto& scope = window.add<FocusScope>();
    std::vector<std::string> typed;
    scope.key_pressed = [&](const KeyEvent& e) {
        if (e.kind == KeyEvent::Kind::text) typed.push_back(e.text);
        return EventResult::accept;
    };
    window.set_size({100, 100});
    window.show();
    scope.focus();
    HeadlessPlatform::backend_of(window).type("x\xC3\xA9\xE2" "ab\xF0\x9F\x8E\xA8");
    CHECK(typed == std::vector<std::string>{"x", "\xC3\xA9", "\xE2", "a", "b", "\xF0\x9F\x8E\xA8"});
}
