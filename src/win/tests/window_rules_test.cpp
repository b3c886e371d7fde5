#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "win/window_rules.hpp"

using namespace shadeloom;

TEST_CASE("caption bands follow the DPI in integer arithmetic") {
    struct Case {
        int dpi;
        CaptionBands bands;
    };
    const Case cases[] = {
        {96, {6, 44, 164}},  {108, {7, 49, 184}},  {120, {8, 55, 205}},
        {144, {9, 66, 246}}, {192, {12, 88, 328}}, {72, {6, 44, 164}},  // below 96 counts as 96
        {0, {6, 44, 164}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.dpi);
        CHECK(caption_bands(c.dpi) == c.bands);
    }
}

TEST_CASE("caption hit test at the edges of each band") {
    const PixelRect at_origin{100, 50, 500, 650};      // 400 x 600
    const PixelRect negative{-1900, -300, -1500, 300};  // a monitor left of and above the primary
    struct Case {
        const char* name;
        PixelRect w;
        int dpi;
        bool maximized;
        PixelPoint p;
        CaptionHit hit;
    };
    const Case cases[] = {
        {"left border, last pixel", at_origin, 96, false, {105, 300}, CaptionHit::left},
        {"left border, just inside", at_origin, 96, false, {106, 300}, CaptionHit::pass},
        {"right border, first pixel", at_origin, 96, false, {494, 300}, CaptionHit::right},
        {"right border, just inside", at_origin, 96, false, {493, 300}, CaptionHit::pass},
        {"side border wins over caption", at_origin, 96, false, {100, 50}, CaptionHit::left},
        {"caption, last row", at_origin, 96, false, {200, 93}, CaptionHit::caption},
        {"below caption", at_origin, 96, false, {200, 94}, CaptionHit::pass},
        {"caption, last column before buttons", at_origin, 96, false, {335, 60}, CaptionHit::caption},
        {"button area", at_origin, 96, false, {336, 60}, CaptionHit::pass},
        {"dpi 108 border", at_origin, 108, false, {106, 300}, CaptionHit::left},
        {"dpi 108 border, inside", at_origin, 108, false, {107, 300}, CaptionHit::pass},
        {"dpi 108 caption row 48", at_origin, 108, false, {200, 98}, CaptionHit::caption},
        {"dpi 108 below caption", at_origin, 108, false, {200, 99}, CaptionHit::pass},
        {"dpi 108 buttons", at_origin, 108, false, {316, 60}, CaptionHit::pass},
        {"dpi 108 before buttons", at_origin, 108, false, {315, 60}, CaptionHit::caption},
        {"dpi 120 border 8", at_origin, 120, false, {107, 300}, CaptionHit::left},
        {"dpi 120 border, inside", at_origin, 120, false, {108, 300}, CaptionHit::pass},
        {"dpi 120 caption 55", at_origin, 120, false, {200, 104}, CaptionHit::caption},
        {"dpi 120 buttons 205", at_origin, 120, false, {295, 60}, CaptionHit::pass},
        {"dpi 144 right border 9", at_origin, 144, false, {491, 300}, CaptionHit::right},
        {"dpi 144 inside right", at_origin, 144, false, {490, 300}, CaptionHit::pass},
        {"dpi 144 caption 66", at_origin, 144, false, {200, 115}, CaptionHit::caption},
        {"dpi 144 below", at_origin, 144, false, {200, 116}, CaptionHit::pass},
        {"dpi 144 buttons 246", at_origin, 144, false, {254, 60}, CaptionHit::pass},
        {"dpi 144 before buttons", at_origin, 144, false, {253, 60}, CaptionHit::caption},
        {"dpi 192 border 12", at_origin, 192, false, {111, 300}, CaptionHit::left},
        {"dpi 192 caption 88", at_origin, 192, false, {150, 137}, CaptionHit::caption},
        {"dpi below 96", at_origin, 48, false, {105, 300}, CaptionHit::left},
        {"dpi below 96 caption", at_origin, 48, false, {200, 93}, CaptionHit::caption},
        {"maximized: no left border", at_origin, 96, true, {100, 300}, CaptionHit::pass},
        {"maximized: no right border", at_origin, 96, true, {499, 300}, CaptionHit::pass},
        {"maximized: caption at the left edge", at_origin, 96, true, {100, 60}, CaptionHit::caption},
        {"negative: left border", negative, 96, false, {-1895, 0}, CaptionHit::left},
        {"negative: caption", negative, 96, false, {-1800, -257}, CaptionHit::caption},
        {"negative: below caption", negative, 96, false, {-1800, -256}, CaptionHit::pass},
        {"negative: buttons", negative, 96, false, {-1664, -290}, CaptionHit::pass},
        {"negative: right border", negative, 96, false, {-1506, 0}, CaptionHit::right},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        CHECK(caption_hit(c.p, c.w, c.dpi, c.maximized) == c.hit);
    }
}

TEST_CASE("theme resolution") {
    struct Case {
        const char* theme;
        std::optional<std::uint32_t> light;
        bool dark;
    };
    const Case cases[] = {
        {"light", 0u, false},           {"dark", 1u, true},
        {"system", 0u, true},           {"system", 1u, false},
        {"system", std::nullopt, false}, {"Dark", 1u, false},  // not "dark": follows the system
        {"Dark", 0u, true},             {"", 0u, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.theme);
        CAPTURE(c.light.value_or(99));
        CHECK(resolve_dark(c.theme, c.light) == c.dark);
    }
}

