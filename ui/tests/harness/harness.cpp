#include "ui/tests/harness/harness.hpp"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>

#include "color/color.hpp"
#include "host/hotkey_text.hpp"
#include "i18n/i18n.hpp"
#include "settings/settings.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/render/image.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"

namespace harness {

using namespace std::chrono_literals;
using shadeloom::Rgb;
using toolkit::Color;
using toolkit::make_model;

namespace {

// Harness misuse fails the test (doctest reports the exception) or the executable's command.
[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

Color to_color(Rgb c) { return Color::from_rgb(shadeloom::rgb_to_int(c)); }

std::string text_of(bool v) { return v ? "true" : "false"; }
std::string text_of(int v) { return std::to_string(v); }
std::string text_of(const std::string& v) { return v; }

// A square test image in two colours, so a wrong size or scale shows.
toolkit::Image test_icon(int px) {
    std::vector<std::uint8_t> rgba(std::size_t(px) * std::size_t(px) * 4);
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(px) + std::size_t(x)) * 4];
            const bool inner = x > px / 5 && y > px / 5 && x < px - px / 5 && y < px - px / 5;
            p[0] = inner ? 0xFF : 0x6B;
            p[1] = inner ? 0x6B : 0x5C;
            p[2] = inner ? 0x35 : 0xF6;
            p[3] = 0xFF;
        }
    return toolkit::Image::from_rgba(px, px, rgba);
}

template <class T, std::size_t N>
int index_of(const std::array<T, N>& list, const T& value, int otherwise) {
    for (std::size_t i = 0; i < N; ++i)
        if (list[i] == value) return int(i);
    return otherwise;
}

std::string format_label(const shadeloom::LanguageSet& langs, std::string_view id) {
    if (id == "int" || id == "float" || id == "custom") return shadeloom::lookup_text(langs, "format." + std::string(id));
    std::string upper(id);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return upper;
}

}  // namespace

