#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "toolkit/render/canvas.hpp"

using namespace toolkit;

TEST_CASE("colours: premultiplied pixels and premultiplied interpolation") {
    CHECK(premultiply(Color::from_rgba(0xFF000080)) == 0x80800000u);
    CHECK(unpremultiply(0x80800000u) == Color::from_rgba(0xFF000080));
    CHECK(unpremultiply(0) == Color{});
    // A fade from transparent shows the target colour all the way, never grey.
    Color mid = lerp_premultiplied(Color::transparent(), Color::from_rgb(0x6B5CF6), 0.5f);
    CHECK(mid == Color::from_rgba(0x6B5CF680));
    CHECK(Color::from_rgb(0x111214).with_alpha(0.55f).a == 140);
}

TEST_CASE("PNG round trip keeps straight-alpha colours") {
    PixelBuffer a(3, 2);
    a.fill({0, 0, 1, 2}, Color::from_rgba(0x6B5CF6FF));
    a.fill({1, 0, 2, 1}, Color::from_rgba(0x15803D40));
    REQUIRE(a.write_png("render-roundtrip.png"));
    PixelBuffer b = PixelBuffer::read_png("render-roundtrip.png");
    REQUIRE(b.width() == 3);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            for (int s = 0; s < 32; s += 8) CHECK(std::abs(int((a.raw(x, y) >> s) & 255) - int((b.raw(x, y) >> s) & 255)) <= 1);
        }
    }
    CHECK(PixelBuffer::read_png("no-such-file.png").width() == 0);
}

TEST_CASE("a buffer in its owner's memory: drawn there, own memory when none is given, copies apart") {
    std::vector<std::uint32_t> memory(12, 0xDEADBEEFu);
    int asked = 0;
    PixelBuffer b;
    b.set_storage([&](int w, int h) -> std::span<std::uint32_t> {
        ++asked;
        if (std::size_t(w) * std::size_t(h) > memory.size()) return {};  // too large: none
        return {memory.data(), std::size_t(w) * std::size_t(h)};
    });
    b.resize(4, 3);
    CHECK(asked == 1);
    CHECK(b.pixels().data() == memory.data());
    CHECK(memory[11] == 0u);  // transparent, as any resized buffer
    {
        Canvas canvas(b, 1);
        canvas.fill_rect({1, 1, 2, 1}, Color::from_rgb(0x15803D));
    }
    CHECK(memory[4 + 1] == premultiply(Color::from_rgb(0x15803D)));

    // A copy holds its own pixels; a moved buffer keeps drawing into the memory.
    PixelBuffer copy = b;
    copy.fill(Color::from_rgb(0xFFFFFF));
    CHECK(memory[0] == 0u);
    PixelBuffer moved = std::move(b);
    CHECK(moved.pixels().data() == memory.data());
    moved.fill({0, 0, 1, 1}, Color::from_rgb(0x6B5CF6));
    CHECK(memory[0] == premultiply(Color::from_rgb(0x6B5CF6)));

    // More than the owner has: the buffer uses memory of its own and leaves the owner's alone.
    moved.resize(5, 3);
    CHECK(moved.pixels().data() != memory.data());
    CHECK(moved.pixels().size() == 15);
    moved.fill(Color::from_rgb(0xFFFFFF));
    CHECK(memory[0] == premultiply(Color::from_rgb(0x6B5CF6)));
    CHECK(moved.raw(4, 2) == 0xFFFFFFFFu);
}

TEST_CASE("a buffer left in its own memory moves into its owner's once some is given, pixels kept") {
    std::vector<std::uint32_t> memory(12, 0xDEADBEEFu);
    bool given = false;
    int asked = 0;
    PixelBuffer b;
    b.set_storage([&](int w, int h) -> std::span<std::uint32_t> {
        ++asked;
        if (!given) return {};
        return {memory.data(), std::size_t(w) * std::size_t(h)};
    });
    CHECK_FALSE(b.move_to_storage());  // no pixels yet: nothing to move, nobody asked
    CHECK(asked == 0);
    b.resize(4, 3);
    const std::uint32_t green = premultiply(Color::from_rgb(0x15803D));
    b.fill({1, 1, 2, 1}, Color::from_rgb(0x15803D));
    CHECK_FALSE(b.move_to_storage());
    CHECK(b.raw(1, 1) == green);

    given = true;
    CHECK(b.move_to_storage());
    CHECK(b.pixels().data() == memory.data());
    CHECK(memory[4 + 1] == green);
    CHECK(memory[0] == 0u);
    const int asks = asked;
    CHECK(b.move_to_storage());  // already there
    CHECK(asked == asks);
}

