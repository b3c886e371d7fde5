#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "fake_text.hpp"
#include "color/rounding.hpp"
#include "picker/model.hpp"

using namespace shadeloom;
using shadeloom::test::FakeText;

namespace {

// The formulas transcribed as plainly as possible, pixel by pixel: the fast
// renderer must give the same bits.
struct Reference {
    static std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
        std::uint32_t out = 0;
        for (int sh : {16, 8, 0}) {
            const double ca = (a >> sh) & 0xFF, cb = (b >> sh) & 0xFF;
            const double v = std::clamp(detail::round_half_away(ca + (cb - ca) * t), 0.0, 255.0);
            out |= static_cast<std::uint32_t>(v) << sh;
        }
        return out;
    }
    static std::uint32_t lighten(std::uint32_t c, double k) {
        std::uint32_t out = 0;
        for (int sh : {16, 8, 0}) {
            const double v = (c >> sh) & 0xFF;
            out |= static_cast<std::uint32_t>(std::clamp(detail::round_half_away(v + (255 - v) * k), 0.0, 255.0)) << sh;
        }
        return out;
    }
    static std::uint32_t darken(std::uint32_t c, double k) {
        std::uint32_t out = 0;
        for (int sh : {16, 8, 0}) {
            const double v = (c >> sh) & 0xFF;
            out |= static_cast<std::uint32_t>(std::clamp(detail::round_half_away(v - v * k), 0.0, 255.0)) << sh;
        }
        return out;
    }
    static std::uint32_t score(std::uint32_t c) { return (c & 0xFF) + 3 * ((c >> 16) & 0xFF) + 6 * ((c >> 8) & 0xFF); }
    static double sdf(double px, double py, double cx, double cy, double w, double h, double r) {
        const double qx = std::fabs(px - cx) - w / 2 + r, qy = std::fabs(py - cy) - h / 2 + r;
        return std::min(std::max(qx, qy), 0.0) + std::sqrt(std::pow(std::max(qx, 0.0), 2) + std::pow(std::max(qy, 0.0), 2)) - r;
    }

