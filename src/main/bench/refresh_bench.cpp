// The refresh steps on a headless window with a full library: they run on every colour change
// and every keystroke of the custom template, so each must stay far inside one 60 Hz frame.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "main/settings_page.hpp"
#include "main/tests/core_fixture.hpp"
#include "main/view.hpp"
#include "toolkit/testing/bench.hpp"

namespace {

double median_us(int runs, const std::function<void()>& step) { return 1000 * bench_support::median_ms(runs, step); }

std::string color_list(const char* key, int count, int seed) {
    std::string text = std::string(key) + " = [";
    for (int i = 0; i < count; ++i) {
        char entry[16];
        std::snprintf(entry, sizeof entry, "\"#%06X\",", (i * 2654435761u + static_cast<unsigned>(seed)) & 0xFFFFFF);
        text += entry;
    }
    return text + "]\n";
}

}  // namespace

int main() {
    using namespace core_test;
    CoreFixture f;
    write_text(f.exe.path / "settings.toml", "history_max = 100\n");
    write_text(f.exe.path / "library.toml", color_list("history", 100, 7) + color_list("favorites", 50, 11));
    if (!f.start()) return 1;
    AppState& s = f.state();
    ui::MainWindow& w = f.window();
    std::uint32_t color = 0x102030;
    const double view = median_us(500, [&] {
        color = (color * 1103515245u + 12345u) & 0xFFFFFF;
        s.current_color = rgb_from_int(color);
        refresh_color_view(s, w, false);
    });
    // What a colour change adds for the settings page's format captions (the page closed).
    const double captions = median_us(500, [&] {
        color = (color * 1103515245u + 12345u) & 0xFFFFFF;
        s.current_color = rgb_from_int(color);
        refresh_format_captions(s, w);
    });
    const double lists = median_us(500, [&] { refresh_library_lists(s, w); });
    int n = 0;
    const double keystroke = median_us(500, [&] {
        w.custom_template.set("{r} {g} {b} " + std::to_string(++n));
        apply_settings_page(s);
    });
    std::printf("core/refresh: color-view %.0f us, format-captions %.0f us, library-lists %.0f us, "
                "settings-keystroke %.0f us\n",
                view, captions, lists, keystroke);
    return 0;
}