TEST_CASE("images are drawn stretched with bilinear filtering") {
    // 2 x 1: opaque red and fully transparent green, straight alpha.
    std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 0};
    Image image = Image::from_rgba(2, 1, rgba);
    CHECK(image == image);
    CHECK_FALSE(image == Image::from_rgba(2, 1, rgba));
    PixelBuffer frame(8, 2);
    Canvas c(frame, 1);
    c.draw_image(image, {0, 0, 8, 2});
    // Filtering in premultiplied space: the fade goes to transparent red, never towards green.
    for (int x = 0; x < 8; ++x) {
        Color p = frame.pixel(x, 0);
        if (p.a > 0) CHECK(p.g == 0);
    }
    CHECK(frame.pixel(0, 0) == Color::from_rgb(0xFF0000));
    CHECK(frame.pixel(7, 0).a == 0);
    CHECK(frame.pixel(4, 0).a > 0);
    CHECK(frame.pixel(4, 0).a < 255);
    PixelBuffer sharp(8, 2);
    Canvas s(sharp, 1);
    s.draw_image(image, {0, 0, 8, 2}, false);
    CHECK(sharp.pixel(3, 0) == Color::from_rgb(0xFF0000));
    CHECK(sharp.pixel(4, 0).a == 0);
}

TEST_CASE("abutting cells of fractional width leave no seam; hairlines are one device pixel") {
    for (float scale : {1.0f, 1.25f, 1.5f, 2.0f}) {
        INFO(scale);
        PixelBuffer frame(int(360 * scale) + 2, int(16 * scale));
        Canvas c(frame, scale);
        float cell = 348.0f / 9;  // 38.67 px
        for (int i = 0; i < 9; ++i) c.fill_rect({6 + cell * float(i), 0, cell, 4}, Color::black());
        int x0 = int(std::ceil(6 * scale)), x1 = int((6 + 348) * scale) - 1;
        for (int x = x0; x < x1; ++x) CHECK(frame.pixel(x, 1).a == 255);
        c.fill_rect({0, 5.4f, 100, 1}, Color::black());
        int rows = 0;
        for (int y = 0; y < frame.height(); ++y) rows += frame.pixel(2, y).a == 255 ? 1 : 0;
        CHECK(rows == std::max(1, int(std::lround(scale))));
        for (int y = 0; y < frame.height(); ++y) CHECK((frame.pixel(2, y).a == 0 || frame.pixel(2, y).a == 255));
    }
}

TEST_CASE("lines keep one device thickness wherever they lie at fractional scales") {
    // Device pixels with full cover along one row or column, and whether any pixel is partly covered.
    auto covered = [](const PixelBuffer& frame, bool down) {
        int full = 0;
        bool partial = false;
        const int n = down ? frame.height() : frame.width();
        for (int i = 0; i < n; ++i) {
            const int a = down ? frame.pixel(1, i).a : frame.pixel(i, 1).a;
            full += a == 255 ? 1 : 0;
            partial = partial || (a != 0 && a != 255);
        }
        return std::pair{full, partial};
    };
    for (float scale : {1.25f, 1.5f, 1.75f}) {
        for (float thickness : {1.0f, 2.0f}) {
            const int want = std::max(1, int(std::floor(thickness * scale + 0.5f)));
            for (int k = 0; k < 12; ++k) {
                const float at = 2.1f + float(k) * 0.37f;  // fractions spread over the pixel
                CAPTURE(scale);
                CAPTURE(thickness);
                CAPTURE(at);
                const int side = int(12 * scale);
                PixelBuffer across(side, side), down(side, side);
                Canvas a(across, scale), d(down, scale);
                a.translate(0, 0.3f);  // an element's offset adds to the position
                a.fill_rect({0, at, 4, thickness}, Color::black());
                d.fill_rect({at, 0, thickness, 4}, Color::black());
                for (auto [rows, partial] : {covered(across, true), covered(down, false)}) {
                    CHECK(rows == want);
                    CHECK_FALSE(partial);
                }
            }
        }
    }
}

