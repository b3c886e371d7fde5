/*
 * Checks draw_app_icon and app_icon_params by sampling pixels. The tests cover output size
 * clamping, parameter thresholds, transparent corners, the light centre disc and the red top of
 * the ring, the dark gap band at larger sizes, and straight (not premultiplied) alpha at the
 * edges. Pixels are read as RGBA bytes at row-major offsets.
 */
#include <doctest/doctest.h>

#include <cstdlib>

#include "win/app_icon.hpp"

using namespace shadeloom;

namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel at(const RgbaImage& image, int x, int y) {
    // Row-major, four bytes per pixel: (3, 2) in a 40-wide image starts at byte (2 * 40 + 3) * 4 =
    // 332.
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Dark gap colour (0.06, 0.065, 0.085) in bytes, give or take the averaging.
bool is_gap_color(Pixel p) { return p.a == 255 && p.r < 20 && p.g < 22 && p.b < 27; }

}  // namespace

TEST_CASE("the image size and the parameters follow the requested size") {
    // Each pair is a requested size and the expected side: anything below 8, including 0 and
    // negative sizes, is drawn at 8; larger sizes are drawn as asked.
    for (auto [n, m] : {std::pair{4, 8}, {0, 8}, {-3, 8}, {8, 8}, {9, 9}, {18, 18}, {27, 27}, {256, 256}}) {
        CAPTURE(n);
        const RgbaImage image = draw_app_icon(n);
        CHECK(image.width == m);
        CHECK(image.height == m);
        CHECK(image.rgba.size() == static_cast<std::size_t>(m) * m * 4);
    }
    CHECK(app_icon_params(18).t == 0.5);
    CHECK(app_icon_params(20).t == 0.5);
    // t changes between 20 and 21, and gap switches on between 24 and 25.
    CHECK(app_icon_params(21).t == 0.465);
    CHECK_FALSE(app_icon_params(24).gap);
    CHECK(app_icon_params(25).gap);
    CHECK(app_icon_params(25).u == 0.205);

    // Size 4 is drawn at 8 x 8 with the parameters of 4, which equal those of 8 (both below 21).
    const RgbaImage four = draw_app_icon(4);
    const RgbaImage eight = draw_app_icon(8);
    CHECK(four.rgba == eight.rgba);
}

TEST_CASE("the corners are transparent from 18 pixels up and partly covered at 8") {
    for (int n : {18, 23, 32, 40, 256}) {
        CAPTURE(n);
        const RgbaImage image = draw_app_icon(n);
        const int last = image.width - 1;
        for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
            CHECK(at(image, x, y).a == 0);
            // Red is checked as well: a transparent corner must also carry zero colour, not only
            // zero alpha.
            CHECK(at(image, x, y).r == 0);
        }
    }
    const RgbaImage small = draw_app_icon(8);
    // At size 8 the corner is partly covered, so its alpha lies strictly between 0 and 255.
    const int a = at(small, 0, 0).a;
    CHECK(a > 0);
    CHECK(a < 255);
}

TEST_CASE("the centre shows the light disc and the ring is red straight above it") {
    for (int n : {18, 23, 32, 40, 64, 256}) {
        CAPTURE(n);
        const RgbaImage image = draw_app_icon(n);
        const AppIconParams p = app_icon_params(n);
        const int mid = n / 2;
        const Pixel centre = at(image, mid, mid);
        CHECK(centre.a == 255);
        CHECK(centre.r > 225);
        CHECK(centre.b >= centre.r);

        // The middle of the ring, straight up; with an odd size the column is the exact centre.
        const int column = (n % 2 == 1) ? mid : mid - 1;
        // Truncated toward the top; for example, with u + v = 0.6 and n = 40 this is row 8.
        const int row = static_cast<int>((0.5 - (p.u + p.v) / 2) * n);
        const Pixel left = at(image, column, row);
        // The mirrored column checks that the top of the ring is symmetric about the vertical
        // axis.
        const Pixel right = at(image, n - 1 - column, row);
        for (Pixel px : {left, right}) {
            CHECK(px.a == 255);
            CHECK(px.r > 200);
            CHECK(px.g < 120);
            CHECK(px.b < 120);
        }
        // Hues grow clockwise: to the right of the top the ring turns orange (more green).
        const Pixel east_of_top = at(image, mid + n / 8, row + n / 40);
        CHECK(east_of_top.g > left.g);
    }
}

TEST_CASE("a gap-band pixel exists at 40 but not at 23") {
    auto count_gap = [](int n) {
        const RgbaImage image = draw_app_icon(n);
        int found = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                found += is_gap_color(at(image, x, y)) ? 1 : 0;
            }
        }
        return found;
    };
    CHECK(count_gap(40) > 0);
    // Size 23 is below the gap threshold of 25, so no pixel may have the gap colour.
    CHECK(count_gap(23) == 0);
}

TEST_CASE("straight alpha: a partly covered edge pixel keeps the full body colour") {
    const RgbaImage image = draw_app_icon(64);
    // Top edge, middle column: the superellipse edge cuts this row.
    const int top = static_cast<int>((0.5 - 0.465) * 64);
    const Pixel edge = at(image, 32, top);
    const Pixel below = at(image, 32, top + 2);
    CHECK(edge.a > 0);
    CHECK(edge.a < 255);
    CHECK(below.a == 255);
    // With straight alpha the edge keeps the body's red within 3; premultiplied colour would scale
    // with alpha and darken.
    CHECK(std::abs(edge.r - below.r) <= 3);
}
