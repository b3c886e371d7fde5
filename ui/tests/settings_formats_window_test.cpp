// The Formats, Data and About cards and the footer inside the main window, on
// the core stand-in: geometry, the format rows, the template field, the
// buttons, the reset, the links, accessibility and the goldens.
#include <doctest/doctest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "color/color.hpp"
#include "i18n/i18n.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_service.hpp"
#include "toolkit/render/tests/golden.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"
#include "ui/icon.hpp"
#include "ui/main_window.hpp"
#include "ui/segmented_control.hpp"
#include "ui/settings/about_section.hpp"
#include "ui/settings/action_button.hpp"
#include "ui/settings/format_option_row.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/tests/harness/harness.hpp"
#include "ui/toggle_switch.hpp"

using namespace std::chrono_literals;
using toolkit::Color;
using toolkit::Key;
using toolkit::PointerButton;
using toolkit::widgets::LineEdit;

namespace {

struct Page {
    harness::Harness h;
    explicit Page(float scale = 1, toolkit::Size size = {400, 720}) : h({.fonts = true, .scale = scale, .size = size}) {
        h.write([this] { h.window().settings_open = true; });
        h.advance(300ms);
        h.clear_log();
    }
    ui::Theme& theme() { return ui::globals().theme; }
    toolkit::widgets::ScrollView& scroll() { return h.window().settings_page().scroll_view(); }
    // Scrolls the page so `name` sits 200 px below the window's top.
    void show(std::string_view name) {
        const float end = h.rect("settings.sections").height - scroll().viewport().height();
        scroll().viewport().scroll_y = std::clamp(scroll().viewport().scroll_y() + h.rect(name).y - 200, 0.0f, end);
        h.advance(1ms);
    }
    void to_end() {
        scroll().viewport().scroll_y = h.rect("settings.sections").height - scroll().viewport().height();
        h.advance(1ms);
    }
    LineEdit& edit() { return dynamic_cast<LineEdit&>(h.get("settings.custom_template")); }
    ui::FormatOptionRow& row(std::string_view id) {
        return dynamic_cast<ui::FormatOptionRow&>(h.get("format." + std::string(id)));
    }
    ui::ActionButton& button(std::string_view name) { return dynamic_cast<ui::ActionButton&>(h.get(name)); }
    toolkit::Text& text(std::string_view name) { return dynamic_cast<toolkit::Text&>(h.get(name)); }
    std::string tr(std::string_view key) { return ui::tr_global(h.window())->translate_call(key); }
    std::vector<std::string> templates() {
        std::vector<std::string> out;
        for (const auto& e : h.log())
            if (e.name == "settings-changed") out.push_back(e.snapshot.at("custom-template"));
        return out;
    }
};

bool near(float a, float b) { return std::abs(a - b) < 0.01f; }

// Installs a translation that answers `overrides` and the built-in English otherwise.
void translate_with(harness::Harness& h, std::map<std::string, std::string> overrides) {
    auto english = std::make_shared<shadeloom::LanguageSet>(shadeloom::load_languages("no-user-languages"));
    ui::Tr& tr = *ui::tr_global(h.window());
    h.write([&tr, english, overrides = std::move(overrides)] {
        tr.translate = [english, overrides](std::string key, int) {
            auto it = overrides.find(key);
            return it != overrides.end() ? it->second : shadeloom::lookup_text(*english, key);
        };
        tr.revision = tr.revision() + 1;
    });
    h.advance(1ms);
}

}  // namespace

