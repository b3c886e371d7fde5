#pragma once
// A page alone in a headless window the size of the page area plus its 16 px
// margins, with test fonts, a translation handler, colour state built from the
// colour model and a log of the page's callbacks.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "color/color.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "ui/globals.hpp"
#include "ui/rows.hpp"

namespace page_test {

using namespace std::chrono_literals;
using shadeloom::Rgb;

// Two languages: 0 English, 1 a longer stand-in.
inline std::string translate(const std::string& key, int language) {
    static const std::map<std::string, std::string> en = {
        {"values.on_white", "on white"},
        {"values.on_black", "on black"},
        {"harmony.hint", "Click a swatch to use it · hue rotated in OKLCH"},
        {"harmony.complementary", "Complementary"},
        {"harmony.analogous", "Analogous"},
        {"harmony.triadic", "Triadic"},
        {"harmony.split", "Split complementary"},
        {"harmony.tetradic", "Tetradic"},
        {"format.int", "Integer"},
        {"format.float", "Float"},
        {"format.custom", "Custom"},
    };
    const auto it = en.find(key);
    const std::string text = it == en.end() ? key : it->second;
    return language == 0 ? text : "[" + text + " (zweite Sprache)]";
}

inline std::shared_ptr<toolkit::FileFontSource> fonts() {
    auto s = test_fonts::source();
    s->add("Consolas", 400, test_fonts::DEJAVU_MONO);  // the theme's monospace family
    return s;
}

inline bool have_fonts() { return std::filesystem::exists(test_fonts::DEJAVU); }

struct Logged {
    std::string call;
    std::chrono::milliseconds at;
    bool operator==(const Logged&) const = default;
};

class PageHost {
public:
    // `page` is the page area's size; the window adds 16 px on every side.
    explicit PageHost(toolkit::Size page = {368, 500}, float scale = 1, bool with_tr = true) : page_size_(page) {
        platform.initial_scale = scale;
        if (have_fonts()) platform.use_fonts(fonts());
        globals.emplace();
        if (with_tr) install_tr();
        window.emplace();
        ui::Theme& theme = globals->theme;
        window->default_font_family = "DejaVu Sans";
        window->background = [&theme] { return theme.background(); };
        window->set_size({page.width + 32, page.height + 32});
    }
    ~PageHost() {
        window.reset();
        globals.reset();
    }

    void install_tr() {
        globals->tr.translate = [this](std::string key, int revision) { return translate(key, revision % 2); };
    }

    // Hosts a page in the page cell; shown and painted once.
    template <class P>
    P& host() {
        P& page = window->add<P>();
        page.x = 16;
        page.y = 16;
        page.width = page_size_.width;
        page.height = page_size_.height;
        page.min_width = 50;
        page.min_height = 60;
        return page;
    }
    // Gives the page its preferred height and the window its size around it.
    void fit(toolkit::Element& page) {
        window->update();  // the dynamic places come up first
        page_size_.height = page.layout_info(toolkit::Orientation::vertical).preferred;
        page.height = page_size_.height;
        window->set_size({page_size_.width + 32, page_size_.height + 32});
    }
    void show() {
        window->show();
        platform.advance(20ms);
    }
    void dark(bool on) { ui::set_dark(*globals, on); }
    void log_call(std::string call) {
        log.push_back({std::move(call), std::chrono::duration_cast<std::chrono::milliseconds>(
                                            platform.event_loop().clock().now())});
    }
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        for (const Logged& l : log) out.push_back(l.call);
        return out;
    }

    toolkit::HeadlessWindowBackend& backend() { return toolkit::HeadlessPlatform::backend_of(*window); }
    // Pointer at an element's centre (window coordinates).
    toolkit::Point centre(const toolkit::Element& e) const {
        const toolkit::Point p = e.window_position();
        return {p.x + e.width() / 2, p.y + e.height() / 2};
    }
    void hover(const toolkit::Element& e) {
        const auto c = centre(e);
        backend().pointer_move(c.x, c.y);
    }
    void click(const toolkit::Element& e, toolkit::PointerButton b = toolkit::PointerButton::left) {
        const auto c = centre(e);
        backend().pointer_move(c.x, c.y);
        backend().click(c.x, c.y, b);
    }
    toolkit::Color pixel(float x, float y) {
        const float s = window->scale_factor();
        return backend().pixels().pixel(int(x * s), int(y * s));
    }

