// Building and laying out a tree of 500 elements; dispatching 10,000 pointer moves.
#include <benchmark/benchmark.h>

#include <memory>

#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"

using namespace toolkit;

namespace {
// 50 rows of ten elements: a row layout, a shadow, a background with a touch area,
// a label, an icon box with its glyph, a value text and a clip with a child.
void build(Window& w) {
    auto& col = w.add<Column>();
    col.padding(16);
    col.spacing = 4;
    for (int i = 0; i < 50; ++i) {
        auto& row = col.add<Row>();
        row.fixed_height(30);
        row.spacing = 8;
        auto& shadow = row.add<Shadow>();
        shadow.fixed_width(4);
        shadow.blur = 3;
        auto& bg = row.add<Rectangle>();
        bg.radius = 6;
        auto& area = bg.add<TouchArea>();
        bg.background = [&area] { return area.has_hover() ? Color::from_rgba(0x0000000F) : Color::transparent(); };
        auto& label = row.add<Text>();
        label.text = "Row label";
        auto& icon = row.add<Element>();
        icon.fixed_width(18);
        auto& glyph = icon.add<Rectangle>();
        glyph.radius = 3;
        auto& value = row.add<Text>();
        value.text = "#FF6B35";
        value.horizontal_stretch = 1;
        auto& spare = row.add<Clip>();
        spare.fixed_width(10);
        spare.add<Element>();
    }
}

float layout_all(Element& e) {
    float sum = e.x() + e.y() + e.width() + e.height();
    for (const auto& c : e.children()) sum += layout_all(*c);
    return sum;
}
}  // namespace

static void build_and_layout_500(benchmark::State& state) {
    HeadlessPlatform platform;
    for (auto _ : state) {
        Window w;
        build(w);
        w.set_size({400, 1900});
        benchmark::DoNotOptimize(layout_all(w.root()));
    }
    state.counters["elements"] = 501;
}
BENCHMARK(build_and_layout_500)->Unit(benchmark::kMillisecond);

static void relayout_500(benchmark::State& state) {
    HeadlessPlatform platform;
    Window w;
    build(w);
    float width = 400;
    for (auto _ : state) {
        width = width == 400 ? 560 : 400;
        w.set_size({width, 1900});
        benchmark::DoNotOptimize(layout_all(w.root()));
    }
}
BENCHMARK(relayout_500)->Unit(benchmark::kMicrosecond);

static void pointer_moves_10000(benchmark::State& state) {
    HeadlessPlatform platform;
    Window w;
    build(w);
    w.set_size({400, 1900});
    w.show();
    auto& native = HeadlessPlatform::backend_of(w);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            const float y = 16 + float(i % 1800);
            native.pointer_move(100 + float(i % 7), y);
        }
    }
    state.counters["moves"] = 10000;
}
BENCHMARK(pointer_moves_10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