TEST_CASE("geometry of the three cards and the footer at W 380, 400 and 560") {
    for (float W : {380.0f, 400.0f, 560.0f}) {
        CAPTURE(W);
        Page p(1, {W, 720});
        auto r = [&](std::string_view n) { return p.h.rect(n); };
        const float card = W - 32;
        const toolkit::Rect formats = r("settings.formats");
        CHECK(formats.width == card);
        // The format block: rows 8 in from the card, inner width card - 22.
        const float inner = card - 22;
        for (const char* id : {"hex", "rgb", "custom"}) {
            const toolkit::Rect row = r(std::string("format.") + id);
            CHECK(row.x == formats.x + 8);
            CHECK(row.width == inner);
            CHECK(row.height == 30);
        }
        CHECK(r("format.rgb").y - r("format.hex").y == 32);  // spacing 2
        const toolkit::Rect edit = r("settings.custom_template");
        CHECK(edit.x == formats.x + 14);
        CHECK(edit.width == std::max(inner - 6, 160.0f));
        CHECK(edit.height == 32);

        // Data: 46 + 1 + 56 + 44; equal folder halves; the reset button 12 in.
        const toolkit::Rect data = r("settings.data");
        CHECK(near(data.height, 46 + 1 + 56 + 44));
        const toolkit::Rect open_data = r("data.open_data"), open_languages = r("data.open_languages");
        CHECK(open_data.width == (card - 32) / 2);
        CHECK(open_languages.width == open_data.width);
        CHECK(near(open_data.y - data.y, 47 + 12));
        CHECK(open_data.x == data.x + 12);
        CHECK(open_languages.x == open_data.x + open_data.width + 8);
        const toolkit::Rect reset = r("data.reset");
        CHECK(reset.x == data.x + 12);
        CHECK(near(reset.y - data.y, 46 + 1 + 56));
        CHECK(reset.width == card - 24);
        CHECK(reset.height == 32);

        // About: the header, the link row with its tile and arrow; the footer.
        const toolkit::Rect about = r("settings.about"), header = r("about.header"), icon = r("about.icon");
        CHECK(header.height >= 68);
        CHECK(icon.width == 40);
        CHECK(icon.height == 40);
        CHECK(near(icon.y - header.y, (header.height - 40) / 2));
        CHECK(icon.x == about.x + 14);
        const toolkit::Rect link = r("about.link_row"), tile = r("about.tile"), arrow = r("about.arrow");
        CHECK(link.width == card);
        CHECK(link.height == 60);
        CHECK(near(link.y + 60, about.y + about.height));
        CHECK(tile.x - link.x == 14);
        CHECK(tile.y - link.y == 10);
        CHECK(arrow.y - link.y == 22);
        CHECK(arrow.x + 16 == link.x + card - 14);
        const toolkit::Rect notice = r("about.brand_notice"), credit = r("about.credit"), footer = r("settings.footer");
        CHECK(near(footer.height, notice.height + 14));
        CHECK(near(credit.x - (notice.x + notice.width), 5));
        CHECK(near(notice.x - footer.x, footer.x + footer.width - (credit.x + credit.width)));  // centred pair
        CHECK(credit.width == r("about.credit_text").width);
        if (W == 400) CHECK(header.height == 68);
    }
}

TEST_CASE("at scale 2 the About header keeps its logical height") {
    Page p(2);
    CHECK(p.h.rect("about.header").height == 68);
    CHECK(p.h.rect("about.icon").height == 40);
}

TEST_CASE("a long description grows the About header; a long reset label widens the button") {
    Page p(1, {380, 720});
    translate_with(p.h, {{"settings.about_desc", "A much longer description of the program that wraps over several lines in the card"},
                         {"settings.reset", "Restore every single setting of this program to its defaults right now"}});
    const toolkit::Rect header = p.h.rect("about.header"), icon = p.h.rect("about.icon");
    CHECK(header.height > 68);
    CHECK(near(header.height, std::max(40.0f, p.h.rect("about.name").height + 2 + p.h.rect("about.description").height) + 28));
    CHECK(icon.height == 40);
    CHECK(near(icon.y - header.y, (header.height - 40) / 2));
    auto& reset = p.button("data.reset");
    const float content = 12 + 14 + 6 + reset.label_text().width() + 12;
    CHECK(near(reset.width(), std::max(380.0f - 32 - 24, content)));
    CHECK(reset.width() > 380 - 32 - 24);
}