    toolkit::HeadlessPlatform platform;
    std::optional<ui::Globals> globals;
    std::optional<toolkit::Window> window;
    std::vector<Logged> log;

private:
    toolkit::Size page_size_;
};

// Colour state as the core writes it, from the colour model's own functions.
inline toolkit::Color to_color(Rgb c) { return toolkit::Color::from_rgb(shadeloom::rgb_to_int(c)); }

inline shadeloom::FormatSettings default_settings() {
    return {true, true, {"hex", "rgb", "hsl", "hsv", "cmyk", "oklch"}, "Color({r}, {g}, {b})"};
}
inline shadeloom::FormatSettings all_formats() {
    shadeloom::FormatSettings s = default_settings();
    s.visible.assign(shadeloom::FORMAT_ORDER.begin(), shadeloom::FORMAT_ORDER.end());
    s.custom = "rgba({r}, {g}, {b}, 1.0) /* a custom template that is long enough to be cut */";
    return s;
}

inline std::string format_label(std::string_view id) {
    static const std::map<std::string_view, std::string> fixed = {
        {"hex", "HEX"},   {"rgb", "RGB"},   {"hsl", "HSL"},     {"hsv", "HSV"},   {"hwb", "HWB"},
        {"cmyk", "CMYK"}, {"lab", "LAB"},   {"oklch", "OKLCH"}, {"hex0x", "0x"},  {"delphi", "Delphi"},
    };
    const auto it = fixed.find(id);
    if (it != fixed.end()) return it->second;
    return translate("format." + std::string(id), 0);
}

inline toolkit::ModelPtr<ui::FormatRow> format_rows(Rgb c, const shadeloom::FormatSettings& s) {
    std::vector<ui::FormatRow> rows;
    shadeloom::FormatRowWalk walk{c, s, format_label};
    while (auto row = shadeloom::next_format_row(walk)) rows.push_back(*row);
    return toolkit::make_model(rows);
}

inline std::string ratio_text(double r) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", r);
    return buf;
}
inline int wcag_level(double r) { return r >= 7 ? 3 : r >= 4.5 ? 2 : r >= 3 ? 1 : 0; }

inline ui::ColorItem color_item(Rgb c, bool upper = true, bool hash = true) {
    constexpr Rgb white{255, 255, 255}, ink{0x11, 0x11, 0x11};
    const bool light_text = shadeloom::contrast_ratio(c, white) >= 0.82 * shadeloom::contrast_ratio(c, ink);
    return {shadeloom::hex_string(c, upper, hash), to_color(c),
            light_text ? toolkit::Color::white() : toolkit::Color::from_rgb(0x121419)};
}

inline toolkit::ModelPtr<ui::HarmonyRow> harmony_rows(Rgb c, bool upper = true, bool hash = true) {
    struct Kind {
        const char* id;
        std::vector<double> offsets;
    };
    static const Kind kinds[] = {{"complementary", {0, 180}},
                                 {"analogous", {-30, 0, 30}},
                                 {"triadic", {0, 120, 240}},
                                 {"split", {0, 150, 210}},
                                 {"tetradic", {0, 90, 180, 270}}};
    const shadeloom::Oklch lch = shadeloom::rgb_to_oklch(c);
    std::vector<ui::HarmonyRow> rows;
    for (const Kind& k : kinds) {
        std::vector<ui::ColorItem> items;
        for (double o : k.offsets) items.push_back(color_item(o == 0 ? c : shadeloom::rotate_hue_oklch(c, lch, o), upper, hash));
        rows.push_back({translate(std::string("harmony.") + k.id, 0), toolkit::make_model(items)});
    }
    return toolkit::make_model(rows);
}

inline constexpr Rgb ORANGE{0xFF, 0x6B, 0x35};
inline constexpr Rgb GREY{0x80, 0x80, 0x80};

}  // namespace page_test