    static void render(std::vector<std::uint32_t>& out, const OverlayView& view, const MagnifierFrame& f, double s) {
        const CaptureView& cap = view.capture;
        const MagnifierLayout m = magnifier_layout(s);
        const PixelRect place = place_magnifier(m, f.monitor, f.cursor_x, f.cursor_y);
        out.assign(static_cast<std::size_t>(m.width) * m.height, 0);
        const double Z = MAGNIFIER_ZOOMS[f.zoom_index];
        const Rgb srgb = sample_average(cap, f.spot_size, f.cursor_x, f.cursor_y);
        const std::uint32_t S = std::uint32_t{srgb.r} << 16 | std::uint32_t{srgb.g} << 8 | srgb.b;
        const std::uint32_t LS = lighten(S, 0.45);
        const int hs = static_cast<int>(f.spot_size / 2);
        const double c0 = m.padding + m.lens / 2.0, R0 = m.lens / 2, Wr = std::max(4 * s, 3.0);
        const double w = std::max(round_i32(s), 1);
        const double by = m.padding + m.lens + m.lens_bar_gap + m.bar_height / 2,
                     sx = m.padding + m.bar_height / 2 + 2 * s, rs = 0.26 * m.bar_height;
        const auto bg = [&](int X, int Y) {
            X = std::clamp(X, 0, cap.width - 1);
            Y = std::clamp(Y, 0, cap.height - 1);
            const PixelRect& h = view.hint_rect;
            if (view.bubble && X >= h.left && X < h.right && Y >= h.top && Y < h.bottom) {
                return view.bubble[(Y - h.top) * (h.right - h.left) + (X - h.left)] & 0xFFFFFF;
            }
            return cap.pixels[Y * cap.width + X] & 0xFFFFFF;
        };
        const auto inside = [&](std::int64_t X, std::int64_t Y) {
            if (X < 0 || Y < 0 || X >= cap.width || Y >= cap.height) return false;
            if (cap.monitors.empty()) return true;
            return std::any_of(cap.monitors.begin(), cap.monitors.end(), [&](const PixelRect& r) {
                return X >= r.left && X < r.right && Y >= r.top && Y < r.bottom;
            });
        };
        for (int j = 0; j < m.height; ++j) {
            for (int k = 0; k < m.width; ++k) {
                const double dx = k + 0.5 - c0, dy = j + 0.5 - c0, r = std::sqrt(dx * dx + dy * dy);
                std::uint32_t N = bg(place.left + k, place.top + j);
                double d = std::sqrt(dx * dx + (dy - 2 * s) * (dy - 2 * s)) - R0;
                if (-1 < d && d < m.padding) N = darken(N, 0.28 * std::pow(1 - std::max(d, 0.0) / m.padding, 2));
                d = sdf(k + 0.5, j + 0.5, c0, by + 2 * s, m.lens, m.bar_height, m.bar_height / 2);
                if (-1 < d && d < 0.8 * m.padding) {
                    N = darken(N, 0.25 * std::pow(1 - std::max(d, 0.0) / (0.8 * m.padding), 2));
                }
                const double U = std::clamp(R0 - r + 0.5, 0.0, 1.0);
                if (U > 0) {
                    const double V = std::clamp(R0 - Wr - r + 0.5, 0.0, 1.0);
                    std::uint32_t c;
                    if (V > 0) {
                        const std::int64_t X = f.cursor_x + static_cast<std::int64_t>(std::floor(dx / Z + 0.5));
                        const std::int64_t Y = f.cursor_y + static_cast<std::int64_t>(std::floor(dy / Z + 0.5));
                        c = inside(X, Y) ? cap.pixels[Y * cap.width + X] & 0xFFFFFF : 0x18181B;
                        const auto frac = [](double v) { return v - std::floor(v); };
                        if (f.zoom_index >= 2 && (frac(dx / Z + 0.5) * Z < 1 || frac(dy / Z + 0.5) * Z < 1)) {
                            c = score(c) <= 1109 ? lighten(c, 0.12) : darken(c, 0.14);
                        }
                        const double a = -(hs + 0.5) * Z, b = (hs + 0.5) * Z;
                        if (dx >= a - w && dx < b + w && dy >= a - w && dy < b + w) {
                            if (dx < a || dx >= b || dy < a || dy >= b) {
                                c = 0;
                            } else if (dx < a + w || dy < a + w || dx >= b - w || dy >= b - w) {
                                c = 0xFFFFFF;
                            }
                        }
                        c = mix(S, c, V);
                        const double h = std::fabs(r - (R0 - Wr));
                        if (h < w) c = lighten(c, 0.55 * (1 - h / w));
                    } else {
                        c = S;
                    }
                    if (R0 - r < 1.5 * w) c = score(S) >= 1100 ? darken(c, 0.35) : lighten(c, 0.5);
                    N = mix(N, c, U);
                }
                const double Q =
                    std::clamp(0.5 - sdf(k + 0.5, j + 0.5, c0, by, m.lens, m.bar_height, m.bar_height / 2), 0.0, 1.0);
                if (Q > 0) {
                    std::uint32_t t = mix(N, 0x1C1D22, 0.94);
                    const double e = rs - std::sqrt(std::pow(k + 0.5 - sx, 2) + std::pow(j + 0.5 - by, 2));
                    const double Y = std::clamp(e + 0.5, 0.0, 1.0);
                    if (Y > 0) t = mix(t, e < w ? LS : S, Y);
                    N = mix(N, t, Q);
                }
                out[static_cast<std::size_t>(j) * m.width + k] = N;
            }
        }
    }
};

const TextPainter NO_TEXT{[](std::string_view, std::int32_t, std::int32_t) { return TextExtent{0, 0}; },
                          [](PixelBuffer, std::int32_t, std::int32_t, std::uint32_t, std::string_view, std::int32_t,
                             std::int32_t) {}};

// A picture with structure at every zoom: gradients, a fine checkerboard,
// bright and dark blocks.
struct Picture {
    std::int32_t w, h;
    std::vector<std::uint32_t> px;
    Picture(std::int32_t width, std::int32_t height) : w(width), h(height), px(static_cast<std::size_t>(w) * h) {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t x = 0; x < w; ++x) {
                std::uint32_t c = std::uint32_t(x * 255 / w) << 16 | std::uint32_t(y * 255 / h) << 8 | 0x80;
                if (x % 40 < 20 && y % 40 < 20 && ((x + y) & 1)) c = 0xF0F0F0;
                if (x % 60 >= 45 && y % 50 >= 40) c = 0x101010;
                px[static_cast<std::size_t>(y) * w + x] = 0xFF000000u | c;
            }
        }
    }
    CaptureView view(std::span<const PixelRect> monitors = {}) const { return CaptureView{px.data(), w, h, monitors}; }
};

