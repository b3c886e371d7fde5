#include <doctest/doctest.h>

#include <cstdlib>

#include "wine_harness.hpp"

using namespace shadeloom;
using namespace shadeloom::test;

// Run by two-monitor-run on Xorg: 1920x1080 primary, 1280x1024 left of it.
namespace {

constexpr PixelRect LEFT{0, 0, 1280, 1024};  // capture coordinates
constexpr PixelRect PRIMARY{1280, 0, 3200, 1080};

Rgb pick_at(Harness& h, std::int32_t x, std::int32_t y, PixelRect* magnifier = nullptr, PixelRect* bubble = nullptr,
            const char* shot = nullptr) {
    SetCursorPos(x + h.origin_x, y + h.origin_y);
    if (h.settings.picker.hide_window) h.hide_main_to_tray();
    // The capture follows: the pattern must show at the cursor and where a hidden main window was.
    REQUIRE(h.wait_uncovered(x, y));
    REQUIRE(h.open());
    REQUIRE(is_picking());
    REQUIRE_MESSAGE(h.wait_lens(x, y), "the lens does not show the cursor's pixel");
    if (magnifier) *magnifier = picker_detail::magnifier_rect();
    if (bubble) *bubble = picker_detail::hint_rect();
    if (shot) {
        const Screenshot s = screenshot(h, shot);
        std::size_t bad = 0;
        for (const PixelRect& m : {LEFT, PRIMARY}) {
            for (std::int32_t py = m.top; py < m.bottom; ++py) {
                for (std::int32_t px = m.left; px < m.right; ++px) {
                    const bool covered = (magnifier && px >= magnifier->left && px < magnifier->right &&
                                          py >= magnifier->top && py < magnifier->bottom) ||
                                         (bubble && px >= bubble->left && px < bubble->right && py >= bubble->top &&
                                          py < bubble->bottom);
                    if (!covered) bad += s.at(px, py) != screen_pattern(px, py);
                }
            }
        }
        CHECK(bad == 0);
    }
    h.log.clear();
    SendMessageW(picker_detail::overlay_window(), WM_KEYDOWN, VK_RETURN, 0);
    h.run_posts();
    REQUIRE(h.log.size() == 1);
    const auto v = static_cast<std::uint32_t>(std::strtoul(h.log[0].c_str() + std::string("picked #").size(), nullptr, 16));
    return to_rgb(v);
}

}  // namespace

TEST_CASE("two monitors with a negative origin") {
    REQUIRE(GetSystemMetrics(SM_CMONITORS) == 2);
    Harness h;
    REQUIRE(h.origin_x == -1280);
    REQUIRE(h.origin_y == 0);
    REQUIRE(h.width == 3200);
    REQUIRE(h.height == 1080);
    h.settings.picker.hide_window = false;

    SUBCASE("a pick on the left monitor decodes to its negative coordinates; the bubble is centred on it") {
        h.settings.picker.hide_window = true;  // the main window lies under the cursor
        PixelRect mag{}, bubble{};
        const Rgb got = pick_at(h, 580, 500, &mag, &bubble, "two-monitor-left");
        const std::int32_t x = got.r | (got.b & 0xF) << 8, y = got.g | (got.b >> 4) << 8;
        CHECK(x + h.origin_x == -700);
        CHECK(y == 500);
        CHECK(std::abs(bubble.left + bubble.right - (LEFT.left + LEFT.right)) <= 1);
        CHECK(bubble.top == 18);
        CHECK(mag == place_magnifier(magnifier_layout(1), LEFT, 580, 500));
    }
    SUBCASE("the lens at the left monitor's right edge stays on it") {
        PixelRect mag{};
        pick_at(h, 1277, 300, &mag);
        CHECK(mag == place_magnifier(magnifier_layout(1), LEFT, 1277, 300));
        CHECK(mag.right - 12 <= LEFT.right);
    }
    SUBCASE("spot 9 on the shorter monitor's bottom row averages covered pixels only") {
        h.settings.picker.spot_size = 9;
        const Rgb got = pick_at(h, 600, 1023);
        std::uint64_t r = 0, g = 0, b = 0, n = 0;
        for (std::int32_t y = 1019; y <= 1023; ++y) {
            for (std::int32_t x = 596; x <= 604; ++x) {
                const std::uint32_t c = screen_pattern(x, y);
                r += c >> 16 & 0xFF;
                g += c >> 8 & 0xFF;
                b += c & 0xFF;
                ++n;
            }
        }
        CHECK(got == Rgb{std::uint8_t((r + n / 2) / n), std::uint8_t((g + n / 2) / n), std::uint8_t((b + n / 2) / n)});
    }
}