TEST_CASE("format rows: look per state and theme, hover at once, the click asks the core") {
    Page p;
    p.show("format.hex");
    for (bool dark : {false, true}) {
        CAPTURE(dark);
        p.h.set_dark(dark);
        p.h.advance(1ms);
        // The stand-in's defaults leave some formats unticked.
        for (const auto& option : p.h.window().format_options()->rows()) {
            CAPTURE(option.id);
            ui::FormatOptionRow& row = p.row(option.id);
            toolkit::Rectangle& box = row.check_box();
            CHECK(box.background() == (option.is_visible ? Color::from_rgb(0x6B5CF6) : Color::transparent()));
            CHECK(box.border_width() == (option.is_visible ? 0.0f : 1.5f));
            CHECK(box.border_color() == Color::from_rgb(dark ? 0x5A5E66 : 0xA2A5AD));
            CHECK(box.geometry() == toolkit::Rect{0, 7, 16, 16});
            const auto marks = box.expanded_children();
            REQUIRE(marks.size() == (option.is_visible ? 1u : 0u));
            if (option.is_visible) {
                auto& mark = dynamic_cast<ui::Icon&>(*marks[0]);
                CHECK(mark.geometry() == toolkit::Rect{2.5f, 2.5f, 11, 11});
                CHECK(mark.icon_color() == Color::white());
                CHECK(mark.stroke_width() == 2.6f);
            }
            CHECK(row.caption_text().color() == (option.is_visible ? p.theme().text() : p.theme().muted()));
            CHECK(row.caption_text().text() == option.caption);
        }
    }
    p.h.set_dark(false);

    // Hover fills at once and clears on leave.
    p.h.move_to("format.rgb");
    CHECK(p.row("rgb").background() == Color::from_rgba(0x00000008));
    p.h.move_to("format.hsl");
    CHECK(p.row("rgb").background() == Color::transparent());
    CHECK(p.row("hsl").background() == Color::from_rgba(0x00000008));

    // The click changes nothing locally: a row whose id the core ignores stays as it is.
    ui::MainWindow& w = p.h.window();
    const toolkit::ModelPtr<ui::FormatOption> real = w.format_options();
    p.h.write([&] {
        auto rows = real->rows();
        for (auto& option : rows)
            if (option.id == "hsl") option.id = "no-such-format";
        w.format_options = toolkit::make_model(std::move(rows));
    });
    p.h.advance(1ms);
    const bool was = p.row("no-such-format").is_visible();
    toolkit::Element* ignored = &p.row("no-such-format");
    p.h.click("format.no-such-format");
    p.h.advance(1ms);
    REQUIRE(p.h.names() == std::vector<std::string>{"toggle-format"});
    CHECK(p.h.log()[0].args == std::vector<std::string>{"no-such-format"});
    CHECK(&p.row("no-such-format") == ignored);
    CHECK(p.row("no-such-format").is_visible() == was);
    p.h.write([&] { w.format_options = real; });
    p.h.advance(1ms);
    p.h.move_to("format.hsl");
    toolkit::Element* before = &p.row("hsl");
    p.h.clear_log();
    p.h.click("format.hsl");  // the core replaces the list inside the click
    p.h.advance(1ms);
    CHECK(p.h.names() == std::vector<std::string>{"toggle-format"});
    CHECK(&p.row("hsl") != before);
    CHECK(p.row("hsl").is_visible() == !was);
    CHECK(p.row("hsl").check_box().background() == (was ? Color::transparent() : p.theme().accent()));
    // The release that ends the click hit-tests the rebuilt rows: the new row is hovered.
    CHECK(p.row("hsl").background() == Color::from_rgba(0x00000008));
}

