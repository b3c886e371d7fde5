#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/hotkey_text.hpp"
#include "i18n/i18n.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/popup.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "ui/divider.hpp"
#include "ui/globals.hpp"
#include "ui/segmented_control.hpp"
#include "ui/settings/general_card.hpp"
#include "ui/settings/hotkey_error_line.hpp"
#include "ui/settings/picker_card.hpp"
#include "ui/settings/setting_row.hpp"
#include "ui/toggle_switch.hpp"

using namespace ui;
using namespace std::chrono_literals;
using toolkit::HeadlessPlatform;
using toolkit::Key;
using toolkit::make_model;
using toolkit::widgets::ComboBox;

namespace {

std::vector<std::string> hotkey_key_texts(const std::string& none) {
    std::vector<std::string> keys{none};
    for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
    for (const char* f : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"}) keys.emplace_back(f);
    return keys;
}

// The twelve mirrored values, in one comparable record.
using Snapshot = std::array<int, 12>;

// Both cards in a 400-px window, 16 px from its edges, fed like the core feeds
// them: built-in languages, real fonts, and a language change reacting as the
// core's handler does (inside the combo's notification).
struct Fixture {
    HeadlessPlatform platform;
    Globals globals;
    std::shared_ptr<shadeloom::LanguageSet> languages =
        std::make_shared<shadeloom::LanguageSet>(shadeloom::load_languages("/nonexistent"));
    toolkit::Window window;
    toolkit::Column* column = nullptr;
    GeneralCard* general = nullptr;
    PickerCard* picker = nullptr;
    std::vector<Snapshot> log;

    explicit Fixture(float width = 400) {
        platform.use_fonts(test_fonts::source());
        globals.tr.translate = [this](std::string key, int) { return shadeloom::lookup_text(*languages, key); };
        window.set_size({width, 720});
        column = &window.add<toolkit::Column>();
        column->x = 16;
        column->y = 4;
        column->width = [this] { return window.root().width() - 32; };
        column->spacing = 8;
        column->alignment = toolkit::LayoutAlignment::start;
        general = &column->add<GeneralCard>();
        picker = &column->add<PickerCard>();
        apply_language();
        std::vector<std::string> presets;
        for (const auto& p : shadeloom::HOTKEY_PRESETS) presets.emplace_back(p.label);
        picker->hotkey_presets = make_model(presets);
        std::vector<std::string> formats{"HEX", "RGB", "HSL", "HSV", "HWB", "CMYK", "Lab",
                                         "OKLCH", "0x", "Delphi", "Decimal", "Float", "Custom"};
        picker->format_labels = make_model(formats);
        picker->auto_copy = true;
        general->settings_changed = [this] { changed(); };
        picker->settings_changed = [this] { changed(); };
    }

    void apply_language() {
        std::vector<std::string> names;
        for (const auto& l : languages->languages) names.push_back(l.name);
        general->languages = make_model(names);
        general->language_index = int(languages->current);
        picker->hotkey_keys = make_model(hotkey_key_texts(shadeloom::lookup_text(*languages, "settings.hotkey_none")));
    }

    void changed() {
        log.push_back(snapshot());
        const int wanted = general->language_index();
        if (wanted != int(languages->current) && wanted < int(languages->languages.size())) {
            shadeloom::choose_language(*languages, languages->languages[std::size_t(wanted)].code, std::nullopt);
            globals.tr.revision = globals.tr.revision() + 1;
            apply_language();
        }
    }

    Snapshot snapshot() const {
        return {general->language_index(),   general->theme_index(),        general->always_on_top(),
                general->close_to_tray(),    general->start_with_windows(), picker->hotkey_preset_index(),
                picker->hotkey_key_index(),  picker->spot_index(),          picker->zoom_index(),
                picker->hide_window(),       picker->auto_copy(),           picker->copy_format_index()};
    }

    toolkit::HeadlessWindowBackend& backend() { return HeadlessPlatform::backend_of(window); }
    static toolkit::Point centre(const toolkit::Element& e, float dx = 0) {
        const toolkit::Point p = e.window_position();
        return {p.x + e.width() / 2 + dx, p.y + e.height() / 2};
    }
    void click(const toolkit::Element& e, float dx = 0) {
        const toolkit::Point p = centre(e, dx);
        backend().click(p.x, p.y);
    }
    void click_segment(SegmentedControl& s, int i) {
        const toolkit::Point p = s.window_position();
        backend().click(p.x + 2 + s.item_width() * (float(i) + 0.5f), p.y + s.height() / 2);
    }
    // Opens the combo with a click and clicks entry `i` of its list (scrolled into view).
    void choose_in_popup(ComboBox& c, int i) {
        click(c);
        REQUIRE(c.is_open());
        auto* list = c.popup();
        list->scroll_to(i);
        window.show();
        const toolkit::Point p = list->window_position();
        const float scrolled = list->list().viewport().scroll_y();
        backend().click(p.x + list->width() / 2, p.y + 4 + float(i) * 32 + 16 - scrolled);
    }
};

float divider_count(const toolkit::Element& card) {
    int n = 0;
    for (const toolkit::Element* e : card.expanded_children())
        if (dynamic_cast<const Divider*>(e)) ++n;
    return float(n);
}

}  // namespace

TEST_CASE("card heights and row placement at W 400 in English") {
    Fixture f;
    f.window.show();
    CHECK(f.general->height() == 246);
    CHECK(f.picker->height() == 293);
    CHECK(divider_count(*f.general) == 4);
    CHECK(divider_count(*f.picker) == 5);
    struct Case {
        const char* name;
        SettingRow& row;
        toolkit::Element& control;
        float row_height, width, height;
    };
    GeneralCard& g = *f.general;
    PickerCard& p = *f.picker;
    const Case cases[] = {
        {"language", g.language_row(), g.language(), 46, 150, 32},
        {"theme", g.theme_row(), g.theme(), 46, 186, 30},
        {"always on top", g.always_on_top_row(), g.always_on_top_switch(), 46, 36, 20},
        {"tray", g.tray_row(), g.tray(), 58, 36, 20},
        {"autostart", g.autostart_row(), g.autostart(), 46, 36, 20},
        {"hotkey", p.hotkey_row(), p.hotkey_group(), 46, 200, 32},
        {"spot", p.spot_row(), p.spot(), 58, 170, 28},
        {"zoom", p.zoom_row(), p.zoom(), 46, 196, 28},
        {"hide", p.hide_row(), p.hide(), 46, 36, 20},
        {"autocopy", p.autocopy_row(), p.autocopy(), 46, 36, 20},
        {"copy format", p.copy_format_row(), p.copy_format(), 46, 150, 32},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(c.row.width() == 368);
        CHECK(c.row.height() == c.row_height);
        CHECK(c.control.width() == c.width);
        CHECK(c.control.height() == c.height);
        CHECK(c.control.x() == 368 - 12 - c.width);
        CHECK(c.control.y() == (c.row_height - c.height) / 2);
    }
    CHECK(p.hotkey_mods().width() == 118);
    CHECK(p.hotkey_key().x() == 124);
    CHECK(p.hotkey_key().width() == 76);
    CHECK(g.tray_row().description_text()->text() == "Keep running in the notification area");
    CHECK(g.theme().font_size() == 12);
}

TEST_CASE("a description translated to \"\" drops its line; a long label wraps and the switch stays centred") {
    Fixture f(380);
    auto user = shadeloom::load_language(
        "xx", "[meta]\nname = \"Test\"\n[settings]\ntray_desc = \"\"\n"
              "hide = \"Hide the main window while a colour is being picked from anywhere on any of the screens connected to this computer, and bring it back to where it was once the pick is done\"\n");
    REQUIRE(user);
    f.languages->languages.push_back(*user);
    f.languages->current = f.languages->languages.size() - 1;
    f.globals.tr.revision = 1;
    f.window.show();
    CHECK(f.general->tray_row().description_text() == nullptr);
    CHECK(f.general->tray_row().height() == 46);
    CHECK(f.picker->spot_row().description_text() != nullptr);
    CHECK(f.picker->spot_row().height() == 58);
    SettingRow& hide = f.picker->hide_row();
    CHECK(hide.height() > 46);
    CHECK(hide.height() == doctest::Approx(hide.label_text().height()));
    CHECK(f.picker->hide().y() == doctest::Approx((hide.height() - 20) / 2));
}

TEST_CASE("the mirror: a user change sets the property, then notifies once; a core write notifies nobody") {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> act;
        int slot, value;
        std::function<void(Fixture&)> core_write;  // another value, shown without a notification
        std::function<bool(Fixture&)> shows_it;
    };
    using Fx = Fixture&;
    const Case cases[] = {
        {"language", [](Fx f) { f.choose_in_popup(f.general->language(), 0); }, 0, 0,
         [](Fx f) { f.general->language_index = 3; },
         [](Fx f) { return f.general->language().current_text() == f.languages->languages[3].name; }},
        {"theme", [](Fx f) { f.click_segment(f.general->theme(), 2); }, 1, 2, [](Fx f) { f.general->theme_index = 1; },
         [](Fx f) { return f.general->theme().thumb().x() == doctest::Approx(2 + f.general->theme().item_width()); }},
        {"theme again", [](Fx f) { f.click_segment(f.general->theme(), 0); }, 1, 0, nullptr, nullptr},
        {"always on top", [](Fx f) { f.click(f.general->always_on_top_switch()); }, 2, 1,
         [](Fx f) { f.general->always_on_top = false; },
         [](Fx f) { return f.general->always_on_top_switch().knob().x() == 2; }},
        {"tray", [](Fx f) { f.click(f.general->tray()); }, 3, 1, [](Fx f) { f.general->close_to_tray = false; },
         [](Fx f) { return f.general->tray().knob().x() == 2; }},
        {"autostart", [](Fx f) { f.click(f.general->autostart()); }, 4, 1,
         [](Fx f) { f.general->start_with_windows = false; },
         [](Fx f) { return f.general->autostart().knob().x() == 2; }},
        {"hotkey mods", [](Fx f) { f.choose_in_popup(f.picker->hotkey_mods(), 3); }, 5, 3,
         [](Fx f) { f.picker->hotkey_preset_index = 5; },
         [](Fx f) { return f.picker->hotkey_mods().current_text() == "Win + Alt"; }},
        {"hotkey key", [](Fx f) { f.choose_in_popup(f.picker->hotkey_key(), 40); }, 6, 40,
         [](Fx f) { f.picker->hotkey_key_index = 1; },
         [](Fx f) { return f.picker->hotkey_key().current_text() == "A"; }},
        {"hotkey key again", [](Fx f) { f.choose_in_popup(f.picker->hotkey_key(), 0); }, 6, 0, nullptr, nullptr},
        {"spot", [](Fx f) { f.click_segment(f.picker->spot(), 4); }, 7, 4, [](Fx f) { f.picker->spot_index = 1; },
         [](Fx f) { return f.picker->spot().thumb().x() == doctest::Approx(2 + f.picker->spot().item_width()); }},
        {"zoom", [](Fx f) { f.click_segment(f.picker->zoom(), 3); }, 8, 3, [](Fx f) { f.picker->zoom_index = 0; },
         [](Fx f) { return f.picker->zoom().thumb().x() == doctest::Approx(2); }},
        {"hide", [](Fx f) { f.click(f.picker->hide()); }, 9, 1, [](Fx f) { f.picker->hide_window = false; },
         [](Fx f) { return f.picker->hide().knob().x() == 2; }},
        {"autocopy", [](Fx f) { f.click(f.picker->autocopy()); }, 10, 0, [](Fx f) { f.picker->auto_copy = true; },
         [](Fx f) { return f.picker->autocopy().knob().x() == 18 && f.picker->copy_format().enabled(); }},
        {"copy format", [](Fx f) { f.choose_in_popup(f.picker->copy_format(), 4); }, 11, 4,
         [](Fx f) { f.picker->copy_format_index = 7; },
         [](Fx f) { return f.picker->copy_format().current_text() == "OKLCH"; }},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        Fixture f;
        f.window.show();
        f.platform.advance(200ms);
        Snapshot expected = f.snapshot();
        expected[std::size_t(c.slot)] = c.value;
        c.act(f);
        REQUIRE(f.log.size() == 1);
        CHECK(f.log[0] == expected);
        CHECK(f.snapshot() == expected);
        f.platform.advance(200ms);
        if (!c.core_write) continue;
        f.log.clear();
        c.core_write(f);
        f.platform.advance(200ms);
        CHECK(c.shows_it(f));
        CHECK(f.log.empty());
    }
}