TEST_CASE("frame_colors as COLORREF") {
    const FrameColors light = frame_colors(false), dark = frame_colors(true);
    CHECK_FALSE(light.immersive_dark);
    CHECK(to_colorref(light.caption) == 0x00F7F5F4);
    CHECK(to_colorref(light.text) == 0x00191412);
    CHECK(to_colorref(light.border) == 0x00EAE5E3);
    CHECK(dark.immersive_dark);
    CHECK(to_colorref(dark.caption) == 0x00151211);
    CHECK(to_colorref(dark.text) == 0x00F1ECEC);
    CHECK(to_colorref(dark.border) == 0x00322C2A);
}

TEST_CASE("height plan") {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A 1920 x 1040 work area at 150 % (693.33 logical px high) and one with a non-zero origin.
    const PixelRect work{0, 0, 1920, 1040};
    const PixelRect shifted{-1280, 200, 0, 1224};  // 1024 high, bottom 1224
    struct Case {
        const char* name;
        double preferred;
        int current;
        double scale;
        std::optional<PixelRect> work, window;
        double target;
        std::optional<PixelPoint> move;
        bool resize;
    };
    const Case cases[] = {
        {"300 gives 360", 300, 600, 1, {}, {}, 360, {}, true},
        {"NaN gives 360", nan, 600, 1, {}, {}, 360, {}, true},
        {"+inf gives 360", inf, 600, 1, {}, {}, 360, {}, true},
        {"rounded up", 612.4, 600, 1, {}, {}, 613, {}, true},
        {"scale 0 counts as 1", 500, 500, 0, {}, {}, 500, {}, false},
        {"NaN scale counts as 1", 500, 500, nan, {}, {}, 500, {}, false},
        {"no cap without a native window", 2000, 600, 1.5, work, {}, 2000, {}, true},
        {"capped at the work height", 800, 900, 1.5, work, PixelRect{100, 0, 700, 900}, 1040 / 1.5, {}, true},
        {"moved up to fit", 613, 900, 1.5, work, PixelRect{100, 300, 700, 1200},
         613, PixelPoint{100, 1040 - 920}, true},
        {"moved up, never above the work top", 800, 600, 1.5, work, PixelRect{100, 500, 700, 1100},
         1040 / 1.5, PixelPoint{100, 0}, true},
        {"fits: no move", 400, 600, 1.5, work, PixelRect{100, 100, 700, 700}, 400, {}, false},
        {"non-zero origin", 700, 800, 1, shifted, PixelRect{-900, 800, -500, 1600}, 700,
         PixelPoint{-900, 1224 - 700}, true},
        {"non-zero origin, capped", 1100, 800, 1, shifted, PixelRect{-900, 800, -500, 1600}, 1024,
         PixelPoint{-900, 200}, true},
        {"below 1 px does nothing", 613, 919, 1.5, {}, {}, 613, {}, false},
        {"below 1 px, still moved", 613, 919, 1.5, work, PixelRect{0, 300, 600, 1219}, 613,
         PixelPoint{0, 1040 - 920}, false},
        {"floor after the cap", 720, 720, 2, PixelRect{0, 0, 800, 600}, PixelRect{0, 0, 760, 720}, 360,
         PixelPoint{0, 0}, false},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        const HeightPlan plan = plan_height(c.preferred, 360, c.current, c.scale, c.work, c.window);
        CHECK(plan.target == doctest::Approx(c.target));
        CHECK(plan.move == c.move);
        CHECK(plan.resize == c.resize);
    }
}

TEST_CASE("eased height") {
    CHECK(eased_height(400, 800, 0).height == 400);
    CHECK(eased_height(400, 800, -1).height == 400);  // a clock reporting an earlier time
    CHECK(eased_height(400, 800, 0.07).height == doctest::Approx(400 + 0.875 * 400));
    CHECK_FALSE(eased_height(400, 800, 0.139).done);
    const EasedHeight end = eased_height(400, 800.5, 0.14);
    CHECK(end.done);
    CHECK(end.height == 800.5);
    CHECK(eased_height(800, 400, 1).height == 400);
}

TEST_CASE("stored width and icon sizes") {
    CHECK(stored_width(600, 1.5) == 400);
    CHECK(stored_width(501, 1.25) == 401);  // 400.8
    CHECK(stored_width(625, 1.25) == 500);
    CHECK(stored_width(451, 2) == 226);     // 225.5 away from zero
    CHECK(stored_width(400, 0) == 400);
    struct Case {
        double scale;
        IconSizes sizes;
    };
    const Case cases[] = {{1.0, {18, 40}}, {1.5, {27, 60}}, {1.25, {23, 50}}, {2.0, {36, 80}},
                          {0, {18, 40}},   {-2, {18, 40}},  {std::numeric_limits<double>::infinity(), {18, 40}}};
    for (const Case& c : cases) {
        CAPTURE(c.scale);
        CHECK(icon_sizes(c.scale) == c.sizes);
    }
}
