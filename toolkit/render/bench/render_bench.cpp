// One UI-like frame (400 x 800 logical) drawn by our renderer and by cairo's image surface:
// about 60 bordered rounded rectangles, 15 shadows, 40 stroked icons and 40 text runs.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "toolkit/render/canvas.hpp"
#include "toolkit/render/detail/shapes.hpp"
#include "toolkit/render/tests/icons.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "toolkit/text/text_engine.hpp"

using namespace toolkit;

namespace {

constexpr int W = 400, H = 800;
std::filesystem::path out_dir;  // frames are written beside the benchmark, for looking at
constexpr Color BACKGROUND = Color::from_rgb(0xF6F6F7);
constexpr Color SURFACE = Color::from_rgb(0xFFFFFF);
constexpr Color BORDER = Color::from_rgb(0xE6E7EA);
constexpr Color TEXT = Color::from_rgb(0x111214);
constexpr Color SHADOW = Color::from_rgba(0x00000040);

struct Card {
    Rect box;
    bool shadow;
    bool icon;
    bool text;
    std::string label;
};

std::vector<Card> cards() {
    std::vector<Card> out;
    for (int i = 0; i < 60; ++i) {
        int col = i % 3, row = i / 3;
        Rect r{10 + float(col) * 128.5f, 12 + float(row) * 39.25f, 118.5f, 31};
        out.push_back({r, i % 4 == 0, i < 40, i < 40, "Label " + std::to_string(i) + " #6B5CF6"});
    }
    return out;
}

std::vector<Path> icon_paths() {
    std::vector<Path> out;
    for (auto d : icons::ALL) out.push_back(parse_svg_path(d).path);
    return out;
}

// ---- ours

struct Ours {
    TextEngine engine{test_fonts::source()};
    std::vector<Card> items = cards();
    std::vector<Path> icons = icon_paths();
    std::vector<TextLayout> labels;

    Ours() {
        for (const Card& c : items) labels.push_back(engine.layout(c.label, {"DejaVu Sans", 12.5f, 400}));
    }

    void draw(PixelBuffer& frame, float scale) {
        Canvas c(frame, scale);
        c.fill_rect({0, 0, W, H}, BACKGROUND);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Card& k = items[i];
            if (k.shadow) c.draw_shadow(k.box, 10, {0, 4}, 16, SHADOW);
            c.fill_rounded_rect(k.box, 10, SURFACE);
            c.draw_border(k.box, 10, 1, BORDER);
            if (k.icon) {
                Rect ib{k.box.x + 8, k.box.y + 6.5f, 18, 18};
                c.stroke_path(icons[i % icons.size()], PathTransform::fit({0, 0, 24, 24}, ib), 1.75f, TEXT);
            }
            if (k.text) c.draw_text(labels[i], {k.box.x + 32, k.box.y + (k.box.height - labels[i].height()) / 2}, TEXT);
        }
    }
};

// ---- cairo, drawing the same things the usual cairo way

void cairo_round_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void set_color(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); }

void cairo_path(cairo_t* cr, const Path& p, const PathTransform& t) {
    cairo_new_path(cr);
    const auto& pts = p.points();
    std::size_t pi = 0;
    for (Path::Verb v : p.verbs()) {
        switch (v) {
        case Path::Verb::move: {
            Point q = t.apply(pts[pi++]);
            cairo_move_to(cr, q.x, q.y);
            break;
        }
        case Path::Verb::line: {
            Point q = t.apply(pts[pi++]);
            cairo_line_to(cr, q.x, q.y);
            break;
        }
        case Path::Verb::cubic: {
            Point a = t.apply(pts[pi]), b = t.apply(pts[pi + 1]), e = t.apply(pts[pi + 2]);
            pi += 3;
            cairo_curve_to(cr, a.x, a.y, b.x, b.y, e.x, e.y);
            break;
        }
        case Path::Verb::close:
            cairo_close_path(cr);
            break;
        }
    }
}

struct Cairo {
    std::vector<Card> items = cards();
    std::vector<Path> icons = icon_paths();
    std::map<float, std::vector<std::vector<cairo_glyph_t>>> glyphs;  // per scale, shaped once
    cairo_font_face_t* face = cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    std::vector<std::uint8_t> blur_mask;

    ~Cairo() { cairo_font_face_destroy(face); }