TEST_CASE("a colour change rewrites the captions of the rows already built, page closed or open") {
    harness::Harness h({.fonts = true});
    ui::MainWindow& w = h.window();
    auto block = [&] {
        std::vector<toolkit::Element*> out;
        std::function<void(toolkit::Element&)> visit = [&](toolkit::Element& e) {
            out.push_back(&e);
            for (toolkit::Element* c : e.expanded_children()) visit(*c);
        };
        visit(h.get("settings.format_block"));
        return out;
    };
    auto caption = [&](std::string_view id) {
        return dynamic_cast<ui::FormatOptionRow&>(h.get("format." + std::string(id))).caption_text().text();
    };
    const std::vector<toolkit::Element*> built = block();

    // Typed into the header and confirmed while the page is closed, then the page opened.
    h.click("card.edit");
    h.type("#112233");
    h.key(Key::enter);
    h.advance(1ms);
    h.write([&] { w.settings_open = true; });
    h.advance(300ms);
    CHECK(caption("hex") == "HEX   #112233");
    CHECK(caption("rgb") == "RGB   rgb(17, 34, 51)");
    CHECK(block() == built);

    // A change while the page is open shows at once.
    h.write([&] { w.set_hsl(200, 100, 50); });
    h.advance(1ms);
    CHECK(caption("hex") == "HEX   " + shadeloom::hex_string(shadeloom::hsl_to_rgb(200, 100, 50), true, true));
    CHECK(block() == built);
}

TEST_CASE("a long caption is elided on one line; the last visible format stays") {
    Page p(1, {380, 720});
    ui::MainWindow& w = p.h.window();
    p.h.write([&] {
        auto rows = w.format_options()->rows();
        rows[0].caption = "HEX   a caption far too long to fit in the row of the card at this width";
        w.format_options = toolkit::make_model(std::move(rows));
    });
    p.h.advance(1ms);
    toolkit::Text& caption = p.row("hex").caption_text();
    CHECK(p.h.rect("format.hex").height == 30);
    CHECK(caption.height() == 30);
    CHECK(caption.elide());
    CHECK(toolkit::TextService::current().natural_size(caption.text(), caption.font()).width > caption.width());
    CHECK(caption.x() + caption.width() <= p.h.rect("format.hex").width - 6);
    // Untick all but one through the core; the last one refuses.
    p.show("format.hex");
    const std::vector<ui::FormatOption> start = w.format_options()->rows();
    for (const auto& option : start)
        if (option.is_visible && option.id != "rgb") p.h.click("format." + option.id), p.h.advance(1ms);
    p.h.click("format.rgb");
    p.h.advance(1ms);
    int shown_count = 0;
    for (const auto& option : w.format_options()->rows()) shown_count += option.is_visible;
    CHECK(shown_count == 1);
    CHECK(p.row("rgb").is_visible());
}

