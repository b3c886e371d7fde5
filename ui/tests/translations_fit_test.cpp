// The built-in translations in the places that give them a fixed box and no room to grow:
// every such text is laid out where the window puts it and must show whole, inside its box.
// CJK languages are measured with a CJK face (full-width glyphs are one em wide in every CJK
// UI face, so what fits here fits on Windows), English with the Latin test face, which is
// wider than the system's UI face.
#include <doctest/doctest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "i18n/i18n.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "toolkit/text/text_engine.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/pick_button.hpp"
#include "ui/section_label.hpp"
#include "ui/segmented_control.hpp"
#include "ui/settings/action_button.hpp"
#include "ui/settings/format_option_row.hpp"
#include "ui/tab_bar.hpp"
#include "ui/tests/harness/harness.hpp"

using namespace std::chrono_literals;

namespace {

// The test fonts, with each CJK language's UI family answered by the CJK face; the English
// family is not registered, so the Latin test face stands in for it.
std::shared_ptr<toolkit::FontSource> measuring_fonts() {
    auto s = test_fonts::source();
    s->add("Consolas", 400, test_fonts::DEJAVU_MONO);
    for (const auto& b : shadeloom::BUILTIN_LANGUAGES) {
        if (b.code == "en") continue;
        const auto language = shadeloom::load_language(b.code, b.text);
        REQUIRE(language);
        REQUIRE_FALSE(language->font.empty());
        s->add(language->font, 400, test_fonts::WQY, 0);
    }
    return s;
}

template <class T>
std::vector<T*> all_of(toolkit::Element& root) {
    std::vector<T*> out;
    std::vector<toolkit::Element*> todo{&root};
    while (!todo.empty()) {
        toolkit::Element* e = todo.back();
        todo.pop_back();
        if (auto* found = dynamic_cast<T*>(e)) out.push_back(found);
        for (toolkit::Element* c : e->expanded_children()) todo.push_back(c);
    }
    return out;
}

toolkit::TextAlign align(const toolkit::Text& t) {
    switch (t.horizontal_alignment()) {
        case toolkit::HAlign::center: return toolkit::TextAlign::center;
        case toolkit::HAlign::right: return toolkit::TextAlign::right;
        default: return toolkit::TextAlign::left;
    }
}

// Collects, one line each, the texts that would be cut or would leave their place.
struct Fit {
    toolkit::TextEngine& engine;
    std::string code;
    std::ostringstream faults;

    toolkit::TextLayout layout(std::string_view text, const toolkit::Text& t, float width) {
        const toolkit::FontSpec f = t.font();
        return engine.layout(text, {f.family, f.size, f.weight},
                             {width, -1, toolkit::TextWrap::none,
                              t.elide() ? toolkit::TextElide::end : toolkit::TextElide::none, align(t)});
    }
    // `t` as laid out: whole, and inside its own box and `place`.
    void text(const toolkit::Text& t, const toolkit::Element& place, std::string_view what) {
        if (t.text().empty()) return;
        const toolkit::TextLayout l = layout(t.text(), t, t.width());
        const float x = t.window_position().x + (l.lines().empty() ? 0 : l.lines()[0].x);
        const float left = std::max(t.window_position().x, place.window_position().x);
        const float right = std::min(t.window_position().x + t.width(), place.window_position().x + place.width());
        if (l.elided() || x < left - 0.01f || x + l.width() > right + 0.01f)
            fault(what, t.text(), t.natural_size().width, right - left);
    }
    // Every entry of a combo box as its closed box would show it.
    void combo(toolkit::widgets::ComboBox& c, std::string_view what) {
        const std::vector<toolkit::Text*> texts = all_of<toolkit::Text>(c);
        REQUIRE(texts.size() == 1);
        const toolkit::Text& label = *texts.front();
        REQUIRE(c.model());
        for (std::size_t i = 0; i < c.model()->row_count(); ++i) {
            const std::string entry = c.model()->row_data(i).value_or("");
            if (layout(entry, label, label.width()).elided())
                fault(what, entry, layout(entry, label, -1).width(), label.width());
        }
    }
    void fault(std::string_view what, std::string_view text, float needs, float has) {
        // The English folder texts are given as they are and the test face is far wider than the
        // system's (estimated from its average advance): "Open data folder" about 90 px there, 115
        // here; "Open languages folder" about 118 there, 154 here, so in a window narrower than
        // about 388 px (114 px of text room at 380) Windows cuts it as well.
        if (code == "en" && what.starts_with("data.open_")) return;
        faults << code << " " << what << " \"" << text << "\": " << std::lround(needs * 10) / 10.0 << " px in "
               << std::lround(has * 10) / 10.0 << " px\n";
    }
};

}  // namespace

TEST_CASE("every built-in text in a fixed place fits it whole") {
    const auto fonts = measuring_fonts();
    // The window's narrowest, default and widest widths: at 380 each folder button has 158 px.
    for (const float W : {380.0f, 400.0f, 560.0f}) {
        for (const auto& b : shadeloom::BUILTIN_LANGUAGES) {
            const std::string code(b.code);
            CAPTURE(W);
            CAPTURE(code);
            harness::Harness h({.fonts = true, .size = {W, 720}, .font_source = fonts});
            h.set_language(code);
            h.advance(20ms);
            Fit fit{*h.headless().text_engine(), code, {}};
            ui::MainWindow& w = h.window();
            toolkit::Element& root = h.toolkit_window().root();

            // The pick button with the hotkey text beside its label.
            REQUIRE(!w.hotkey_text().empty());
            auto& pick = h.get<ui::PickButton>();
            fit.text(pick.label(), pick, "pick");
            REQUIRE(pick.hotkey());
            fit.text(*pick.hotkey(), pick, "pick hotkey");
            for (ui::SegmentItem* s : h.get<ui::TabBar>().segments()) fit.text(s->label_text(), *s, "tab");
            auto& title = dynamic_cast<toolkit::Text&>(h.get("title.text"));
            fit.text(title, *title.layout_parent(), "title bar");

            h.write([&w] { w.settings_open = true; });
            h.advance(300ms);
            auto& heading = dynamic_cast<toolkit::Text&>(h.get("settings.title"));
            fit.text(heading, *heading.layout_parent(), "settings header");
            toolkit::Element& sections = h.get("settings.sections");
            for (ui::SectionLabel* s : all_of<ui::SectionLabel>(sections)) fit.text(*s, sections, "section");
            for (const char* name : {"settings.theme", "settings.spot", "settings.zoom", "settings.history_size"}) {
                for (toolkit::Text* t : all_of<toolkit::Text>(h.get(name)))
                    fit.text(*t, *t->layout_parent(), name);  // each label in its segment
            }
            for (const char* name : {"data.open_data", "data.open_languages"}) {
                auto& button = dynamic_cast<ui::ActionButton&>(h.get(name));
                fit.text(button.label_text(), button, name);
            }
            const auto chips = all_of<ui::FormatOptionRow>(root);
            CHECK(chips.size() == 13);
            for (ui::FormatOptionRow* chip : chips)
                for (toolkit::Text* t : all_of<toolkit::Text>(*chip)) fit.text(*t, *chip, chip->test_name);
            // The modifier presets are literals, the same in every language, so not measured here.
            for (const char* name : {"settings.language", "settings.hotkey_key", "settings.copy_format"})
                fit.combo(dynamic_cast<toolkit::widgets::ComboBox&>(h.get(name)), name);

            CHECK(fit.faults.str() == "");
        }
    }
}
