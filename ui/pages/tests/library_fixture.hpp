#pragma once
// A small stand-in for the core around one Library page: list models from colour
// texts, the reactions of the library callbacks, and a log of every invocation.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "color/color.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "ui/globals.hpp"
#include "ui/pages/library_page.hpp"
#include "ui/pages/swatch_grid.hpp"
#include "ui/rows.hpp"

namespace library_test {

using ui::ColorItem;

// The text-colour rule of the core: white on dark colours, near-black on light ones.
inline ColorItem color_item(const std::string& text) {
    const shadeloom::Rgb c = *shadeloom::parse_color(text);
    const shadeloom::Rgb white{255, 255, 255}, ink{0x11, 0x11, 0x11};
    const bool light_text = shadeloom::contrast_ratio(c, white) >= 0.82 * shadeloom::contrast_ratio(c, ink);
    return {shadeloom::hex_string(c, true, true), toolkit::Color{c.r, c.g, c.b, 255},
            light_text ? toolkit::Color::white() : toolkit::Color::from_rgb(0x121419)};
}

inline toolkit::ModelPtr<ColorItem> items(const std::vector<std::string>& texts) {
    std::vector<ColorItem> rows;
    for (const auto& t : texts) rows.push_back(color_item(t));
    return toolkit::make_model(std::move(rows));
}

// n deterministic colours; the first three are white, black and a mid grey.
inline std::vector<std::string> generated(int n, unsigned seed = 7) {
    std::vector<std::string> out;
    const char* fixed[] = {"#FFFFFF", "#000000", "#808080"};
    for (int i = 0; i < n; ++i) {
        if (i < 3) {
            out.push_back(fixed[i]);
            continue;
        }
        seed = seed * 1103515245u + 12345u;
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%06X", (seed >> 4) & 0xFFFFFF);
        out.push_back(buf);
    }
    return out;
}

inline constexpr const char* CONDENSED = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
inline constexpr const char* CONDENSED_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

// a + b + c, appended (GCC 12 warns falsely about the operator+ chain at -O3).
inline std::string wrapped(std::string_view a, std::string_view b, std::string_view c) {
    std::string out(a);
    out.append(b).append(c);
    return out;
}

inline const char* english(const std::string& key) {
    static const std::pair<const char*, const char*> texts[] = {
        {"library.history", "History"},
        {"library.favorites", "Favorites"},
        {"library.clear", "Clear"},
        {"library.empty_history", "Picked colors will appear here"},
        {"library.empty_favorites", "Press \u2605 to save the current color"},
        {"library.remove_hint", "Right-click a swatch to remove it"},
        {"library.export", "Copy palette as"},
    };
    for (const auto& [k, v] : texts)
        if (key == k) return v;
    return "";
}

// The core's side of one Library page: the window properties it reads and
// writes, the lists behind them, the reactions of the library callbacks and a
// log of every invocation. The page is built by hand from the properties, one
// to one, as the window's factory binds it.
struct LibraryCore {
    std::vector<std::string> log;
    std::vector<std::string> history, favorites;
    toolkit::Property<toolkit::ModelPtr<ColorItem>> history_items, favorite_items;
    toolkit::Property<std::string> hex_text, history_hovered, favorite_hovered;
    ui::LibraryPage* page = nullptr;

    // Builds the page into `w` at (16, 16), filling the window less 16 px margins.
    void create(toolkit::Window& w) {
        auto& p = w.add<ui::LibraryPage>();
        p.x = 16;
        p.y = 16;
        p.width = [&w] { return w.root().width() - 32; };
        p.height = [&w] { return w.root().height() - 32; };
        p.history_items = [this] { return history_items(); };
        p.favorite_items = [this] { return favorite_items(); };
        p.hex_text = [this] { return hex_text(); };
        p.history_hovered.link(history_hovered);
        p.favorite_hovered.link(favorite_hovered);
        p.set_color = [this](std::string l) { log.push_back(wrapped("set_color(", l, ")")); };
        p.remove_history = [this](std::string l) {
            log.push_back(wrapped("remove_history(", l, ")"));
            remove(history, l);
        };
        p.remove_favorite = [this](std::string l) {
            log.push_back(wrapped("remove_favorite(", l, ")"));
            remove(favorites, l);
        };
        p.clear_history = [this] {
            log.push_back("clear_history()");
            history.clear();
            push();
        };
        p.export_palette = [this](std::string id) { log.push_back(wrapped("export_palette(", id, ")")); };
        page = &p;
    }
    void destroy() {
        if (page) page->parent()->remove_child(*page);
        page = nullptr;
    }

