#pragma once
// A test scene through the real toolkit window: cards with borders and shadows, stroked icons and
// text runs, about what a page of the application shows.

#include <string>

#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/window/window.hpp"

namespace test {

inline void build_scene(toolkit::Window& window, int rows = 10) {
    using namespace toolkit;
    window.background = Color::from_rgb(0xF6F6F7);
    const char* pipette = "M2 22l1-1h3l9-9M3 21v-3l9-9M15 6l3.4-3.4a2.1 2.1 0 1 1 3 3L18 9l.4.4a2.1 2.1 0 1 1-3 3l-3.8-3.8a2.1 2.1 0 1 1 3-3l.4.4Z";
    const char* star = "M12 2l3.09 6.26L22 9.27l-5 4.87 1.18 6.88L12 17.77l-6.18 3.25L7 14.14 2 9.27l6.91-1.01L12 2z";
    for (int i = 0; i < rows; ++i) {
        const float top = 12 + float(i) * 76;
        auto& shadow = window.add<Shadow>();
        shadow.x = 16, shadow.y = top, shadow.width = 328, shadow.height = 64;
        shadow.radius = 12, shadow.blur = 12, shadow.offset_y = 2;
        shadow.color = Color::from_rgba(0x0000002E);
        auto& card = window.add<toolkit::Rectangle>();
        card.x = 16, card.y = top, card.width = 328, card.height = 64;
        card.radius = 12, card.border_width = 1;
        card.background = Color::white();
        card.border_color = Color::from_rgb(0xE3E5EA);
        auto& swatch = card.add<toolkit::Rectangle>();
        swatch.x = 12, swatch.y = 12, swatch.width = 40, swatch.height = 40, swatch.radius = 8;
        swatch.background = Color::from_rgb(0xFF6B35 + 0x001020 * std::uint32_t(i));
        for (int k = 0; k < 2; ++k) {
            auto& icon = card.add<PathView>();
            icon.x = 256 + float(k) * 28, icon.y = 22, icon.width = 18, icon.height = 18;
            icon.commands = k ? star : pipette;
            icon.stroke = Color::from_rgb(0x5B5F6B);
            icon.stroke_width = 1.75f;
        }
        auto& label = card.add<Text>();
        label.x = 64, label.y = 12;
        label.text = "#FF6B35 rgb(255, 107, 53)";
        label.font_family = "Segoe UI", label.font_size = 13, label.font_weight = 600;
        label.color = Color::from_rgb(0x18181B);
        auto& sub = card.add<Text>();
        sub.x = 64, sub.y = 34;
        sub.text = i % 2 ? "Contrast 4.5 : 1 · AA ★" : "Harmony, tints and shades…";
        sub.font_family = "Segoe UI", sub.font_size = 12;
        sub.color = Color::from_rgb(0x6B7280);
    }
}

}  // namespace test