struct Rendered {
    std::vector<std::uint32_t> px;
    std::int32_t w = 0, h = 0;
    PixelRect place{};
    Rgb sampled{};
};

Rendered render(MagnifierRenderer& r, const OverlayView& view, const MagnifierFrame& f, double s, const TextPainter& text) {
    r.set_scale(s);
    Rendered out;
    out.w = r.layout().width;
    out.h = r.layout().height;
    out.px.assign(static_cast<std::size_t>(out.w) * out.h, 0xDEADBEEF);
    out.place = r.place(f);
    out.sampled = r.render(PixelBuffer{out.px.data(), out.w, out.h}, view, f, text);
    return out;
}

MagnifierFrame frame_at(std::int32_t x, std::int32_t y, std::uint32_t zoom_index, std::uint32_t spot, PixelRect mon) {
    return MagnifierFrame{x, y, mon, zoom_index, spot, true, true};
}

std::uint32_t at(const Rendered& r, std::int32_t k, std::int32_t j) {
    return r.px[static_cast<std::size_t>(j) * r.w + k] & 0xFFFFFF;
}

}  // namespace

TEST_CASE("the fast renderer matches the formulas bit for bit") {
    const Picture pic(420, 320);
    const PixelRect monitors[] = {{0, 0, 300, 320}, {300, 0, 420, 250}};
    std::vector<std::uint32_t> bubble(60 * 20);
    for (std::size_t i = 0; i < bubble.size(); ++i) bubble[i] = 0x203040 + static_cast<std::uint32_t>(i % 60);
    const OverlayView with_bubble{pic.view(monitors), bubble.data(), PixelRect{150, 5, 210, 25}};
    const OverlayView plain{pic.view(), nullptr, PixelRect{0, 0, 0, 0}};
    MagnifierRenderer fast;  // one renderer through all cases, as during a pick
    struct Pos {
        std::int32_t x, y;
    };
    std::vector<std::uint32_t> ref;
    const Pos positions[] = {{210, 160}, {2, 3}, {419, 319}, {305, 248}, {180, 10}};
    const std::uint32_t spots[] = {1, 5, 9};
    int n = 0;
    // Every scale with every zoom; spots, positions and views cycle through.
    for (double s : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        for (std::uint32_t zi = 0; zi < 9; ++zi) {
            {
                ++n;
                const std::uint32_t spot = spots[n % 3];
                const Pos p = positions[n % 5];
                {
                    for (const OverlayView* v : {&plain, &with_bubble}) {
                        const MagnifierFrame f = frame_at(p.x, p.y, zi, spot, PixelRect{0, 0, 420, 320});
                        const Rendered got = render(fast, *v, f, s, NO_TEXT);
                        Reference::render(ref, *v, f, s);
                        std::size_t diff = 0;
                        for (std::size_t i = 0; i < ref.size(); ++i) diff += (got.px[i] != ref[i]);
                        CHECK_MESSAGE(diff == 0, "scale ", s, " zoom ", zi, " spot ", spot, " at ", p.x, ",", p.y);
                    }
                }
            }
        }
    }
}

