#include "ui/tests/harness/harness.hpp"

#include <algorithm>
#include <chrono>
#include <span>
#include <sstream>
#include <stdexcept>

#include "host/hotkey_text.hpp"
#include "i18n/i18n.hpp"
#include "main/app_state.hpp"
#include "main/core.hpp"
#include "main/settings_page.hpp"
#include "main/startup.hpp"
#include "main/view.hpp"
#include "settings/settings.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/render/image.hpp"
#include "toolkit/text/tests/test_fonts.hpp"
#include "toolkit/text/text_engine.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"
#include "win/window_icons.hpp"

namespace harness {

using namespace std::chrono_literals;
using shadeloom::AppState;

namespace {

// Harness misuse fails the test (doctest reports the exception) or the executable's command.
[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

std::string text_of(bool v) { return v ? "true" : "false"; }
std::string text_of(int v) { return std::to_string(v); }
std::string text_of(const std::string& v) { return v; }

// The built-in library: five history entries, two of them favourites.
const std::vector<std::string> HISTORY{"#FF6B35", "#3B82F6", "#10B981", "#F59E0B", "#8B5CF6"};
const std::vector<std::string> FAVORITES{"#3B82F6", "#F59E0B"};

// What the desktop side needs of the window, as the program's start-up links it.
shadeloom::MainWindowLink window_link(const std::weak_ptr<ui::MainWindow>& weak_ui,
                                      const std::weak_ptr<AppState>& weak_state) {
    shadeloom::MainWindowLink link;
    link.window = [weak_ui]() -> toolkit::Window* {
        const auto w = weak_ui.lock();
        return w ? &ui::toolkit_window(*w) : nullptr;
    };
    link.set_icons = [weak_ui](shadeloom::RgbaImage small, shadeloom::RgbaImage large) {
        if (const auto w = weak_ui.lock()) {
            w->icon_small.set(toolkit::Image::from_rgba(small.width, small.height, small.rgba));
            w->icon_large.set(toolkit::Image::from_rgba(large.width, large.height, large.rgba));
        }
    };
    link.preferred_height = [weak_ui] {
        const auto w = weak_ui.lock();
        return w ? double(w->preferred_height()) : 360.0;
    };
    link.theme = [weak_state] {
        const auto s = weak_state.lock();
        return s ? s->settings.theme : std::string();
    };
    link.set_dark = [weak_ui](bool dark) {
        if (const auto w = weak_ui.lock()) ui::set_dark(*w, dark);
    };
    return link;
}

// The native layer: the platform's own handle and queries, but the frame left unstyled (the
// tests measure the client area). Headless windows get a handle of their own.
shadeloom::NativeFrame native_frame(bool headless) {
    shadeloom::NativeFrame n;
    if (headless) {
        n.window_handle = [](toolkit::Window&) { return std::optional(shadeloom::NativeHandle{1}); };
        return n;
    }
    n = shadeloom::platform_native_frame();
    n.style_window = nullptr;
    n.set_window_icons = nullptr;
    return n;
}

}  // namespace

std::shared_ptr<toolkit::FontSource> fonts() {
    auto s = test_fonts::source();
    s->add("Consolas", 400, test_fonts::DEJAVU_MONO);
    return s;
}

toolkit::TextLayout drawn(toolkit::HeadlessPlatform& platform, const toolkit::Text& t) {
    using namespace toolkit;
    const FontSpec font = t.font();
    const TextOptions o = t.options();
    TextBox box{t.width(), t.height(), o.wrap ? TextWrap::word : TextWrap::none,
                o.elide ? TextElide::end : TextElide::none};
    box.align = o.horizontal == HAlign::left ? TextAlign::left : o.horizontal == HAlign::center ? TextAlign::center
                                                                                             : TextAlign::right;
    box.valign = o.vertical == VAlign::top ? TextVAlign::top : o.vertical == VAlign::center ? TextVAlign::center
                                                                                          : TextVAlign::bottom;
    return platform.text_engine()->layout(t.text(), {font.family, font.size, font.weight}, box);
}

std::string LayoutDump::text() const {
    std::ostringstream out;
    out << "scale " << scale << "\n";
    for (const auto& [name, r] : rects) out << name << " " << r.x << " " << r.y << " " << r.width << " " << r.height << "\n";
    return out.str();
}

Harness::Harness(Options options) : headless_(std::make_unique<toolkit::HeadlessPlatform>()) {
    headless_->initial_scale = options.scale;
    if (options.fonts) headless_->use_fonts(options.font_source ? options.font_source : fonts());
    start(*headless_, std::move(options));
}

Harness::Harness(toolkit::Platform& platform, Options options) { start(platform, std::move(options)); }

Harness::~Harness() {
    // The state (its timers) goes before the window, as at the program's end.
    state_.reset();
    window_.reset();
}

// The program's start-up from the stored state on, with recording services and a recording
// host; the placement is the test's size.
void Harness::start(toolkit::Platform& platform, Options options) {
    platform_ = &platform;
    options_ = std::move(options);
    auto created = ui::MainWindow::create(&platform, options_.pages);
    if (!created.window) fail("window creation failed: " + created.error);
    window_ = std::move(created.window);
    ui::MainWindow& w = *window_;

    // A folder that holds nothing stands for "no stored state".
    const std::filesystem::path dir = options_.data_dir.value_or("shadeloom-harness-no-data");
    shadeloom::StoredState stored = shadeloom::load_stored_state(dir, dir, options_.run_value, options_.locale);
    if (!options_.data_dir) {
        stored.history = HISTORY;
        stored.favorites = FAVORITES;
    }

    auto services = std::make_shared<shadeloom::CoreServices>();
    services->save_all = [this](const std::filesystem::path&, const shadeloom::Settings&, const std::vector<std::string>&,
                                const std::vector<std::string>&) { ++system.saves; };
    services->set_clipboard_text = [this](std::optional<shadeloom::NativeHandle>, std::string_view text) {
        if (!system.clipboard_works) return false;
        system.clipboard.emplace_back(text);
        return true;
    };
    services->open_path = [this](const std::filesystem::path& p) { system.opened_paths.push_back(p); };
    services->open_link = [this](std::string_view link) { system.opened_links.emplace_back(link); };
    services->set_autostart = [this](bool enable, bool tray) {
        system.calls.push_back(std::string("autostart ") + (enable ? "1" : "0") + (tray ? "1" : "0"));
    };
    services->rewrite_autostart_command = [this](bool tray) {
        system.calls.push_back(std::string("autostart command ") + (tray ? "1" : "0"));
    };
    services->start_pick = [this](shadeloom::AppState&) { system.calls.emplace_back("start_pick"); };
    services->pick_in_progress = [] { return false; };

    const std::weak_ptr<ui::MainWindow> weak_ui = ui::main_window_weak(w);
    w.version.set(std::string("1.0.0"));
    {
        std::shared_ptr<shadeloom::LanguageSet> set = stored.i18n;
        ui::tr_global(w)->translate = [set](std::string key, int revision) {
            return shadeloom::tr_handler(set, key, revision);
        };
    }

    state_ = std::make_shared<AppState>();
    AppState& s = *state_;
    s.ui = weak_ui;
    s.exe_dir = dir;
    s.data_dir = dir;
    s.settings = std::move(stored.settings);
    s.history = std::move(stored.history);
    s.favorites = std::move(stored.favorites);
    s.i18n = std::move(stored.i18n);
    s.hotkey_keys = shadeloom::build_hotkey_keys();
    s.current_color = stored.start_color;
    s.services = services;
    s.desktop = std::make_shared<shadeloom::DesktopWindow>();
    s.desktop->link = window_link(weak_ui, state_);
    s.desktop->native = native_frame(headless_ != nullptr);
    shadeloom::update_window_icons(s.desktop->link, toolkit_window().scale_factor());

    // The host: no tray icon and no system hotkey, but the answers a real one gives.
    shadeloom::HostLink host;
    host.handle = shadeloom::NativeHandle{0x77};
    host.set_tray_visible = [this](bool shown) { system.calls.push_back(std::string("tray ") + (shown ? "1" : "0")); };
    host.set_tray_texts = [this](std::string tip, std::array<std::string, 3> labels) {
        system.calls.push_back("tray texts " + tip + "|" + labels[0] + "|" + labels[1] + "|" + labels[2]);
    };
    host.register_hotkey = [this](const shadeloom::PickerSettings& picker, const shadeloom::LanguageSet& languages) {
        std::string display = shadeloom::hotkey_display_text(picker.hotkey_mods, picker.hotkey_key);
        if (!shadeloom::parse_hotkey(picker.hotkey_mods, picker.hotkey_key).key || !taken_keys.count(picker.hotkey_key))
            return std::optional(shadeloom::HotkeyOutcome{std::move(display), {}, std::nullopt});
        std::string message = shadeloom::tr_args(languages, "toast.hotkey_failed", "hotkey", display);
        return std::optional(shadeloom::HotkeyOutcome{{}, message, message});
    };
    s.host = std::move(host);

    shadeloom::apply_language(s, w);
    shadeloom::push_settings_to_ui(s, w);
    shadeloom::refresh_theme(s);
    if (s.host->set_tray_visible) s.host->set_tray_visible(s.settings.close_to_tray);
    shadeloom::refresh_color_view(s, w, false);
    shadeloom::refresh_library_lists(s, w);
    const std::optional<std::string> hotkey_failure = shadeloom::register_hotkey_into(s, &w);
    shadeloom::register_handlers(state_, w);
    wrap_handlers();
    w.before_windows_11.set(shadeloom::is_before_windows_11(u"22631"));

    toolkit_window().set_size(options_.size);
    if (options_.position) toolkit_window().set_position(*options_.position);
    if (options_.show) {
        ui::main_window_show(w);
        s.desktop->window_visible = true;
        // What the styling would find; the frame itself stays as the toolkit made it.
        if (s.desktop->native.window_handle) s.desktop->main_hwnd = s.desktop->native.window_handle(toolkit_window());
        if (hotkey_failure) shadeloom::show_toast(s, *hotkey_failure);
        advance(16'666'667ns);
    }
}

toolkit::Window& Harness::toolkit_window() { return ui::toolkit_window(*window_); }

toolkit::HeadlessPlatform& Harness::headless() {
    if (!headless_) fail("not a headless harness");
    return *headless_;
}

toolkit::HeadlessWindowBackend& Harness::backend() { return toolkit::HeadlessPlatform::backend_of(toolkit_window()); }

void Harness::write_state() {
    AppState& s = *state_;
    ui::MainWindow& w = *window_;
    shadeloom::apply_language(s, w);
    shadeloom::push_settings_to_ui(s, w);
    shadeloom::refresh_color_view(s, w, false);
    shadeloom::refresh_library_lists(s, w);
}

int Harness::language_index(std::string_view code) {
    const auto& languages = state_->i18n->languages;
    const auto it = std::find_if(languages.begin(), languages.end(), [&](const auto& l) { return l.code == code; });
    if (it == languages.end()) fail("unknown language " + std::string(code));
    return int(it - languages.begin());
}

int Harness::theme_index(bool dark) {
    const auto& themes = shadeloom::THEMES;
    return int(std::find(themes.begin(), themes.end(), dark ? "dark" : "light") - themes.begin());
}

// The page's choice written, then read back by the core, as after the user's choice but without
// a log entry.
void Harness::set_language_now(std::string_view code) {
    window_->language_index = language_index(code);
    shadeloom::apply_settings_page(*state_);
}

void Harness::set_dark_now(bool dark) {
    window_->theme_index = theme_index(dark);
    shadeloom::apply_settings_page(*state_);
}

void Harness::set_language(std::string_view code) {
    language_index(code);  // an unknown code fails here, not inside the loop
    write([this, code = std::string(code)] { set_language_now(code); });
}

void Harness::set_dark(bool dark) {
    write([this, dark] { set_dark_now(dark); });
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
    e.snapshot["current-tab"] = text_of(window_->current_tab());
    e.snapshot["hex-editing"] = text_of(window_->hex_editing());
    log_.push_back(std::move(e));
}

namespace {

std::string number_text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

// Each of the core's installed handlers behind a recorder: the entry first, then the core,
// then the test's own reaction.
void Harness::wrap_handlers() {
    ui::MainWindow& w = *window_;
    auto after = [this](const char* name) {
        if (auto it = reactions.find(name); it != reactions.end() && it->second) it->second(*last(name));
    };
    auto none = [this, after](const char* name, std::function<void()> core) {
        return [this, after, name, core] {
            record(name, {});
            if (core) core();
            after(name);
        };
    };
    auto text = [this, after](const char* name, std::function<void(std::string)> core) {
        return [this, after, name, core](std::string s) {
            record(name, {s});
            if (core) core(s);
            after(name);
        };
    };
    w.pick = none("pick", w.pick.handler());
    w.copy_format = text("copy-format", w.copy_format.handler());
    w.set_color = text("set-color", w.set_color.handler());
    w.toggle_favorite = none("toggle-favorite", w.toggle_favorite.handler());
    w.set_hsl = [this, after, core = w.set_hsl.handler()](float h, float s, float l) {
        record("set-hsl", {number_text(h), number_text(s), number_text(l)});
        if (core) core(h, s, l);
        after("set-hsl");
    };
    w.color_entered = text("color-entered", w.color_entered.handler());
    w.clear_history = none("clear-history", w.clear_history.handler());
    w.remove_history = text("remove-history", w.remove_history.handler());
    w.remove_favorite = text("remove-favorite", w.remove_favorite.handler());
    w.export_palette = text("export-palette", w.export_palette.handler());
    w.settings_changed = none("settings-changed", w.settings_changed.handler());
    w.toggle_format = text("toggle-format", w.toggle_format.handler());
    w.open_folder = text("open-folder", w.open_folder.handler());
    w.open_link = text("open-link", w.open_link.handler());
    w.reset_settings = none("reset-settings", w.reset_settings.handler());
    w.tab_changed = [this, after, core = w.tab_changed.handler()](int tab) {
        record("tab-changed", {std::to_string(tab)});
        if (core) core(tab);
        after("tab-changed");
    };
    toolkit::Window& tw = toolkit_window();
    tw.close_requested = [this, after, core = tw.close_requested.handler()] {
        record("close-requested", {});
        const toolkit::CloseResponse response = core ? core() : toolkit::CloseResponse::hide_window;
        after("close-requested");
        return response;
    };
    w.close_window = none("close-window", w.close_window.handler());
    w.fit_height = none("fit-height", options_.fit_height ? w.fit_height.handler() : nullptr);
    w.minimize_window = none("minimize-window", w.minimize_window.handler());
}

void Harness::react(std::string_view callback, std::string_view) {
    static const std::set<std::string_view> once_opt_in{"copy-format",      "minimize-window", "close-window",
                                                        "close-requested",  "settings-changed", "toggle-format",
                                                        "reset-settings"};
    if (!once_opt_in.count(callback)) fail("no reaction for " + std::string(callback));
}

std::string line_of(const LogEntry& e) {
    std::string out = e.name;
    for (const std::string& a : e.args) out += " " + a;
    return out;
}

std::vector<std::string> lines_with_state(const std::vector<LogEntry>& log) {
    std::vector<std::string> out;
    for (const LogEntry& e : log) {
        if (e.name == "fit-height") continue;
        out.push_back(line_of(e) + (e.snapshot.at("hex-editing") == "true" ? " [editing]" : "") +
                      " tab=" + e.snapshot.at("current-tab"));
    }
    return out;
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

LayoutDump layout_of(toolkit::Window& window) {
    LayoutDump dump;
    dump.scale = window.scale_factor();
    window.walk([&](toolkit::Element& e) {
        if (!e.test_name.empty() && !dump.rects.contains(e.test_name)) {
            const toolkit::Point p = e.window_position();
            dump.rects[e.test_name] = {p.x, p.y, e.width(), e.height()};
        }
        return true;
    });
    return dump;
}

LayoutDump Harness::layout() { return layout_of(toolkit_window()); }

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

namespace {

bool inside_standard_widget(const toolkit::Element& e) {
    for (const toolkit::Element* a = e.parent(); a; a = a->parent())
        if (dynamic_cast<const toolkit::widgets::ComboBox*>(a) || dynamic_cast<const toolkit::widgets::LineEdit*>(a))
            return true;
    return false;
}

struct RoleCount {
    toolkit::AccessibleRole role;
    const char* name;
    int count;
};

// The elements of the window's own tree that report a role (run-time places have trees of
// their own and are left out).
constexpr RoleCount MAIN_WINDOW_REPORTERS[] = {
    {toolkit::AccessibleRole::text, "text", 39},
    {toolkit::AccessibleRole::image, "image", 2},
    {toolkit::AccessibleRole::text_input, "text input", 2},
    {toolkit::AccessibleRole::combo_box, "combo box", 4},
};
// Of those, the settings page's: all shown while the page is.
constexpr RoleCount SETTINGS_PAGE_REPORTERS[] = {
    {toolkit::AccessibleRole::text, "text", 33},
    {toolkit::AccessibleRole::image, "image", 1},
    {toolkit::AccessibleRole::text_input, "text input", 1},
    {toolkit::AccessibleRole::combo_box, "combo box", 4},
};

void own_reporters(toolkit::Element& e, std::vector<toolkit::Element*>& out) {
    if (e.accessible_role() != toolkit::AccessibleRole::none) out.push_back(&e);
    for (const auto& c : e.children())
        if (!c->is_place()) own_reporters(*c, out);
}

void check_reporters(const char* where, const std::vector<toolkit::Element*>& reporters,
                     std::span<const RoleCount> want, std::vector<std::string>& out) {
    for (const RoleCount& w : want) {
        const auto n = std::count_if(reporters.begin(), reporters.end(),
                                     [&](const toolkit::Element* e) { return e->accessible_role() == w.role; });
        if (n != w.count)
            out.push_back(std::string(where) + ": " + std::to_string(n) + " elements report the role " + w.name +
                          ", " + std::to_string(w.count) + " should");
    }
}

}  // namespace

// Every text's label equals its shown text, texts inside standard widgets report nothing (the
// widget answers for them), and only texts, images, text inputs and combo boxes report a role.
std::vector<std::string> accessibility_problems_of(toolkit::Window& window) {
    std::vector<std::string> out;
    window.walk([&](toolkit::Element& e) {
        const std::string name = e.test_name.empty() ? "(unnamed)" : e.test_name;
        const toolkit::AccessibleRole role = e.accessible_role();
        if (auto* t = dynamic_cast<toolkit::Text*>(&e)) {
            if (inside_standard_widget(e)) {
                if (role != toolkit::AccessibleRole::none)
                    out.push_back(name + ": a text inside a standard widget reports a role");
            } else {
                if (role != toolkit::AccessibleRole::text) out.push_back(name + ": a text without the text role");
                if (e.accessible_label() != t->text())
                    out.push_back(name + ": label \"" + e.accessible_label() + "\" shows \"" + t->text() + "\"");
            }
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

std::vector<std::string> Harness::accessibility_problems() {
    toolkit::Window& w = toolkit_window();
    std::vector<std::string> out = accessibility_problems_of(w);
    w.update();
    std::vector<toolkit::Element*> all;
    own_reporters(w.root(), all);
    check_reporters("main window", all, MAIN_WINDOW_REPORTERS, out);
    std::vector<toolkit::Element*> page;
    own_reporters(get("settings"), page);
    check_reporters("settings page", page, SETTINGS_PAGE_REPORTERS, out);
    if (window().settings_open() && get("settings").visible_in_window()) {
        for (const toolkit::Element* e : page)
            if (!e->visible_in_window())
                out.push_back("settings page: " + (e->test_name.empty() ? std::string("(unnamed)") : e->test_name) +
                              " reports but is hidden on the open page");
    }
    return out;
}

}  // namespace harness