TEST_CASE("writing the whole mirror and the lists from outside notifies nothing and shows at once before the first show") {
    Fixture f;
    f.general->language_index = 2;
    f.general->theme_index = 2;
    f.general->always_on_top = true;
    f.general->close_to_tray = true;
    f.general->start_with_windows = true;
    f.picker->hotkey_preset_index = 4;
    f.picker->hotkey_key_index = 48;
    f.picker->hotkey_error = "taken";
    f.picker->spot_index = 3;
    f.picker->zoom_index = 4;
    f.picker->hide_window = true;
    f.picker->auto_copy = false;
    f.picker->copy_format_index = 12;
    f.picker->format_labels = make_model<std::string>({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"});
    f.window.show();
    CHECK(f.log.empty());
    CHECK(f.general->tray().knob().x() == 18);  // jumped: no animation before the first show
    CHECK(f.picker->zoom().thumb().x() == doctest::Approx(2 + 4 * f.picker->zoom().item_width()));
    CHECK(f.picker->hotkey_key().current_text() == "F12");
    CHECK(f.picker->copy_format().current_text() == "m");
    CHECK_FALSE(f.picker->copy_format().enabled());
}

TEST_CASE("the switch follows the pin's flip of always-on-top without a second notification") {
    Fixture f;
    f.window.show();
    f.platform.advance(20ms);
    f.general->always_on_top = true;  // the pin writes the property; its own notification is the window's
    f.platform.advance(80ms);
    const float mid = f.general->always_on_top_switch().knob().x();
    CHECK(mid > 2);
    CHECK(mid < 18);
    f.platform.advance(100ms);
    CHECK(f.general->always_on_top_switch().knob().x() == 18);
    CHECK(f.log.empty());
}

TEST_CASE("choosing a language replaces the models inside the combo's notification") {
    Fixture f;
    f.general->theme_index = 1;
    f.picker->hotkey_key_index = 0;
    f.window.show();
    auto old_keys = f.picker->hotkey_keys();
    // Sorted: English, then by display name bytes: 中文, 日本語, 한국어.
    f.choose_in_popup(f.general->language(), 2);
    REQUIRE(f.log.size() == 1);
    CHECK(f.log[0][0] == 2);
    f.window.show();
    CHECK(f.languages->languages[f.languages->current].code == "ja");
    CHECK(f.general->language_index() == 2);
    CHECK(f.general->language().current_text() == "日本語");
    CHECK(f.picker->hotkey_keys() != old_keys);
    CHECK(f.picker->hotkey_key().current_text() == shadeloom::lookup_text(*f.languages, "settings.hotkey_none"));
    CHECK(f.general->language_row().label_text().text() == shadeloom::lookup_text(*f.languages, "settings.language"));
    auto* segment_model = f.general->theme().model().get();
    REQUIRE(segment_model->row_count() == 3);
    CHECK(*segment_model->row_data(1) == shadeloom::lookup_text(*f.languages, "settings.theme_light"));
    CHECK(f.general->theme_index() == 1);
    CHECK(f.general->theme().thumb().x() == doctest::Approx(2 + f.general->theme().item_width()));
    CHECK_FALSE(f.general->language().is_open());
    CHECK(f.log.size() == 1);
}

TEST_CASE("the hotkey error line: under the hotkey row, wrapped 14 px from the edges, the card grows by it") {
    Fixture f;
    f.window.show();
    const float before = f.picker->height();
    CHECK(f.picker->error_line() == nullptr);
    f.picker->hotkey_error =
        "The hotkey Ctrl + Alt + F12 could not be registered because another program already uses it.";
    f.window.show();
    HotkeyErrorLine* line = f.picker->error_line();
    REQUIRE(line != nullptr);
    const toolkit::Text& text = line->message();
    CHECK(text.x() == 14);
    CHECK(text.width() == 368 - 28);
    CHECK(text.height() > text.natural_size().height);  // wrapped
    CHECK(text.font_size() == 11);
    CHECK(text.color() == f.globals.theme.danger());
    CHECK(line->height() == doctest::Approx(text.height() + 10));
    CHECK(line->y() == f.picker->hotkey_row().y() + 46);  // no divider above
    const auto children = f.picker->expanded_children();
    auto at = std::find(children.begin(), children.end(), line);
    REQUIRE(at + 1 != children.end());
    CHECK(dynamic_cast<Divider*>(*(at + 1)) != nullptr);
    CHECK(f.picker->height() == doctest::Approx(before + line->height()));
    CHECK(text.accessible_label() == f.picker->hotkey_error());
    f.picker->hotkey_error = "";
    f.window.show();
    CHECK(f.picker->error_line() == nullptr);
    CHECK(f.picker->height() == before);
}

TEST_CASE("copy format follows auto-copy: disabled it cannot open or focus, still follows its index") {
    Fixture f;
    f.window.show();
    ComboBox& combo = f.picker->copy_format();
    f.picker->auto_copy = false;
    f.click(combo);
    CHECK_FALSE(combo.is_open());
    CHECK(f.window.focused() != &combo);
    f.picker->copy_format_index = 2;
    CHECK(combo.current_text() == "HSL");
    f.click(f.picker->autocopy());
    CHECK(combo.enabled());
    f.click(combo);
    CHECK(combo.is_open());

    SUBCASE("a focused combo disabled by the switch drops focus and takes no keys") {
        f.backend().key_press(Key::escape);
        CHECK_FALSE(combo.is_open());
        CHECK(f.window.focused() == &combo);
        f.log.clear();
        f.click(f.picker->autocopy());
        REQUIRE(f.log.size() == 1);
        CHECK_FALSE(combo.enabled());
        CHECK(f.window.focused() != &combo);
        f.backend().key_press(Key::down);
        CHECK(f.picker->copy_format_index() == 2);
        CHECK(f.log.size() == 1);
    }
    SUBCASE("an open combo closes when it is disabled") {
        f.picker->auto_copy = false;
        f.window.show();
        CHECK_FALSE(combo.is_open());
        CHECK_FALSE(toolkit::widgets::PopupLayer::of(combo).any_open());
    }
}

TEST_CASE("keys on a focused combo are choices: each one notifies, at the ends too") {
    Fixture f;
    f.window.show();
    ComboBox& mods = f.picker->hotkey_mods();
    f.click(mods);
    f.backend().key_press(Key::escape);
    REQUIRE(f.window.focused() == &mods);
    struct Step {
        Key key;
        int index;
    };
    const Step steps[] = {{Key::down, 1}, {Key::end, 5}, {Key::down, 5}, {Key::home, 0}, {Key::up, 0}};
    for (const Step& s : steps) {
        const std::size_t before = f.log.size();
        f.backend().key_press(s.key);
        CHECK(f.picker->hotkey_preset_index() == s.index);
        REQUIRE(f.log.size() == before + 1);
        CHECK(f.log.back()[5] == s.index);
    }
    f.backend().type("é日");
    CHECK(f.log.size() == std::size(steps));
}

TEST_CASE("the 49-entry key list shows 12 rows inside the window and scrolls; the wheel there scrolls the list") {
    Fixture f;
    f.window.show();
    ComboBox& key = f.picker->hotkey_key();
    f.click(key);
    auto* list = key.popup();
    REQUIRE(list != nullptr);
    CHECK(list->height() == 12 * 32 + 8);
    CHECK(list->window_position().y + list->height() <= 720);
    const float before = list->list().viewport().scroll_y();
    const toolkit::Point p = Fixture::centre(*list);
    f.backend().wheel(p.x, p.y, 0, 96);
    f.window.show();
    CHECK(list->list().viewport().scroll_y() != before);
    CHECK(f.picker->hotkey_key_index() == 0);
    CHECK(f.log.empty());
}

TEST_CASE("accessibility: combos answer as combo boxes; switches and segments report no role") {
    Fixture f;
    f.picker->auto_copy = false;
    f.window.show();
    for (ComboBox* c : {&f.general->language(), &f.picker->hotkey_mods(), &f.picker->hotkey_key(),
                        &f.picker->copy_format()}) {
        CHECK(c->accessible_role() == toolkit::AccessibleRole::combo_box);
        CHECK(c->accessible_expandable());
        CHECK(c->accessible_value() == c->current_text());
        CHECK(c->supports(toolkit::AccessibleAction::expand));
        CHECK_FALSE(c->supports(toolkit::AccessibleAction::set_value));
    }
    CHECK_FALSE(f.picker->copy_format().accessible_enabled());
    ComboBox& lang = f.general->language();
    CHECK(lang.accessible_value() == "English");
    CHECK_FALSE(lang.accessible_expanded());
    CHECK(lang.accessible_action(toolkit::AccessibleAction::expand));
    CHECK(lang.is_open());
    CHECK(lang.accessible_expanded());
    CHECK(f.general->tray().accessible_role() == toolkit::AccessibleRole::none);
    CHECK(f.general->theme().accessible_role() == toolkit::AccessibleRole::none);
    CHECK(f.general->tray_row().description_text()->accessible_role() == toolkit::AccessibleRole::text);
    CHECK(f.general->tray_row().label_text().accessible_label() == "Close to tray");
}

TEST_CASE("at W 380 every built-in language fits: no sideways overflow, no control clipped") {
    Fixture f(380);
    for (std::size_t lang = 0; lang < f.languages->languages.size(); ++lang) {
        CAPTURE(f.languages->languages[lang].code);
        f.languages->current = lang;
        f.globals.tr.revision = int(lang) + 1;
        f.window.show();
        for (toolkit::Column* card : {static_cast<toolkit::Column*>(f.general), static_cast<toolkit::Column*>(f.picker)}) {
            CHECK(card->layout_info(toolkit::Orientation::horizontal).min <= 348);
            for (toolkit::Element* e : card->expanded_children()) {
                auto* row = dynamic_cast<SettingRow*>(e);
                if (!row) continue;
                CAPTURE(row->label());
                const toolkit::Element& control = *row->control();
                CHECK(control.x() + control.width() == doctest::Approx(348 - 12));
                CHECK(row->label_text().width() >= row->label_text().min_wrap_width());
                CHECK(control.y() >= 0);
                CHECK(control.y() + control.height() <= row->height());
            }
        }
    }
}