    // Cairo has no blur: the shadow is the shape in an A8 surface blurred with the same three box
    // passes, then used as a mask.
    void shadow(cairo_t* cr, Rect r, float scale) {
        float sigma = 8 * scale;
        int pad = int(std::ceil(3 * sigma)) + 1;
        int x0 = int(std::floor((r.x) * scale)) - pad, y0 = int(std::floor((r.y + 4) * scale)) - pad;
        int w = int(std::ceil(r.width * scale)) + 2 * pad + 1, h = int(std::ceil(r.height * scale)) + 2 * pad + 1;
        cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* m = cairo_create(a8);
        cairo_round_rect(m, r.x * scale - x0, (r.y + 4) * scale - y0, r.width * scale, r.height * scale, 10 * scale);
        cairo_fill(m);
        cairo_destroy(m);
        cairo_surface_flush(a8);
        int stride = cairo_image_surface_get_stride(a8);
        unsigned char* data = cairo_image_surface_get_data(a8);
        blur_mask.resize(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y) std::copy_n(data + y * stride, w, blur_mask.data() + std::size_t(y) * std::size_t(w));
        detail::gaussian_blur(blur_mask, w, h, sigma);
        for (int y = 0; y < h; ++y) std::copy_n(blur_mask.data() + std::size_t(y) * std::size_t(w), w, data + y * stride);
        cairo_surface_mark_dirty(a8);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        set_color(cr, SHADOW);
        cairo_mask_surface(cr, a8, x0, y0);
        cairo_restore(cr);
        cairo_surface_destroy(a8);
    }

    void draw(cairo_surface_t* surface, float scale) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        set_color(cr, BACKGROUND);
        cairo_paint(cr);
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, 12.5);
        auto& runs = glyphs[scale];
        if (runs.empty()) {
            cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
            for (const Card& k : items) {
                cairo_glyph_t* g = nullptr;
                int n = 0;
                cairo_scaled_font_text_to_glyphs(sf, 0, 0, k.label.c_str(), -1, &g, &n, nullptr, nullptr, nullptr);
                runs.emplace_back(g, g + n);
                cairo_glyph_free(g);
            }
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        std::vector<cairo_glyph_t> placed;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Card& k = items[i];
            Rect b = k.box;
            if (k.shadow) shadow(cr, b, scale);
            cairo_new_path(cr);
            cairo_round_rect(cr, b.x, b.y, b.width, b.height, 10);
            set_color(cr, SURFACE);
            cairo_fill(cr);
            cairo_round_rect(cr, b.x + 0.5, b.y + 0.5, b.width - 1, b.height - 1, 9.5);
            cairo_set_line_width(cr, 1);
            set_color(cr, BORDER);
            cairo_stroke(cr);
            if (k.icon) {
                Rect ib{b.x + 8, b.y + 6.5f, 18, 18};
                cairo_path(cr, icons[i % icons.size()], PathTransform::fit({0, 0, 24, 24}, ib));
                cairo_set_line_width(cr, 1.75);
                set_color(cr, TEXT);
                cairo_stroke(cr);
            }
            if (k.text) {
                placed = runs[i];
                for (auto& g : placed) {
                    g.x += b.x + 32;
                    g.y += b.y + 20;
                }
                set_color(cr, TEXT);
                cairo_show_glyphs(cr, placed.data(), int(placed.size()));
            }
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
};

void BM_ours(benchmark::State& state) {
    float scale = float(state.range(0));
    static Ours ours;
    PixelBuffer frame(int(W * scale), int(H * scale));
    ours.draw(frame, scale);  // warm the glyph cache, as a running UI has it
    for (auto _ : state) {
        ours.draw(frame, scale);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    static bool written[3] = {};
    if (!written[int(scale)]) {
        written[int(scale)] = true;
        frame.write_png(out_dir / ("render_bench_ours_" + std::to_string(int(scale)) + "x.png"));
    }
}

void BM_cairo(benchmark::State& state) {
    float scale = float(state.range(0));
    static Cairo cairo;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(W * scale), int(H * scale));
    cairo.draw(surface, scale);
    for (auto _ : state) {
        cairo.draw(surface, scale);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    static bool written[3] = {};
    if (!written[int(scale)]) {
        written[int(scale)] = true;
        cairo_surface_write_to_png(surface, (out_dir / ("render_bench_cairo_" + std::to_string(int(scale)) + "x.png")).c_str());
    }
    cairo_surface_destroy(surface);
}

BENCHMARK(BM_ours)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_cairo)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the medians so that the last line can give the ratios.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.aggregate_name == "median") medians[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    out_dir = std::filesystem::path(argv[0]).parent_path();
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* scale) {
        double ours = reporter.medians[std::string("BM_ours/") + scale];
        double cairo = reporter.medians[std::string("BM_cairo/") + scale];
        return cairo > 0 ? ours / cairo : 0.0;
    };
    std::printf("render/cairo: scale1 %.2f scale2 %.2f\n", ratio("1"), ratio("2"));
    benchmark::Shutdown();
    return 0;
}