    // The core's refresh: new model objects for both lists.
    void push() {
        history_items = items(history);
        favorite_items = items(favorites);
    }
    void set(std::vector<std::string> h, std::vector<std::string> f, std::string current = "") {
        history = std::move(h);
        favorites = std::move(f);
        hex_text = std::move(current);
        push();
    }
    // remove-history / remove-favorite: the equal canonical entries go.
    void remove(std::vector<std::string>& list, const std::string& label) {
        const auto c = shadeloom::parse_color(label);
        if (!c) return;
        const std::string canonical = shadeloom::hex_string(*c, true, true);
        std::erase(list, canonical);
        push();
    }

    // Scenarios.
    void full() {
        auto h = generated(50);
        std::vector<std::string> f(h.begin() + 5, h.begin() + 16);
        f.push_back(h[0]);  // the current colour in both lists
        set(h, f, h[0]);
    }
    void long_lists() {
        auto h = generated(100);
        set(h, std::vector<std::string>(h.begin() + 20, h.begin() + 60), h[0]);
    }
    void empty() { set({}, {}); }
    void history_only() { set(generated(50), {}, "#FFFFFF"); }

    ui::SwatchItem& hcell(std::size_t i) { return *page->history_grid().cells().at(i); }
    ui::SwatchItem& fcell(std::size_t i) { return *page->favorites_grid().cells().at(i); }
    void clear_log() { log.clear(); }

    // Window coordinates of an element's centre.
    static toolkit::Point centre(const toolkit::Element& e) {
        const toolkit::Point p = e.window_position();
        return {p.x + e.width() / 2, p.y + e.height() / 2};
    }
};

// Translations of the page's keys: English, a bracketed test language "xx", or `other`.
struct Texts {
    std::string language = "en";
    // Other languages: key -> text (an empty text falls back to English).
    std::function<std::string(const std::string&)> other;
    void install(ui::Globals& g) {
        g.tr.translate = [this](std::string key, int) -> std::string {
            if (language == "xx") return wrapped("[", english(key), "]");
            if (language != "en" && other) {
                std::string t = other(key);
                if (!t.empty()) return t;
            }
            return english(key);
        };
    }
};

inline std::shared_ptr<toolkit::FontSource> page_fonts() {
    auto source = test_fonts::source();
    source->add("Consolas", 400, test_fonts::DEJAVU_MONO);  // the mono font must be monospace
    // The program's UI font is narrower than DejaVu Sans: stand in with the condensed cut.
    source->add("Segoe UI", 400, CONDENSED);
    source->add("Segoe UI", 700, CONDENSED_BOLD);
    return source;
}

// Page mode, headless: one page alone in a window of the page's size plus 16 px margins.
struct Stand : LibraryCore, Texts {
    toolkit::HeadlessPlatform platform;
    ui::Globals globals;
    toolkit::Window window;

    explicit Stand(float page_width = 368, float page_height = 400, bool fonts = false, float scale = 1) {
        if (fonts) platform.use_fonts(page_fonts());
        window.default_font_family = fonts ? "Segoe UI" : "DejaVu Sans";
        install(globals);
        window.background = [this] { return globals.theme.background(); };
        window.set_size({page_width + 32, page_height + 32});
        if (scale != 1) backend().native_scale(scale);
        create();
    }
    ~Stand() { destroy(); }
    void create() { LibraryCore::create(window); }

    toolkit::HeadlessWindowBackend& backend() { return toolkit::HeadlessPlatform::backend_of(window); }
    void show() {
        window.show();
        window.update();
    }
    void move_to(const toolkit::Element& e) {
        const auto c = centre(e);
        backend().pointer_move(c.x, c.y);
    }
    void click(const toolkit::Element& e, toolkit::PointerButton b = toolkit::PointerButton::left) {
        const auto c = centre(e);
        backend().pointer_move(c.x, c.y);
        backend().click(c.x, c.y, b);
    }
};

}  // namespace library_test