TEST_CASE("crisp facts of the lens at scale 1") {
    // Grey everywhere but the cursor's pixel.
    std::vector<std::uint32_t> px(200 * 200, 0x808080);
    const std::int32_t cx = 100, cy = 100;
    px[cy * 200 + cx] = 0x3060C0;
    const OverlayView view{CaptureView{px.data(), 200, 200, {}}, nullptr, {}};
    const PixelRect mon{0, 0, 1000, 1000};
    MagnifierRenderer r;
    // c0 = 100: the centre cell at factor 10 covers k = 95..104.
    SUBCASE("factor 10, spot 1: centre cell framed white inside, black outside") {
        const Rendered m = render(r, view, frame_at(cx, cy, 3, 1, mon), 1, NO_TEXT);
        for (std::int32_t j = 94; j <= 105; ++j) {
            for (std::int32_t k = 94; k <= 105; ++k) {
                const bool outer = j == 94 || j == 105 || k == 94 || k == 105;
                const bool inner = !outer && (j == 95 || j == 104 || k == 95 || k == 104);
                const std::uint32_t want = outer ? 0x000000 : inner ? 0xFFFFFF : 0x3060C0;
                CHECK_MESSAGE(at(m, k, j) == want, k, ",", j);
            }
        }
        // Grid: 1 px at the top and left of every cell, lightened over grey (score 1280 > 1109: darkened).
        CHECK(at(m, 85, 90) == Reference::darken(0x808080, 0.14));
        CHECK(at(m, 86, 85) == Reference::darken(0x808080, 0.14));  // the top row of that cell
        CHECK(at(m, 86, 86) == 0x808080);
        CHECK(m.sampled == Rgb{0x30, 0x60, 0xC0});
    }
    SUBCASE("spot 5 at factor 10 frames 5 x 5 cells") {
        const Rendered m = render(r, view, frame_at(cx, cy, 3, 5, mon), 1, NO_TEXT);
        // Edges at dx = -25 and 25: white at k = 75 and 124, black at 74 and 125.
        CHECK(at(m, 74, 99) == 0x000000);
        CHECK(at(m, 75, 99) == 0xFFFFFF);
        CHECK(at(m, 124, 99) == 0xFFFFFF);
        CHECK(at(m, 125, 99) == 0x000000);
        CHECK(at(m, 99, 74) == 0x000000);
        CHECK(at(m, 99, 75) == 0xFFFFFF);
        // (24 x 0x808080 + 0x3060C0) / 25, rounded half up.
        CHECK(m.sampled == Rgb{125, 127, 131});
    }
    SUBCASE("factors 4 and 6 draw no grid; 8 does") {
        for (std::uint32_t zi : {0u, 1u, 2u}) {
            const Rendered m = render(r, view, frame_at(cx, cy, zi, 1, mon), 1, NO_TEXT);
            bool any_grid = false;
            for (std::int32_t j = 60; j < 80; ++j) {
                for (std::int32_t k = 60; k < 140; ++k) any_grid = any_grid || at(m, k, j) != 0x808080;
            }
            CHECK_MESSAGE(any_grid == (zi == 2), "zoom index ", zi);
        }
    }
}

TEST_CASE("rim and grid follow the brightness of the colour") {
    struct Case {
        std::uint32_t color, rim, grid;
    };
    // White: rim darkened by 0.35, grid darkened by 0.14; black: lightened by 0.5 and 0.12.
    for (const Case c : {Case{0xFFFFFF, 0xA6A6A6, 0xDBDBDB}, {0x000000, 0x808080, 0x1F1F1F}}) {
        std::vector<std::uint32_t> px(200 * 200, c.color);
        const OverlayView view{CaptureView{px.data(), 200, 200, {}}, nullptr, {}};
        MagnifierRenderer r;
        const Rendered m = render(r, view, frame_at(100, 100, 3, 1, PixelRect{0, 0, 1000, 1000}), 1, NO_TEXT);
        CHECK(at(m, 13, 99) == c.rim);   // r = 86.5: fully inside the lens, in the rim band
        CHECK(at(m, 85, 99) == c.grid);  // first column of a cell
    }
}

TEST_CASE("cells outside the capture or outside every monitor show #18181B") {
    std::vector<std::uint32_t> px(200 * 200, 0x808080);
    MagnifierRenderer r;
    // Cursor at the top-left pixel: the cell left of it lies outside the capture.
    const OverlayView edge{CaptureView{px.data(), 200, 200, {}}, nullptr, {}};
    CHECK(at(render(r, edge, frame_at(0, 0, 3, 1, PixelRect{0, 0, 200, 200}), 1, NO_TEXT), 88, 99) == 0x18181B);
    // Inside the capture but in space no monitor shows.
    const PixelRect monitors[] = {{10, 0, 200, 200}};
    const OverlayView strip{CaptureView{px.data(), 200, 200, monitors}, nullptr, {}};
    CHECK(at(render(r, strip, frame_at(10, 50, 3, 1, PixelRect{10, 0, 200, 200}), 1, NO_TEXT), 88, 99) == 0x18181B);
    CHECK(at(render(r, strip, frame_at(10, 50, 3, 1, PixelRect{10, 0, 200, 200}), 1, NO_TEXT), 108, 99) == 0x808080);
}