// The core's 49 key choices as stored: none, A to Z, 0 to 9, F1 to F12.
const std::vector<std::string> HOTKEY_KEYS = [] {
    std::vector<std::string> keys{""};
    for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
    for (const char* f : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"}) keys.emplace_back(f);
    return keys;
}();

std::shared_ptr<toolkit::FontSource> fonts() {
    auto s = test_fonts::source();
    s->add("Consolas", 400, test_fonts::DEJAVU_MONO);
    return s;
}

std::string LayoutDump::text() const {
    std::ostringstream out;
    out << "scale " << scale << "\n";
    for (const auto& [name, r] : rects) out << name << " " << r.x << " " << r.y << " " << r.width << " " << r.height << "\n";
    return out.str();
}

Harness::Harness(Options options) : headless_(std::make_unique<toolkit::HeadlessPlatform>()) {
    headless_->initial_scale = options.scale;
    if (options.fonts) headless_->use_fonts(fonts());
    start(*headless_, std::move(options));
}

Harness::Harness(toolkit::Platform& platform, Options options) { start(platform, std::move(options)); }

Harness::~Harness() {
    toast_timer_.stop();
    copied_timer_.stop();
    window_.reset();
}

void Harness::start(toolkit::Platform& platform, Options options) {
    platform_ = &platform;
    options_ = std::move(options);
    auto created = ui::MainWindow::create(&platform, options_.pages);
    if (!created.window) fail("window creation failed: " + created.error);
    window_ = std::move(created.window);

    // The core installs the translate handler first, on the loaded languages.
    languages_ = std::make_shared<shadeloom::LanguageSet>(shadeloom::load_languages("no-user-languages"));
    std::weak_ptr<shadeloom::LanguageSet> weak = languages_;
    ui::tr_global(*window_)->translate = [weak](std::string key, int) {
        auto set = weak.lock();
        return set ? shadeloom::tr(set, key) : key;
    };
    if (options_.state) write_state();
    install_handlers();
    toolkit_window().set_size(options_.size);
    if (options_.show) {
        ui::main_window_show(*window_);
        advance(16'666'667ns);
    }
}

toolkit::Window& Harness::toolkit_window() { return ui::toolkit_window(*window_); }

toolkit::HeadlessPlatform& Harness::headless() {
    if (!headless_) fail("not a headless harness");
    return *headless_;
}

toolkit::HeadlessWindowBackend& Harness::backend() { return toolkit::HeadlessPlatform::backend_of(toolkit_window()); }

// The core's apply_language: every list a new model object.
void Harness::apply_language() {
    ui::MainWindow& w = *window_;
    const shadeloom::LanguageSet& langs = *languages_;
    w.ui_font_family = shadeloom::ui_font_family(langs);
    std::vector<std::string> names;
    for (const auto& l : langs.languages) names.push_back(l.name);
    w.languages = make_model(std::move(names));
    w.language_index = int(langs.current);
    std::vector<std::string> keys = HOTKEY_KEYS;
    keys[0] = shadeloom::lookup_text(langs, "settings.hotkey_none");
    w.hotkey_keys = make_model(std::move(keys));
    std::vector<std::string> presets;
    for (const auto& p : shadeloom::HOTKEY_PRESETS) presets.emplace_back(p.label);
    w.hotkey_presets = make_model(std::move(presets));
    std::vector<std::string> labels;
    for (std::string_view id : shadeloom::FORMAT_ORDER) labels.push_back(format_label(langs, id));
    w.format_labels = make_model(std::move(labels));
    refresh_format_list();
}

void Harness::refresh_format_list() {
    const Rgb colour = *shadeloom::parse_color(shadeloom::default_settings().window.color);
    std::vector<ui::FormatOption> options;
    for (std::string_view id : shadeloom::FORMAT_ORDER) {
        const bool shown = std::find(format_.visible.begin(), format_.visible.end(), id) != format_.visible.end();
        options.push_back(
            {std::string(id), format_label(*languages_, id) + "   " + shadeloom::format_color(colour, id, format_), shown});
    }
    window_->format_options = make_model(std::move(options));
}

// The Values page's rows for the stored format settings.
void Harness::refresh_format_rows() {
    const Rgb colour = *shadeloom::parse_color(shadeloom::default_settings().window.color);
    auto label = [this](std::string_view id) { return format_label(*languages_, id); };
    std::vector<ui::FormatRow> rows;
    shadeloom::FormatRowWalk walk{colour, format_, label};
    while (auto row = shadeloom::next_format_row(walk)) rows.push_back(*row);
    window_->format_rows = make_model(std::move(rows));
}

void Harness::show_toast(std::string text) {
    ui::MainWindow& w = *window_;
    w.toast_text = std::move(text);
    w.toast_visible = true;
    toast_timer_.start(toolkit::Timer::Mode::single_shot, 1700ms, [&w] { w.toast_visible = false; });
}

// push_settings_to_ui
void Harness::push_settings(const shadeloom::Settings& s) {
    ui::MainWindow& w = *window_;
    w.theme_index = index_of(shadeloom::THEMES, std::string_view(s.theme), 0);
    w.always_on_top = s.always_on_top;
    w.close_to_tray = s.close_to_tray;
    w.start_with_windows = s.start_with_windows;
    w.hotkey_preset_index = 0;  // "ctrl+alt"
    applied_mods_ = s.picker.hotkey_mods;
    applied_key_ = s.picker.hotkey_key;
    w.hotkey_key_index = 1 + (s.picker.hotkey_key[0] - 'A');
    w.spot_index = index_of(shadeloom::SPOT_SIZES, s.picker.spot_size, 0);
    w.zoom_index = index_of(shadeloom::ZOOM_LEVELS, s.picker.zoom, 2);
    w.hide_window = s.picker.hide_window;
    w.auto_copy = s.picker.auto_copy;
    w.copy_format_index = index_of(shadeloom::FORMAT_ORDER, std::string_view(s.picker.copy_format), 0);
    w.hex_upper = s.format.hex_upper;
    w.hex_hash = s.format.hex_hash;
    w.custom_template = s.format.custom;
    w.history_size_index = index_of(shadeloom::HISTORY_SIZES, s.history_max, 1);
}

void Harness::write_state() {
    ui::MainWindow& w = *window_;
    const shadeloom::Settings s = shadeloom::default_settings();
    const shadeloom::LanguageSet& langs = *languages_;
    auto label = [&langs](std::string_view id) { return format_label(langs, id); };
    const Rgb colour = *shadeloom::parse_color(s.window.color);
    format_ = s.format;
    apply_language();
    push_settings(s);
    w.current_tab = s.window.tab;

    // refresh_color_view
    const Rgb white{255, 255, 255}, black{0, 0, 0}, ink{0x12, 0x14, 0x19};
    const double on_white = shadeloom::contrast_ratio(colour, white), on_black = shadeloom::contrast_ratio(colour, black);
    w.current_color = to_color(colour);
    w.on_color = to_color(on_white >= on_black ? white : ink);
    w.hex_text = shadeloom::hex_string(colour, s.format.hex_upper, s.format.hex_hash);
    w.rgb_text = shadeloom::format_color(colour, "rgb", s.format);
    w.color_name = "≈ Coral";
    std::vector<ui::FormatRow> rows;
    shadeloom::FormatRowWalk walk{colour, s.format, label};
    while (auto row = shadeloom::next_format_row(walk)) rows.push_back(*row);
    w.format_rows = make_model(std::move(rows));
    auto item = [&](Rgb c) {
        const bool light_text = shadeloom::contrast_ratio(c, white) >= shadeloom::contrast_ratio(c, black);
        return ui::ColorItem{shadeloom::hex_string(c, true, true), to_color(c), to_color(light_text ? white : ink)};
    };
    std::vector<ui::ColorItem> shades;
    for (double t : {0.8, 0.6, 0.4, 0.2}) shades.push_back(item(shadeloom::mix_oklab(colour, white, t)));
    shades.push_back(item(colour));
    for (double t : {0.2, 0.4, 0.6, 0.8}) shades.push_back(item(shadeloom::mix_oklab(colour, black, t)));
    w.shade_items = make_model(std::move(shades));
    std::vector<ui::HarmonyRow> harmonies;
    const std::pair<const char*, std::vector<double>> kinds[] = {
        {"complementary", {180}}, {"analogous", {-30, 30}}, {"triadic", {120, 240}},
        {"split", {150, 210}},    {"tetradic", {90, 180, 270}}};
    for (const auto& [kind, turns] : kinds) {
        std::vector<ui::ColorItem> colours{item(colour)};
        for (double d : turns) colours.push_back(item(shadeloom::rotate_hue_oklch(colour, d)));
        harmonies.push_back({shadeloom::lookup_text(langs, std::string("harmony.") + kind), make_model(std::move(colours))});
    }
    w.harmony_rows = make_model(std::move(harmonies));
    w.contrast_white = shadeloom::format_number(on_white, 2);
    w.contrast_black = shadeloom::format_number(on_black, 2);
    w.contrast_white_level = on_white >= 7 ? 3 : on_white >= 4.5 ? 2 : on_white >= 3 ? 1 : 0;
    w.contrast_black_level = on_black >= 7 ? 3 : on_black >= 4.5 ? 2 : on_black >= 3 ? 1 : 0;
    w.is_favorite = false;
    w.hex_editing = false;
    w.hex_input = w.hex_text();

    // refresh_library_lists
    std::vector<ui::ColorItem> history;
    for (std::uint32_t c : {0xFF6B35u, 0x3B82F6u, 0x10B981u, 0xF59E0Bu, 0x8B5CF6u}) history.push_back(item(shadeloom::rgb_from_int(c)));
    w.history_items = make_model(history);
    w.favorite_items = make_model<ui::ColorItem>({history[1], history[3]});

    // The desktop side, then the rest of start-up.
    w.hotkey_text = std::string("Ctrl+Alt+C");
    w.hotkey_error = std::string();
    const float scale = toolkit_window().scale_factor();
    w.icon_small = test_icon(int(std::lround(18 * scale)));
    w.icon_large = test_icon(int(std::lround(40 * scale)));
    w.version = std::string("1.0.0");
    w.before_windows_11 = false;
}

void Harness::set_language(std::string_view code) {
    write([this, code = std::string(code)] {
        shadeloom::choose_language(*languages_, code, std::nullopt);
        auto tr = ui::tr_global(*window_);
        tr->revision = tr->revision() + 1;
        window_->ui_font_family = shadeloom::ui_font_family(*languages_);
        window_->language_index = int(languages_->current);
    });
}

void Harness::set_dark(bool dark) {
    write([this, dark] { ui::set_dark(*window_, dark); });
}

void Harness::run_loop() {
    if (headless_)
        headless_->event_loop().run_pending();
    else if (options_.pump)
        options_.pump();
}

void Harness::write(std::function<void()> change) {
    platform_->event_loop().post(std::move(change));
    run_loop();
}

void Harness::advance(toolkit::Duration d) {
    if (headless_) {
        headless_->advance(d);
        return;
    }
    const toolkit::TimePoint until = platform_->event_loop().now() + d;
    while (platform_->event_loop().now() < until) run_loop();
}

std::map<std::string, std::string> Harness::settings_mirror() {
    ui::MainWindow& w = *window_;
    return {
        {"language-index", text_of(w.language_index())},
        {"theme-index", text_of(w.theme_index())},
        {"always-on-top", text_of(w.always_on_top())},
        {"close-to-tray", text_of(w.close_to_tray())},
        {"start-with-windows", text_of(w.start_with_windows())},
        {"hotkey-preset-index", text_of(w.hotkey_preset_index())},
        {"hotkey-key-index", text_of(w.hotkey_key_index())},
        {"spot-index", text_of(w.spot_index())},
        {"zoom-index", text_of(w.zoom_index())},
        {"hide-window", text_of(w.hide_window())},
        {"auto-copy", text_of(w.auto_copy())},
        {"copy-format-index", text_of(w.copy_format_index())},
        {"hex-upper", text_of(w.hex_upper())},
        {"hex-hash", text_of(w.hex_hash())},
        {"custom-template", text_of(w.custom_template())},
        {"history-size-index", text_of(w.history_size_index())},
    };
}

void Harness::record(std::string name, std::vector<std::string> args) {
    LogEntry e{std::move(name), std::move(args), platform_->event_loop().now(), {}};
    if (e.name == "settings-changed") e.snapshot = settings_mirror();
    if (e.name == "tab-changed")
        e.snapshot = {{"current-tab", text_of(window_->current_tab())}, {"hex-editing", text_of(window_->hex_editing())}};
    log_.push_back(e);
    if (auto it = reactions.find(e.name); it != reactions.end() && it->second) it->second(e);
}

void Harness::install_handlers() {
    ui::MainWindow& w = *window_;
    auto none = [this](const char* name) { return [this, name] { record(name, {}); }; };
    auto text = [this](const char* name) { return [this, name](std::string s) { record(name, {std::move(s)}); }; };
    // The core's registration order.
    w.pick = none("pick");
    w.copy_format = text("copy-format");
    w.set_color = text("set-color");
    w.toggle_favorite = none("toggle-favorite");
    w.set_hsl = [this](float h, float s, float l) {
        std::ostringstream a, b, c;
        a << h;
        b << s;
        c << l;
        record("set-hsl", {a.str(), b.str(), c.str()});
    };
    w.color_entered = text("color-entered");
    w.clear_history = none("clear-history");
    w.remove_history = text("remove-history");
    w.remove_favorite = text("remove-favorite");
    w.export_palette = text("export-palette");
    w.settings_changed = none("settings-changed");
    w.toggle_format = text("toggle-format");
    w.open_folder = text("open-folder");
    w.open_link = text("open-link");
    w.reset_settings = none("reset-settings");
    w.tab_changed = [this](int tab) { record("tab-changed", {std::to_string(tab)}); };
    toolkit_window().close_requested = [this] {
        record("close-requested", {});
        return keep_on_close_ ? toolkit::CloseResponse::keep_window_shown : toolkit::CloseResponse::hide_window;
    };
    w.close_window = none("close-window");
    w.fit_height = none("fit-height");
    w.minimize_window = none("minimize-window");
}

void Harness::react(std::string_view callback, std::string_view how) {
    ui::MainWindow& w = *window_;
    if (callback == "copy-format") {
        reactions["copy-format"] = [this, &w](const LogEntry& e) {
            w.toast_text = "Copied " + e.args.at(0);
            w.toast_visible = true;
            toast_timer_.start(toolkit::Timer::Mode::single_shot, 1700ms, [&w] { w.toast_visible = false; });
            w.copied_format = e.args.at(0);
            copied_timer_.start(toolkit::Timer::Mode::single_shot, 1300ms, [&w] { w.copied_format = std::string(); });
        };
    } else if (callback == "minimize-window") {
        reactions["minimize-window"] = [this](const LogEntry&) { toolkit_window().minimize(); };
    } else if (callback == "close-window") {
        reactions["close-window"] = [this](const LogEntry&) { ui::main_window_hide(*window_); };
    } else if (callback == "settings-changed") {
        reactions["settings-changed"] = [this](const LogEntry&) { apply_settings_page(); };
    } else if (callback == "toggle-format") {
        reactions["toggle-format"] = [this](const LogEntry& e) {
            const std::string& id = e.args.at(0);
            std::vector<std::string>& shown = format_.visible;
            const bool on = std::find(shown.begin(), shown.end(), id) != shown.end();
            if (on && shown.size() == 1) return;  // the last visible format stays
            std::vector<std::string> next;
            for (std::string_view f : shadeloom::FORMAT_ORDER) {
                const bool was = std::find(shown.begin(), shown.end(), f) != shown.end();
                if (f == id ? !on : was) next.emplace_back(f);
            }
            shown = std::move(next);
            refresh_format_list();
            refresh_format_rows();
        };
    } else if (callback == "reset-settings") {
        reactions["reset-settings"] = [this](const LogEntry&) {
            const shadeloom::Settings s = shadeloom::default_settings();
            format_ = s.format;
            push_settings(s);
            register_hotkey(applied_mods_, applied_key_);
            window_->format_rows = make_model(window_->format_rows()->rows());
            window_->shade_items = make_model(window_->shade_items()->rows());
            window_->harmony_rows = make_model(window_->harmony_rows()->rows());
            refresh_format_list();
            refresh_format_rows();
            show_toast(shadeloom::lookup_text(*languages_, "toast.settings_reset"));
        };
    } else if (callback == "close-requested") {
        keep_on_close_ = how == "keep";
    } else {
        fail("no reaction for " + std::string(callback));
    }
}

std::vector<std::string> Harness::names() const {
    std::vector<std::string> out;
    for (const auto& e : log_) out.push_back(e.name);
    return out;
}

int Harness::count(std::string_view name) const {
    return int(std::count_if(log_.begin(), log_.end(), [&](const LogEntry& e) { return e.name == name; }));
}

const LogEntry* Harness::last(std::string_view name) const {
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

toolkit::Element* Harness::find(std::string_view test_name) { return toolkit::find_by_test_name(toolkit_window(), test_name); }

toolkit::Element& Harness::get(std::string_view test_name) {
    toolkit::Element* e = find(test_name);
    if (!e) fail("no element named " + std::string(test_name));
    return *e;
}

toolkit::Rect Harness::rect(std::string_view test_name) {
    toolkit::Element& e = get(test_name);
    const toolkit::Point p = e.window_position();
    return {p.x, p.y, e.width(), e.height()};
}

toolkit::Point Harness::centre(std::string_view test_name) {
    const toolkit::Rect r = rect(test_name);
    return {r.x + r.width / 2, r.y + r.height / 2};
}

LayoutDump Harness::layout() {
    LayoutDump dump;
    dump.scale = toolkit_window().scale_factor();
    toolkit_window().walk([&](toolkit::Element& e) {
        if (!e.test_name.empty() && !dump.rects.contains(e.test_name)) {
            const toolkit::Point p = e.window_position();
            dump.rects[e.test_name] = {p.x, p.y, e.width(), e.height()};
        }
        return true;
    });
    return dump;
}

void Harness::move_to(std::string_view test_name) { move_to(centre(test_name)); }
void Harness::move_to(toolkit::Point p) { backend().pointer_move(p.x, p.y); }

void Harness::press(std::string_view test_name, toolkit::PointerButton b) {
    const toolkit::Point p = centre(test_name);
    backend().pointer_move(p.x, p.y);
    backend().pointer_press(p.x, p.y, b);
}

void Harness::release(std::string_view test_name, toolkit::PointerButton b) {
    const toolkit::Point p = centre(test_name);
    backend().pointer_release(p.x, p.y, b);
}

void Harness::click(std::string_view test_name, toolkit::PointerButton b) { click(centre(test_name), b); }

void Harness::click(toolkit::Point p, toolkit::PointerButton b) {
    backend().pointer_move(p.x, p.y);
    backend().pointer_press(p.x, p.y, b);
    backend().pointer_release(p.x, p.y, b);
}

void Harness::wheel(std::string_view test_name, float dy) {
    const toolkit::Point p = centre(test_name);
    backend().pointer_move(p.x, p.y);
    backend().wheel(p.x, p.y, 0, dy);
}

void Harness::leave() { backend().pointer_leave(); }
void Harness::key(toolkit::Key k, toolkit::Modifiers m) {
    backend().key_press(k, m);
    backend().key_release(k, m);
}
void Harness::type(std::string_view utf8) { backend().type(utf8); }

toolkit::PixelBuffer Harness::render() {
    toolkit::PixelBuffer out;
    toolkit_window().damage_all();
    toolkit_window().render(out);
    return out;
}

bool Harness::render_png(const std::string& path) { return render().write_png(path); }

std::vector<std::string> Harness::accessibility_problems() {
    std::vector<std::string> out;
    toolkit_window().walk([&](toolkit::Element& e) {
        const std::string name = e.test_name.empty() ? "(unnamed)" : e.test_name;
        const toolkit::AccessibleRole role = e.accessible_role();
        if (auto* t = dynamic_cast<toolkit::Text*>(&e)) {
            if (role != toolkit::AccessibleRole::text) out.push_back(name + ": a text without the text role");
            if (e.accessible_label() != t->text())
                out.push_back(name + ": label \"" + e.accessible_label() + "\" shows \"" + t->text() + "\"");
        } else if (role != toolkit::AccessibleRole::none) {
            const bool allowed = dynamic_cast<toolkit::ImageView*>(&e) || dynamic_cast<toolkit::TextInput*>(&e) ||
                                 dynamic_cast<toolkit::widgets::LineEdit*>(&e) ||
                                 dynamic_cast<toolkit::widgets::ComboBox*>(&e);
            if (!allowed) out.push_back(name + ": reports a role it should not");
        }
        return true;
    });
    return out;
}

}  // namespace harness

namespace harness {

// The core's register_hotkey as the page sees it: a taken key fails with the
// translated message, an empty key registers nothing.
std::optional<std::string> Harness::register_hotkey(const std::string& mods, const std::string& key) {
    ui::MainWindow& w = *window_;
    const std::string text = shadeloom::hotkey_display_text(mods, key);
    if (!key.empty() && taken_keys.count(key)) {
        std::string message = shadeloom::tr_args(*languages_, "toast.hotkey_failed", "hotkey", text);
        w.hotkey_text = std::string();
        w.hotkey_error = message;
        return message;
    }
    w.hotkey_text = text;
    w.hotkey_error = std::string();
    return std::nullopt;
}

// The core's apply_settings_page, for what the General and Picker cards change.
void Harness::apply_settings_page() {
    ui::MainWindow& w = *window_;
    shadeloom::LanguageSet& langs = *languages_;
    const int language = w.language_index();
    const bool language_changed =
        language >= 0 && language < int(langs.languages.size()) && std::size_t(language) != langs.current;
    const auto& presets = shadeloom::HOTKEY_PRESETS;
    const std::string mods(presets[std::size_t(std::clamp(w.hotkey_preset_index(), 0, int(presets.size()) - 1))].mods);
    const int key_index = std::max(w.hotkey_key_index(), 0);
    const std::string key = key_index < int(HOTKEY_KEYS.size()) ? HOTKEY_KEYS[std::size_t(key_index)] : std::string();
    const bool hotkey_changed = mods != applied_mods_ || key != applied_key_;
    applied_mods_ = mods;
    applied_key_ = key;

    if (language_changed) {
        shadeloom::choose_language(langs, langs.languages[std::size_t(language)].code, std::nullopt);
        auto tr = ui::tr_global(w);
        tr->revision = tr->revision() + 1;
        apply_language();
    }
    std::optional<std::string> failure;
    if (language_changed || hotkey_changed) failure = register_hotkey(mods, key);
    format_.hex_upper = w.hex_upper();
    format_.hex_hash = w.hex_hash();
    format_.custom = w.custom_template();
    // The refreshes: new model objects, no mirrored property written back.
    w.format_rows = make_model(w.format_rows()->rows());
    w.shade_items = make_model(w.shade_items()->rows());
    w.harmony_rows = make_model(w.harmony_rows()->rows());
    refresh_format_list();
    if (failure && hotkey_changed) show_toast(*failure);
}

}  // namespace harness
