#pragma once
// The Library page in the harness's page mode, under the names its tests use:
// the window's properties and the core's lists and reactions, a bracketed test
// language on top of the core's texts, and the hand-off of the page's cells.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/view.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "ui/pages/library_page.hpp"
#include "ui/pages/swatch_grid.hpp"
#include "ui/tests/harness/page_mode.hpp"

namespace library_test {

using ui::ColorItem;

inline toolkit::ModelPtr<ColorItem> items(const std::vector<std::string>& texts) {
    return shadeloom::swatch_model(texts, true, true);
}

// n deterministic colours; the first three are white, black and a mid grey.
inline std::vector<std::string> generated(int n, unsigned seed = 7) { return harness::PageMode::generated(n, seed); }

inline constexpr const char* CONDENSED = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
inline constexpr const char* CONDENSED_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

inline std::shared_ptr<toolkit::FontSource> page_fonts() {
    auto source = test_fonts::source();
    source->add("Consolas", 400, test_fonts::DEJAVU_MONO);  // the mono font must be monospace
    // The program's UI font is narrower than DejaVu Sans: stand in with the condensed cut.
    source->add("Segoe UI", 400, CONDENSED);
    source->add("Segoe UI", 700, CONDENSED_BOLD);
    return source;
}

struct Stand : harness::PageMode {
    // "en": the core's texts; "xx": each in brackets; else `other`, falling back to the core's.
    std::string language = "en";
    std::function<std::string(const std::string&)> other;

    ui::LibraryPage* page = nullptr;
    toolkit::Window& window = page_window();
    ui::Globals& globals = *window_ref().globals;
    toolkit::HeadlessPlatform& platform = headless();
    toolkit::Property<toolkit::ModelPtr<ColorItem>>& history_items = window_ref().history_items;
    toolkit::Property<toolkit::ModelPtr<ColorItem>>& favorite_items = window_ref().favorite_items;
    toolkit::Property<std::string>& hex_text = window_ref().hex_text;
    toolkit::Property<std::string>& history_hovered = window_ref().history_hovered;
    toolkit::Property<std::string>& favorite_hovered = window_ref().favorite_hovered;
    std::vector<std::string>& history = state().history;
    std::vector<std::string>& favorites = state().favorites;

    // `fonts`: the UI family stood in by DejaVu Sans Condensed, near the program's own
    // widths (else DejaVu Sans, as under Wine, where the export panel needs 371 px).
    explicit Stand(float page_width = 368, float page_height = 400, bool fonts = true, float scale = 1)
        : harness::PageMode({.page = harness::Page::library,
                             .size = {page_width, page_height},
                             .scale = scale,
                             .fonts = fonts ? page_fonts() : nullptr,
                             .show = false}) {
        react_all();
        std::shared_ptr<shadeloom::LanguageSet> set = state().i18n;
        globals.tr.translate = [this, set](std::string key, int) -> std::string {
            const std::string text = shadeloom::lookup_text(*set, key);
            if (language == "xx") return "[" + text + "]";
            if (language != "en" && other) {
                std::string t = other(key);
                if (!t.empty()) return t;
            }
            return text;
        };
        page = &page_as<ui::LibraryPage>();
    }
    ui::MainWindow& window_ref() { return harness::PageMode::window(); }

    void create() {
        rebuild_page();
        page = &page_as<ui::LibraryPage>();
    }
    void destroy() {
        destroy_page();
        page = nullptr;
    }
    void show() {
        window.show();
        window.update();
    }
    // The core's refresh of both lists from the stored ones.
    void push() { set_lists(history, favorites); }
    void set(std::vector<std::string> h, std::vector<std::string> f, std::string current = "") {
        set_lists(std::move(h), std::move(f));
        hex_text = std::move(current);
    }
    void full() { scenario("full"); }
    void long_lists() { scenario("long"); }
    void empty() { scenario("empty"); }
    void history_only() { scenario("history-only"); }

    ui::SwatchItem& hcell(std::size_t i) { return *page->history_grid().cells().at(i); }
    ui::SwatchItem& fcell(std::size_t i) { return *page->favorites_grid().cells().at(i); }
};

}  // namespace library_test