TEST_CASE("info bar texts") {
    std::vector<std::uint32_t> px(64 * 64, 0xFF6B35);
    const OverlayView view{CaptureView{px.data(), 64, 64, {}}, nullptr, {}};
    struct Case {
        bool upper, hash;
        const char* hex;
    };
    for (const Case c : {Case{true, true, "#FF6B35"}, {false, true, "#ff6b35"}, {true, false, "FF6B35"}, {false, false, "ff6b35"}}) {
        FakeText text;
        text.hex_width = 50;
        text.small_width = 60;
        MagnifierRenderer r;
        r.set_scale(1);
        std::vector<std::uint32_t> out(200 * 238);
        MagnifierFrame f = frame_at(30, 30, 3, 1, PixelRect{0, 0, 64, 64});
        f.hex_upper = c.upper;
        f.hex_hash = c.hash;
        r.render(PixelBuffer{out.data(), 200, 238}, view, f, text.painter());
        REQUIRE(text.drawn.size() == 2);
        CHECK(text.drawn[0].text == c.hex);
        CHECK(text.drawn[0].px == 13);
        CHECK(text.drawn[0].weight == 600);
        CHECK(text.drawn[0].rgb == 0xFFFFFF);
        // hx = trunc(sx + rs + 7) = trunc(29 + 7.8 + 7); ty = trunc(by) = 211; line box 16.
        CHECK(text.drawn[0].x == 43);
        CHECK(text.drawn[0].top == 211 - 16 / 2);
        CHECK(text.drawn[1].text == "255, 107, 53");
        CHECK(text.drawn[1].px == 12);
        CHECK(text.drawn[1].rgb == 0xA1A1AA);
    }
    // rx = 176 - rw must stay at least trunc(8 s) right of the hex text: hw + rw <= 125.
    struct Tight {
        std::int32_t hex_w, rgb_w;
        bool drawn;
    };
    for (const Tight t : {Tight{60, 65, true}, {60, 66, false}, {100, 25, true}, {100, 26, false}}) {
        FakeText text;
        text.hex_width = t.hex_w;
        text.small_width = t.rgb_w;
        MagnifierRenderer r;
        r.set_scale(1);
        std::vector<std::uint32_t> out(200 * 238);
        r.render(PixelBuffer{out.data(), 200, 238}, view, frame_at(30, 30, 3, 1, PixelRect{0, 0, 64, 64}), text.painter());
        CHECK_MESSAGE(text.drawn.size() == (t.drawn ? 2u : 1u), t.hex_w, " + ", t.rgb_w);
        if (t.drawn) CHECK(text.drawn[1].x == 176 - t.rgb_w);
    }
}

TEST_CASE("scale changes below 0.01 are ignored") {
    MagnifierRenderer r;
    CHECK(r.set_scale(1.0));
    CHECK_FALSE(r.set_scale(1.009));
    CHECK(r.scale() == 1.0);
    CHECK(r.set_scale(1.5));
    CHECK(r.layout().lens == 264);
}

TEST_CASE("hint bubble geometry") {
    FakeText text;
    text.small_width = 100;
    struct Case {
        double s;
        PixelRect mon;
        std::int32_t ox, oy;
        PixelRect expect;
    };
    // W = 2 trunc(14 s) + 100, H = 2 trunc(7 s) + round(round(11.5 s) * 1.2).
    const Case cases[] = {
        {1, {0, 0, 1920, 1080}, 0, 0, {960 - 64, 18, 960 + 64, 18 + 14 + 14}},
        {1.5, {0, 0, 1920, 1080}, 0, 0, {960 - 71, 27, 960 + 71, 27 + 20 + 20}},
        {1, {-1280, 0, 0, 1024}, -1280, 0, {640 - 64, 18, 640 + 64, 18 + 28}},
    };
    for (const Case& c : cases) {
        const PixelRect r = hint_bubble_rect(text.painter(), "hint", c.s, c.mon, c.ox, c.oy);
        CHECK_MESSAGE(r == c.expect, c.s, ": ", r.left, ",", r.top, ",", r.right, ",", r.bottom);
    }
}