TEST_CASE("painting only the damaged region gives the same frame and touches nothing else") {
    // Three buttons; the middle one is hovered. Repainting its bounds alone must match a full paint.
    auto paint = [](Canvas& c, int hovered) {
        c.fill_rect({0, 0, 200, 60}, Color::from_rgb(0xF6F6F7));
        for (int i = 0; i < 3; ++i) {
            Rect b{10 + 62.5f * float(i), 14, 52, 32};
            c.draw_shadow(b, 8, {0, 1}, 3, Color::from_rgba(0x0000001A));
            c.fill_rounded_rect(b, 8, i == hovered ? Color::from_rgb(0xE4E5E9) : Color::white());
            c.draw_border(b, 8, 1, Color::from_rgb(0xE6E7EA));
        }
    };
    for (float scale : {1.0f, 1.5f}) {
        int w = int(200 * scale), h = int(60 * scale);
        PixelBuffer before(w, h), after(w, h), full(w, h);
        {
            Canvas c(before, scale);
            paint(c, -1);
        }
        after = before;
        // The hovered button's bounds in whole device pixels, as a window repaints its damage.
        const IntRect region = intersect(to_device_bounds(Rect{72.5f, 14, 52, 32}, scale), after.bounds());
        after.fill(region, Color::transparent());  // a repaint starts from nothing
        {
            Canvas c(after, scale, region);
            paint(c, 1);
        }
        {
            Canvas c(full, scale);
            paint(c, 1);
        }
        CHECK(after.pixels().size() == full.pixels().size());
        int differing = 0;
        for (std::size_t i = 0; i < full.pixels().size(); ++i) differing += after.pixels()[i] != full.pixels()[i];
        CHECK(differing == 0);
        // Outside the damage nothing changed.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!region.contains(x, y)) CHECK(after.raw(x, y) == before.raw(x, y));
    }
}

TEST_CASE("opacity layers: nested, empty and fully opaque groups") {
    PixelBuffer frame(30, 10);
    Canvas c(frame, 1);
    c.begin_layer(0.5f);
    c.begin_layer(0.5f);
    c.fill_rect({0, 0, 10, 10}, Color::black());
    c.end_layer();
    c.end_layer();
    c.begin_layer(0);
    c.fill_rect({10, 0, 10, 10}, Color::black());
    c.end_layer();
    c.begin_layer(1);
    c.fill_rect({20, 0, 10, 10}, Color::black());
    c.end_layer();
    CHECK(std::abs(int(frame.pixel(5, 5).a) - 64) <= 1);
    CHECK(frame.pixel(15, 5).a == 0);
    CHECK(frame.pixel(25, 5).a == 255);
}

TEST_CASE("absurd geometry is clipped, not overflowed") {
    PixelBuffer frame(20, 20);
    Canvas c(frame, 2);
    const float huge = 1e30f, nan = std::nanf("");
    c.fill_rect({-huge, -huge, 2 * huge, 2 * huge}, Color::black());
    CHECK(frame.pixel(10, 10).a == 255);
    c.fill_rounded_rect({-1e9f, -1e9f, 2e9f, 2e9f}, 1e8f, Color::white());
    CHECK(frame.pixel(10, 10) == Color::white());
    c.draw_shadow({-1e9f, 0, 2e9f, 5}, 10, {0, 2}, 40, Color::black());
    c.draw_border({nan, 0, 10, 10}, 2, 1, Color::black());
    c.fill_path(parse_svg_path("M0 0L1e30 1e30L0 1e30z").path, {}, Color::black());
    c.stroke_path(parse_svg_path("M0 0L1e30 5").path, {}, 2, Color::black());
    c.clip_rounded_rect({-1e9f, -1e9f, 2e9f, 2e9f}, 5);
    c.fill_rect({0, 0, 5, 5}, Color::black());
    CHECK(frame.pixel(1, 1).a == 255);
}