TEST_CASE("the template field: every user change notifies once with the new text; core writes never") {
    Page p;
    ui::MainWindow& w = p.h.window();
    p.show("settings.custom_template");
    LineEdit& edit = p.edit();
    auto context = [&](int item) {  // Undo 0, Cut 2, Copy 3, Paste 4, Delete 5, Select All 7
        p.h.click("settings.custom_template", PointerButton::right);
        REQUIRE(edit.menu_open());
        edit.context_menu()->pick(item);
        p.h.advance(1ms);
    };
    struct Case {
        const char* what;
        std::string start;
        std::function<void()> act;
        std::vector<std::string> notified;
        std::string clipboard_after;
    };
    const std::vector<Case> cases = {
        {"typing {r}", "", [&] { p.h.type("{r}"); }, {"{", "{r", "{r}"}, ""},
        {"paste through the keyboard", "x", [&] { p.h.headless().clipboard = "abc"; p.h.key(Key::v, {false, true, false, false}); },
         {"xabc"}, "abc"},
        {"cut through the menu", "{r}-{g}", [&] { context(7); p.h.clear_log(); context(2); }, {""}, "{r}-{g}"},
        {"copy through the menu", "{b}", [&] { context(7); p.h.clear_log(); context(3); }, {}, "{b}"},
        {"select all through the menu", "{b}", [&] { context(7); }, {}, ""},
        {"paste through the menu", "", [&] { p.h.headless().clipboard = "{hex}"; context(4); }, {"{hex}"}, "{hex}"},
        {"delete through the menu", "{b}", [&] { context(7); p.h.clear_log(); context(5); }, {""}, ""},
        {"undo of typing over everything", "Color({r}, {g}, {b})",
         [&] { p.h.key(Key::a, {false, true, false, false}); p.h.type("q"); p.h.key(Key::z, {false, true, false, false}); },
         {"q", "Color({r}, {g}, {b})"}, ""},
        {"undo and redo through the menu and Ctrl+Y", "{r}",
         [&] { p.h.type("x"); context(0); p.h.key(Key::y, {false, true, false, false}); }, {"{r}x", "{r}", "{r}x"}, ""},
        {"clearing everything", "{r}", [&] { p.h.key(Key::a, {false, true, false, false}); p.h.key(Key::backspace); }, {""}, ""},
        {"set-value", "", [&] { edit.accessible_action(toolkit::AccessibleAction::set_value, "#{hex}"); }, {"#{hex}"}, ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        p.h.write([&] { w.custom_template = c.start; });
        p.h.headless().clipboard = std::string();
        p.h.click("settings.custom_template");
        p.h.key(Key::end);
        p.h.clear_log();
        c.act();
        p.h.advance(1ms);
        CHECK(p.templates() == c.notified);
        if (!c.notified.empty()) CHECK(w.custom_template() == c.notified.back());
        CHECK(p.h.count("settings-changed") == int(p.h.log().size()));
        if (!c.clipboard_after.empty()) CHECK(p.h.headless().clipboard.value_or("") == c.clipboard_after);
    }

    // A core write notifies nothing and moves the caret and selection into the new text.
    p.h.write([&] { w.custom_template = "{r}, {g}, {b}"; });
    p.h.click("settings.custom_template");
    p.h.key(Key::a, {false, true, false, false});
    p.h.clear_log();
    p.h.write([&] { w.custom_template = "{h}"; });
    p.h.advance(1ms);
    CHECK(p.h.log().empty());
    CHECK(edit.text() == "{h}");
    CHECK(edit.input().cursor_position() <= 3);
    CHECK(edit.input().anchor_position() <= 3);
    p.h.type("!");
    CHECK(w.custom_template().ends_with("!"));
}

TEST_CASE("typing rebuilds the rows under the field; focus, caret and text stay") {
    Page p;
    ui::MainWindow& w = p.h.window();
    p.h.write([&] { w.custom_template = std::string(); });
    p.show("format.custom");
    p.h.move_to("format.custom");
    REQUIRE(p.row("custom").background() == Color::from_rgba(0x00000008));
    p.h.click("settings.custom_template");
    p.h.move_to("format.custom");
    // Tagged by name: a rebuilt row may well take the old one's memory.
    p.row("custom").test_name = "format.custom.before-typing";
    p.h.type("{hex}");
    p.h.advance(1ms);
    CHECK(p.h.count("settings-changed") == 5);
    CHECK(p.h.find("format.custom.before-typing") == nullptr);
    CHECK(p.h.find("format.custom") != nullptr);
    CHECK(p.edit().has_focus());
    CHECK(p.edit().text() == "{hex}");
    CHECK(p.edit().input().cursor_position() == 5);
    // The custom row shows the stand-in's sample of the template.
    CHECK(p.row("custom").caption().ends_with("   " + shadeloom::format_color({0xFF, 0x6B, 0x35}, "custom",
                                                                          {true, true, {}, "{hex}"})));
    // The rebuilt row under the pointer is not hovered until the pointer moves.
    CHECK(p.row("custom").background() == Color::transparent());
    p.h.move_to(toolkit::Point{p.h.centre("format.custom").x + 1, p.h.centre("format.custom").y});
    CHECK(p.row("custom").background() == Color::from_rgba(0x00000008));
}

TEST_CASE("closing the page takes the focus from the field; reopening does not give it back") {
    Page p;
    ui::MainWindow& w = p.h.window();
    p.h.write([&] { w.custom_template = "{r}"; });
    p.show("settings.custom_template");
    p.h.click("settings.custom_template");
    p.h.key(Key::home);
    REQUIRE(p.edit().has_focus());
    p.h.write([&] { p.scroll().viewport().scroll_y = 0; });
    p.h.advance(1ms);
    p.h.click("settings.back");
    p.h.advance(300ms);
    p.h.clear_log();
    p.h.type("x");
    p.h.key(Key::backspace);
    CHECK(w.custom_template() == "{r}");
    CHECK(p.h.log().empty());
    p.h.write([&] { w.settings_open = true; });
    p.h.advance(300ms);
    CHECK_FALSE(p.edit().has_focus());
    CHECK(p.edit().text() == "{r}");
    CHECK(p.edit().input().cursor_position() == 0);
}

TEST_CASE("action buttons: state fills per theme after 100 ms, pressed winning; clicks with no prompt") {
    Page p;
    p.show("data.open_data");
    for (bool dark : {false, true}) {
        CAPTURE(dark);
        p.h.set_dark(dark);
        p.h.advance(200ms);
        ui::ActionButton& b = p.button("data.open_languages");
        CHECK(b.background() == Color::from_rgb(dark ? 0x202125 : 0xF0F1F3));
        p.h.move_to("data.open_languages");
        p.h.advance(50ms);
        CHECK(b.background() != Color::from_rgb(dark ? 0x202125 : 0xF0F1F3));  // on its way
        p.h.advance(60ms);
        CHECK(b.background() == Color::from_rgb(dark ? 0x2A2C31 : 0xE4E5E9));
        p.h.press("data.open_languages");
        p.h.advance(110ms);
        CHECK(b.background() == Color::from_rgba(dark ? 0xFFFFFF12 : 0x0000000F));
        p.h.release("data.open_languages");
        p.h.leave();
        p.h.advance(110ms);
        CHECK(b.background() == Color::from_rgb(dark ? 0x202125 : 0xF0F1F3));
        // The reset button's icon and label are danger; the folder buttons' text.
        ui::ActionButton& reset = p.button("data.reset");
        CHECK(reset.color() == Color::from_rgb(dark ? 0xF87171 : 0xDC2626));
        CHECK(reset.label_text().color() == reset.color());
        CHECK(b.label_text().color() == p.theme().text());
    }
    p.h.set_dark(false);
    p.h.reactions.erase("reset-settings");
    p.h.clear_log();
    p.h.click("data.open_data");
    p.h.click("data.open_languages");
    p.h.click("data.reset");
    p.h.advance(1ms);
    CHECK(p.h.names() == std::vector<std::string>{"open-folder", "open-folder", "reset-settings"});
    CHECK(p.h.log()[0].args == std::vector<std::string>{"data"});
    CHECK(p.h.log()[1].args == std::vector<std::string>{"languages"});
    CHECK_FALSE(toolkit::widgets::PopupLayer::of(p.h.window().settings_page()).any_open());
}

TEST_CASE("the reset: no echo, every control at its default after its animation, the toast over the page") {
    Page p;
    ui::MainWindow& w = p.h.window();
    // Move a few settings away from their defaults by user clicks.
    p.show("settings.hex_upper");
    p.h.click("settings.hex_upper");
    p.h.click("format.hsv");
    p.h.click("settings.custom_template");
    p.h.type("{r}");
    p.show("settings.history_size");
    p.h.click(toolkit::Point{p.h.rect("settings.history_size").x + 130, p.h.centre("settings.history_size").y});
    p.h.advance(300ms);
    REQUIRE(w.history_size_index() == 2);
    REQUIRE_FALSE(w.hex_upper());
    p.h.clear_log();
    p.h.click("data.reset");
    p.h.advance(400ms);
    CHECK(p.h.names() == std::vector<std::string>{"reset-settings"});
    CHECK(w.hex_upper());
    CHECK(w.custom_template() == shadeloom::default_settings().format.custom);
    CHECK(w.history_size_index() == 1);
    CHECK(dynamic_cast<ui::ToggleSwitch&>(p.h.get("settings.hex_upper")).is_on());
    CHECK(dynamic_cast<ui::SegmentedControl&>(p.h.get("settings.history_size")).current_index() == 1);
    CHECK(p.edit().text() == w.custom_template());
    for (const auto& option : w.format_options()->rows()) {
        const auto& shown = shadeloom::default_settings().format.visible;
        CHECK(option.is_visible == (std::find(shown.begin(), shown.end(), option.id) != shown.end()));
        CHECK(p.row(option.id).is_visible() == option.is_visible);
    }
    CHECK(w.toast_visible());
    CHECK(w.toast_text() == p.tr("toast.settings_reset"));
    CHECK(w.settings_open());
}

TEST_CASE("the link row and the credit: colours, clicks, and the shading inside the card's corners") {
    Page p;
    ui::MainWindow& w = p.h.window();
    p.to_end();
    auto& link = dynamic_cast<toolkit::Rectangle&>(p.h.get("about.link_row"));
    auto& arrow = dynamic_cast<ui::Icon&>(p.h.get("about.arrow"));
    CHECK(link.corner_radii() == toolkit::CornerRadii(0, 0, 11, 11));
    CHECK(arrow.icon_color() == p.theme().muted());
    const toolkit::PixelBuffer rest = p.h.render();
    p.h.move_to("about.link");
    CHECK(arrow.icon_color() == p.theme().text());  // at once
    p.h.advance(110ms);
    CHECK(link.background() == Color::from_rgba(0x00000008));
    p.h.press("about.link");
    p.h.advance(110ms);
    CHECK(link.background() == Color::from_rgba(0x0000000F));
    // Nothing outside the card's rounded outline changes with the shading.
    const toolkit::PixelBuffer pressed = p.h.render();
    const toolkit::Rect card = p.h.rect("settings.about");
    int outside = 0, on_straight_border = 0, inside = 0;
    for (int y = int(card.y + card.height - 14); y < int(card.y + card.height + 3); ++y)
        for (int x = int(card.x - 3); x < int(card.x + card.width + 3); ++x) {
            if (rest.raw(x, y) == pressed.raw(x, y)) continue;
            // Distance of the pixel's centre into the card from its outline (radius 12 corners).
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float cx = std::clamp(px, card.x + 12, card.x + card.width - 12);
            const float cy = std::min(py, card.y + card.height - 12);
            const float d = 12 - std::hypot(px - cx, py - cy);
            const bool straight = px == cx || py == cy;
            if (d < 0) ++outside;
            else if (d < 1 && straight) ++on_straight_border;  // the 1-px border stays as it is
            else ++inside;
        }
    CHECK(outside == 0);
    CHECK(on_straight_border == 0);
    CHECK(inside > 0);
    p.h.release("about.link");
    p.h.advance(1ms);
    p.h.click(p.h.centre("about.tile"));
    p.h.advance(1ms);
    REQUIRE(p.h.names() == std::vector<std::string>{"open-link", "open-link"});
    CHECK(p.h.log()[0].args == std::vector<std::string>{std::string(ui::MAKER_URL)});
    CHECK(p.h.log()[1].args == std::vector<std::string>{std::string(ui::MAKER_URL)});
    p.h.leave();
    p.h.advance(110ms);
    CHECK(link.background() == Color::transparent());

    // The credit: faint, muted under the pointer; only its own text is the target.
    toolkit::Text& credit = p.text("about.credit_text");
    toolkit::Text& notice = p.text("about.brand_notice");
    CHECK(credit.color() == p.theme().faint());
    p.h.move_to("about.brand_notice");
    CHECK(notice.color() == p.theme().faint());
    CHECK(credit.color() == p.theme().faint());
    p.h.move_to("about.credit");
    CHECK(credit.color() == p.theme().muted());
    p.h.clear_log();
    const toolkit::Rect c = p.h.rect("about.credit");
    p.h.click(toolkit::Point{c.x - 2, c.y + c.height / 2});
    p.h.click(toolkit::Point{c.x + c.width + 2, c.y + c.height / 2});
    p.h.click(toolkit::Point{c.x + 4, c.y - 2});
    p.h.click("about.brand_notice");
    CHECK(p.h.log().empty());
    p.h.click("about.credit");
    REQUIRE(p.h.names() == std::vector<std::string>{"open-link"});
    CHECK(p.h.log()[0].args == std::vector<std::string>{std::string(ui::TOOLKIT_URL)});
    CHECK(ui::MAKER_URL.starts_with("https://"));
    CHECK(ui::TOOLKIT_URL.starts_with("https://"));

    // version is live.
    p.h.write([&] { w.version = std::string("2.3.4"); });
    CHECK(p.text("about.name").text() == "Shadeloom 2.3.4");
}

TEST_CASE("accessibility of the three cards and the footer; a language switch") {
    Page p;
    CHECK(p.h.accessibility_problems().empty());
    CHECK(p.h.get("about.host").accessible_label() == ui::MAKER_HOST);
    CHECK(p.h.get("about.credit_text").accessible_label() == ui::CREDIT_TEXT);
    CHECK(p.h.get("about.icon").accessible_role() == toolkit::AccessibleRole::image);
    CHECK(p.h.get("about.icon").accessible_label().empty());
    for (const char* name : {"data.reset", "about.link_row", "format.hex", "about.link", "about.credit"})
        CHECK(p.h.get(name).accessible_role() == toolkit::AccessibleRole::none);

    LineEdit& edit = p.edit();
    ui::MainWindow& w = p.h.window();
    p.h.write([&] { w.custom_template = "é{r}"; });
    CHECK(edit.accessible_role() == toolkit::AccessibleRole::text_input);
    CHECK(edit.accessible_value() == "é{r}");
    CHECK(edit.accessible_enabled());
    CHECK_FALSE(edit.accessible_read_only());
    CHECK(edit.supports(toolkit::AccessibleAction::set_selection));
    CHECK(edit.accessible_action(toolkit::AccessibleAction::set_selection, {}, 1, 99));
    CHECK(edit.input().anchor_position() == 2);  // inside é: the next boundary
    CHECK(edit.input().cursor_position() == 5);  // past the end: the end
    p.h.clear_log();
    CHECK(edit.accessible_action(toolkit::AccessibleAction::set_value, "{g}"));
    CHECK(p.templates() == std::vector<std::string>{"{g}"});

    const std::string name = p.text("about.name").text(), host = p.text("about.host").text();
    const std::string desc = p.text("about.description").text(), brand = p.text("about.brand").text();
    const std::string blog = p.text("about.blog").text(), notice = p.text("about.brand_notice").text();
    p.h.set_language("ko");
    p.h.advance(1ms);
    CHECK(p.text("about.name").text() == name);
    CHECK(p.text("about.host").text() == host);
    CHECK(p.text("about.credit_text").text() == ui::CREDIT_TEXT);
    CHECK(p.text("about.description").text() != desc);
    CHECK(p.text("about.brand").text() == p.tr("settings.brand"));
    CHECK(p.text("about.blog").text() != blog);
    CHECK(p.text("about.brand_notice").text() == std::string(ui::BRAND_PREFIX) + p.tr("settings.brand"));
    (void)brand;
    (void)notice;
    CHECK(p.h.accessibility_problems().empty());
}

TEST_CASE("golden: the whole settings page, and its end in the 400 x 720 window") {
    for (float scale : {1.0f, 2.0f}) {
        for (bool dark : {false, true}) {
            const std::string suffix = std::string(dark ? "dark" : "light") + (scale == 2 ? "@2x" : "");
            Page p(scale);
            p.h.set_dark(dark);
            // Some formats unticked by the stand-in, one row hovered.
            p.show("format.hsl");
            p.h.click("format.hsl");
            p.h.click("format.lab");
            p.h.advance(300ms);
            p.to_end();
            p.h.leave();
            p.h.advance(300ms);
            golden::check("settings_end_" + suffix, p.h.render());

            const float column = p.h.rect("settings.sections").height;
            p.h.toolkit_window().set_size({400, std::ceil(88 + column)});
            p.scroll().viewport().scroll_y = 0;
            p.h.advance(16ms);
            p.h.move_to("format.rgb");
            p.h.advance(300ms);
            golden::check("settings_page_" + suffix, p.h.render());
        }
    }
    Page p;
    p.h.set_dark(false);  // the widgets' scheme is the thread's: set it again
}
