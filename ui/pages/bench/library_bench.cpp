// The Library page's cost of a pick: a long page (history 100, favourites 40)
// takes a new colour at the front of the history; medians per update, with the
// damaged share of the page, the elements created and the heap allocations.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "toolkit/testing/bench.hpp"
#include "ui/pages/tests/library_fixture.hpp"

namespace {

using bench_support::Clock;
using bench_support::median;
using bench_support::ms_since;
using library_test::Stand;

std::unordered_set<const toolkit::Element*> tree_of(toolkit::Window& w) {
    std::unordered_set<const toolkit::Element*> out;
    w.walk([&](toolkit::Element& e) {
        out.insert(&e);
        return true;
    });
    return out;
}

void run(float scale) {
    constexpr int PICKS = 200;
    Stand f(368, 400, true, scale);
    // Picks prepared beforehand: colour k goes to the front of the previous list.
    auto pool = library_test::generated(100 + PICKS, 11);
    std::vector<std::string> favorites(pool.begin() + 140, pool.begin() + 180);
    std::vector<toolkit::ModelPtr<ui::ColorItem>> history, favs;
    std::vector<std::string> current;
    for (int k = 0; k <= PICKS; ++k) {
        // Newest first: entries PICKS - k ... PICKS - k + 99 of a reversed pool.
        std::vector<std::string> h;
        for (int i = 0; i < 100; ++i) h.push_back(pool[std::size_t(PICKS - k + i)]);
        history.push_back(library_test::items(h));
        favs.push_back(library_test::items(favorites));
        current.push_back(h.front());
    }
    f.history_items = history[0];
    f.favorite_items = favs[0];
    f.hex_text = current[0];
    f.show();
    f.platform.advance(std::chrono::milliseconds(20));
    toolkit::PixelBuffer target(int(f.window.physical_size().width), int(f.window.physical_size().height));
    f.window.damage_all();
    f.window.render(target);

    const float page_area = f.page->width() * f.page->height();
    std::vector<double> times, damage;
    long created = 0, allocations = 0;
    bool favorites_damaged = false;
    const float favorites_top = f.page->favorites_grid().window_position().y;
    for (int k = 1; k <= PICKS; ++k) {
        const auto before = tree_of(f.window);
        const long a0 = bench_support::allocations();
        const auto t0 = Clock::now();
        f.history_items = history[std::size_t(k)];
        f.favorite_items = favs[std::size_t(k)];
        f.hex_text = current[std::size_t(k)];
        f.window.update();
        const toolkit::Rect d = f.window.damage();
        f.window.render(target);
        times.push_back(ms_since(t0));
        allocations += bench_support::allocations() - a0;
        // The damage's share of the page (both in logical px).
        const float w = std::max(0.0f, std::min(d.right(), 16 + f.page->width()) - std::max(d.x, 16.0f));
        const float h = std::max(0.0f, std::min(d.bottom(), 16 + f.page->height()) - std::max(d.y, 16.0f));
        damage.push_back(100.0 * double(w * h) / double(page_area));
        if (!d.empty() && d.bottom() > favorites_top && d.y < favorites_top + f.page->favorites_grid().height())
            favorites_damaged = true;
        for (const auto* e : tree_of(f.window))
            if (!before.count(e)) ++created;
    }
    std::printf("pages/library history-update scale%g: %.3f ms, damaged %.1f %% of the page, elements created %ld, "
                "allocations %ld%s\n",
                double(scale), median(times), median(damage), created / PICKS, allocations / PICKS,
                favorites_damaged ? " (damage reached the favourites grid)" : "");

    std::vector<double> full;
    for (int k = 0; k < 30; ++k) {
        const auto t0 = Clock::now();
        f.window.damage_all();
        f.window.render(target);
        full.push_back(ms_since(t0));
    }
    std::printf("pages/library full-repaint scale%g: %.3f ms\n", double(scale), median(full));

    std::vector<double> creation;
    for (int k = 0; k < 20; ++k) {
        f.destroy();
        f.window.update();
        const auto t0 = Clock::now();
        f.create();
        f.window.update();
        f.window.damage_all();
        f.window.render(target);
        creation.push_back(ms_since(t0));
    }
    std::printf("pages/library creation scale%g: %.3f ms (build, first layout and paint)\n", double(scale),
                median(creation));
}

}  // namespace

int main() {
    for (float scale : {1.0f, 2.0f}) run(scale);
}