// Golden images: rendered, looked at, then checked in. SHADELOOM_UPDATE_GOLDEN=1
// rewrites them; every run writes the images to the build tree.
namespace {

std::vector<unsigned char> to_rgb(const std::vector<std::uint32_t>& px) {
    std::vector<unsigned char> out;
    out.reserve(px.size() * 3);
    for (std::uint32_t p : px) {
        out.push_back(static_cast<unsigned char>(p >> 16));
        out.push_back(static_cast<unsigned char>(p >> 8));
        out.push_back(static_cast<unsigned char>(p));
    }
    return out;
}

void check_golden(const std::string& name, const std::vector<std::uint32_t>& px, std::int32_t w, std::int32_t h) {
    const std::vector<unsigned char> rgb = to_rgb(px);
    std::filesystem::create_directories(OUT_DIR);
    const std::string out_path = std::string(OUT_DIR) + "/" + name + ".png";
    stbi_write_png(out_path.c_str(), w, h, 3, rgb.data(), w * 3);
    const std::string golden = std::string(GOLDEN_DIR) + "/" + name + ".png";
    if (const char* u = std::getenv("SHADELOOM_UPDATE_GOLDEN"); u && *u == '1') {
        REQUIRE(stbi_write_png(golden.c_str(), w, h, 3, rgb.data(), w * 3));
        return;
    }
    int gw = 0, gh = 0, n = 0;
    unsigned char* g = stbi_load(golden.c_str(), &gw, &gh, &n, 3);
    REQUIRE_MESSAGE(g != nullptr, "missing golden ", golden, " (new image: ", out_path, ")");
    CHECK_MESSAGE((gw == w && gh == h), name, ": size ", gw, "x", gh);
    if (gw == w && gh == h) {
        std::size_t bad = 0;
        for (std::size_t i = 0; i < rgb.size(); ++i) bad += std::abs(int(rgb[i]) - int(g[i])) > 2;
        CHECK_MESSAGE(bad == 0, name, ": ", bad, " channels differ (see ", out_path, ")");
    }
    stbi_image_free(g);
}

}  // namespace

TEST_CASE("golden images") {
    const Picture pic(640, 400);
    const PixelRect mon{0, 0, 640, 400};
    std::vector<std::uint32_t> white(64 * 64, 0xFFFFFF), black(64 * 64, 0x000000);
    struct Case {
        const char* name;
        double s;
        std::uint32_t zoom_index, spot;
        std::int32_t x, y;
        const std::vector<std::uint32_t>* flat;
    };
    const Case cases[] = {
        {"magnifier-s1-z10-spot1", 1, 3, 1, 205, 118, nullptr},
        {"magnifier-s1.5-z4-spot9", 1.5, 0, 9, 300, 200, nullptr},
        {"magnifier-s2-z48-spot1", 2, 8, 1, 410, 60, nullptr},
        {"magnifier-s1-z10-spot9", 1, 3, 9, 100, 300, nullptr},
        {"magnifier-corner", 1, 3, 1, 1, 1, nullptr},
        {"magnifier-white", 1, 3, 5, 30, 30, &white},
        {"magnifier-black", 1, 3, 5, 30, 30, &black},
    };
    for (const Case& c : cases) {
        FakeText text;
        MagnifierRenderer r;
        const OverlayView view{c.flat ? CaptureView{c.flat->data(), 64, 64, {}} : pic.view(), nullptr, {}};
        const PixelRect m = c.flat ? PixelRect{0, 0, 64, 64} : mon;
        const Rendered out = render(r, view, frame_at(c.x, c.y, c.zoom_index, c.spot, m), c.s, text.painter());
        check_golden(c.name, out.px, out.w, out.h);
    }
    SUBCASE("bubble, and the magnifier over it") {
        FakeText text;
        const TextPainter painter = text.painter();
        const std::string hint = "Click to pick, Esc to cancel";
        const PixelRect rect = hint_bubble_rect(painter, hint, 1, mon, 0, 0);
        std::vector<std::uint32_t> bubble(static_cast<std::size_t>(rect.right - rect.left) * (rect.bottom - rect.top));
        render_hint_bubble(PixelBuffer{bubble.data(), rect.right - rect.left, rect.bottom - rect.top}, pic.view(), rect, 1,
                           painter, hint);
        check_golden("bubble-s1", bubble, rect.right - rect.left, rect.bottom - rect.top);
        MagnifierRenderer r;
        const OverlayView view{pic.view(), bubble.data(), rect};
        const Rendered out = render(r, view, frame_at(rect.left - 100, rect.top + 2, 3, 1, mon), 1, painter);
        check_golden("magnifier-over-bubble", out.px, out.w, out.h);
    }
}
