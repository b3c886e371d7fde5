#include "ui/tests/harness/page_mode.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "i18n/i18n.hpp"
#include "main/actions.hpp"
#include "main/app_state.hpp"
#include "main/core.hpp"
#include "main/view.hpp"
#include "settings/settings.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"

namespace harness {

using namespace std::chrono_literals;
using shadeloom::Rgb;

namespace {

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// The unshown main window's own page area shows an empty page: only the hosted page exists.
toolkit::widgets::ScrollView& blank_page(toolkit::Element& place, ui::MainWindow&) {
    return place.add<toolkit::widgets::ScrollView>();
}

std::string joined(const LogEntry& e) {
    std::string out = e.name;
    out += '(';
    for (std::size_t i = 0; i < e.args.size(); ++i) {
        if (i) out += ", ";
        out += e.args[i];
    }
    out += ')';
    return out;
}

}  // namespace

PageMode::PageMode(PageOptions options) : headless_(std::make_unique<toolkit::HeadlessPlatform>()) {
    headless_->initial_scale = options.scale;
    headless_->use_fonts(options.fonts ? options.fonts : fonts());
    start(*headless_, std::move(options));
}

PageMode::PageMode(toolkit::Platform& platform, PageOptions options) { start(platform, std::move(options)); }

PageMode::~PageMode() {
    // The page reads the window's properties: it goes first, then the core's timers.
    page_window_.reset();
    state_.reset();
    window_.reset();
}

void PageMode::start(toolkit::Platform& platform, PageOptions options) {
    platform_ = &platform;
    options_ = std::move(options);
    auto created = ui::MainWindow::create(&platform, {blank_page, blank_page, blank_page});
    if (!created.window) fail("window creation failed: " + created.error);
    window_ = std::move(created.window);

    state_ = std::make_shared<shadeloom::AppState>();
    shadeloom::AppState& s = *state_;
    s.ui = window_;
    s.settings = shadeloom::default_settings();
    s.current_color = *shadeloom::parse_color(s.settings.window.color);
    s.i18n = std::make_shared<shadeloom::LanguageSet>(shadeloom::load_languages("no-user-languages"));
    shadeloom::choose_language(*s.i18n, "en");
    auto services = std::make_shared<shadeloom::CoreServices>();
    services->set_clipboard_text = [](std::optional<shadeloom::NativeHandle>, std::string_view) { return true; };
    s.services = std::move(services);
    if (options_.translate) install_translate();
    install_handlers();
    if (options_.dark) ui::set_dark(*window_, true);
    if (!options_.scenario.empty()) scenario(options_.scenario);

    page_window_ = std::make_unique<toolkit::Window>(&platform);
    if (auto error = page_window_->creation_error()) fail("page window creation failed: " + *error);
    toolkit::Window& win = *page_window_;
    ui::Theme& theme = window_->globals->theme;
    ui::MainWindow& w = *window_;
    win.title = std::string("Shadeloom page");
    win.background = [&theme] { return theme.background(); };
    win.default_font_family = [&w] { return w.ui_font_family(); };
    win.default_font_size = 13.0f;
    win.default_font_weight = 400;
    cell_ = &win.add<toolkit::Element>();
    cell_->x = 16;
    cell_->y = 16;
    cell_->width = [&win] { return win.root().width() - 32; };
    cell_->height = [&win] { return win.root().height() - 32; };
    cell_->min_width = 50;
    cell_->min_height = 60;
    cell_->test_name = "page_area";
    resize(options_.size);
    build_page();
    if (options_.size.height <= 0) resize(options_.size);
    if (options_.show) show();
}

void PageMode::show() {
    page_window_->show();
    advance(16'666'667ns);
}

void PageMode::install_translate() {
    std::shared_ptr<shadeloom::LanguageSet> set = state_->i18n;
    ui::tr_global(*window_)->translate = [set](std::string key, int revision) {
        return shadeloom::tr_handler(set, key, revision);
    };
}

toolkit::widgets::ScrollView& PageMode::page() {
    if (!page_) fail("no page hosted");
    return *page_;
}

toolkit::HeadlessPlatform& PageMode::headless() {
    if (!headless_) fail("not a headless page mode");
    return *headless_;
}

toolkit::HeadlessWindowBackend& PageMode::backend() { return toolkit::HeadlessPlatform::backend_of(*page_window_); }

void PageMode::build_page() {
    if (options_.page == Page::no_page) return;
    ui::PageFactory factory = options_.factory ? options_.factory : ui::standard_pages()[std::size_t(options_.page)];
    page_ = &factory(*cell_, *window_);
    page_->test_name = "page";
}

void PageMode::destroy_page() {
    if (page_) cell_->remove_child(*page_);
    page_ = nullptr;
}

void PageMode::rebuild_page() {
    destroy_page();
    build_page();
}

void PageMode::resize(toolkit::Size size) {
    options_.size = size;
    if (size.height <= 0 && page_) {
        page_window_->update();  // the dynamic places come up first
        size.height = page_->layout_info(toolkit::Orientation::vertical).preferred;
    }
    page_window_->set_size({size.width + 32, std::max(size.height, 60.0f) + 32});
}

// --- State ---

void PageMode::set_color(Rgb c) {
    state_->current_color = c;
    state_->settings.window.color = shadeloom::hex_string(c, true, true);
    shadeloom::refresh_color_view(*state_, *window_, false);
}

void PageMode::set_formats(const shadeloom::FormatSettings& formats) {
    state_->settings.format = formats;
    shadeloom::refresh_color_view(*state_, *window_, false);
    shadeloom::refresh_library_lists(*state_, *window_);
}

void PageMode::set_lists(std::vector<std::string> history, std::vector<std::string> favorites) {
    state_->history = std::move(history);
    state_->favorites = std::move(favorites);
    shadeloom::refresh_library_lists(*state_, *window_);
}

std::vector<std::string> PageMode::generated(int n, unsigned seed) {
    std::vector<std::string> out;
    const char* fixed[] = {"#FFFFFF", "#000000", "#808080"};
    for (int i = 0; i < n; ++i) {
        if (i < 3) {
            out.emplace_back(fixed[i]);
            continue;
        }
        seed = seed * 1103515245u + 12345u;
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%06X", (seed >> 4) & 0xFFFFFFu);
        out.emplace_back(buf);
    }
    return out;
}

void PageMode::scenario(std::string_view name) {
    constexpr Rgb orange{0xFF, 0x6B, 0x35}, grey{0x80, 0x80, 0x80};
    ui::MainWindow& w = *window_;
    if (name == "default") {
        set_formats(shadeloom::default_format_settings());
        set_color(orange);
    } else if (name == "all") {
        shadeloom::FormatSettings f = shadeloom::default_format_settings();
        f.visible.assign(shadeloom::FORMAT_ORDER.begin(), shadeloom::FORMAT_ORDER.end());
        f.custom = "rgba({r}, {g}, {b}, 1.0) /* a custom template that is long enough to be cut */";
        set_formats(f);
        set_color(orange);
    } else if (name == "grey") {
        set_color(grey);
    } else if (name == "empty") {
        set_color(orange);
        set_lists({}, {});
        w.format_rows = toolkit::make_model<ui::FormatRow>();
        w.harmony_rows = toolkit::make_model<ui::HarmonyRow>();
    } else if (name == "full" || name == "history-only") {
        const std::vector<std::string> h = generated(50);
        std::vector<std::string> f;
        if (name == "full") {
            f.assign(h.begin() + 5, h.begin() + 16);
            f.push_back(h[0]);  // the current colour in both lists
        }
        set_lists(h, f);
        set_color(*shadeloom::parse_color(h[0]));
    } else if (name == "long") {
        const std::vector<std::string> h = generated(100);
        set_lists(h, std::vector<std::string>(h.begin() + 20, h.begin() + 60));
        set_color(*shadeloom::parse_color(h[0]));
    } else {
        fail("no scenario " + std::string(name));
    }
}

void PageMode::run_loop() {
    if (headless_)
        headless_->event_loop().run_pending();
    else if (options_.pump)
        options_.pump();
}

void PageMode::write(std::function<void()> change) {
    platform_->event_loop().post(std::move(change));
    run_loop();
}

void PageMode::advance(toolkit::Duration d) {
    if (headless_) {
        headless_->advance(d);
        return;
    }
    const toolkit::TimePoint until = platform_->event_loop().now() + d;
    while (platform_->event_loop().now() < until) run_loop();
}

void PageMode::set_dark(bool dark) {
    write([this, dark] { ui::set_dark(*window_, dark); });
}

void PageMode::set_language(std::string_view code) {
    write([this, code = std::string(code)] {
        shadeloom::choose_language(*state_->i18n, code);
        auto tr = ui::tr_global(*window_);
        tr->revision = tr->revision() + 1;
        window_->ui_font_family = shadeloom::ui_font_family(*state_->i18n);
    });
}

std::string PageMode::text(std::string_view key) const { return shadeloom::lookup_text(*state_->i18n, key); }

// --- The log ---

void PageMode::record(std::string name, std::vector<std::string> args) {
    LogEntry e{std::move(name), std::move(args), platform_->event_loop().now(), {}};
    log_.push_back(e);
    if (auto it = reactions_.find(e.name); it != reactions_.end()) it->second(e);
}

void PageMode::install_handlers() {
    ui::MainWindow& w = *window_;
    auto none = [this](const char* name) { return [this, name] { record(name, {}); }; };
    auto text = [this](const char* name) { return [this, name](std::string s) { record(name, {std::move(s)}); }; };
    w.copy_format = text("copy-format");
    w.set_color = text("set-color");
    w.clear_history = none("clear-history");
    w.remove_history = text("remove-history");
    w.remove_favorite = text("remove-favorite");
    w.export_palette = text("export-palette");
}

void PageMode::react(std::string_view callback) {
    shadeloom::AppState& s = *state_;
    std::function<void(const LogEntry&)> reaction;
    if (callback == "copy-format")
        reaction = [&s](const LogEntry& e) { shadeloom::copy_as_format(s, e.args.at(0)); };
    else if (callback == "set-color")
        reaction = [&s](const LogEntry& e) { shadeloom::set_color_text(s, e.args.at(0)); };
    else if (callback == "remove-history")
        reaction = [&s](const LogEntry& e) { shadeloom::remove_history_entry(s, e.args.at(0)); };
    else if (callback == "remove-favorite")
        reaction = [&s](const LogEntry& e) { shadeloom::remove_favorite(s, e.args.at(0)); };
    else if (callback == "clear-history")
        reaction = [&s](const LogEntry&) { shadeloom::clear_history(s); };
    else if (callback == "export-palette")
        return;
    else
        fail("no reaction for " + std::string(callback));
    reactions_[std::string(callback)] = std::move(reaction);
}

void PageMode::react_all() {
    for (const char* c : {"copy-format", "set-color", "remove-history", "remove-favorite", "clear-history"}) react(c);
}

std::vector<std::string> PageMode::names() const {
    std::vector<std::string> out;
    for (const auto& e : log_) out.push_back(e.name);
    return out;
}

std::vector<std::string> PageMode::calls() const {
    std::vector<std::string> out;
    for (const auto& e : log_) out.push_back(joined(e));
    return out;
}

int PageMode::count(std::string_view name) const {
    return int(std::count_if(log_.begin(), log_.end(), [&](const LogEntry& e) { return e.name == name; }));
}

const LogEntry* PageMode::last(std::string_view name) const {
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// --- Finding and layout ---

toolkit::Element* PageMode::find(std::string_view test_name) { return toolkit::find_by_test_name(*page_window_, test_name); }

toolkit::Element& PageMode::get(std::string_view test_name) {
    toolkit::Element* e = find(test_name);
    if (!e) fail("no element named " + std::string(test_name));
    return *e;
}

toolkit::Rect PageMode::rect(std::string_view test_name) {
    toolkit::Element& e = get(test_name);
    const toolkit::Point p = e.window_position();
    return {p.x, p.y, e.width(), e.height()};
}

toolkit::Point PageMode::centre(std::string_view test_name) { return centre(get(test_name)); }

toolkit::Point PageMode::centre(const toolkit::Element& e) {
    const toolkit::Point p = e.window_position();
    return {p.x + e.width() / 2, p.y + e.height() / 2};
}

LayoutDump PageMode::layout() { return layout_of(*page_window_); }

// --- Input ---

void PageMode::move_to(std::string_view test_name) { move_to(centre(test_name)); }
void PageMode::move_to(const toolkit::Element& e) { move_to(centre(e)); }
void PageMode::move_to(toolkit::Point p) { backend().pointer_move(p.x, p.y); }

void PageMode::click(std::string_view test_name, toolkit::PointerButton b) { click(centre(test_name), b); }
void PageMode::click(const toolkit::Element& e, toolkit::PointerButton b) { click(centre(e), b); }
void PageMode::click(toolkit::Point p, toolkit::PointerButton b) {
    backend().pointer_move(p.x, p.y);
    backend().pointer_press(p.x, p.y, b);
    backend().pointer_release(p.x, p.y, b);
}

void PageMode::press(const toolkit::Element& e, toolkit::PointerButton b) {
    const toolkit::Point p = centre(e);
    backend().pointer_move(p.x, p.y);
    backend().pointer_press(p.x, p.y, b);
}

void PageMode::release(const toolkit::Element& e, toolkit::PointerButton b) {
    const toolkit::Point p = centre(e);
    backend().pointer_release(p.x, p.y, b);
}

void PageMode::wheel(const toolkit::Element& e, float dy) {
    const toolkit::Point p = centre(e);
    backend().pointer_move(p.x, p.y);
    backend().wheel(p.x, p.y, 0, dy);
}

void PageMode::leave() { backend().pointer_leave(); }

// --- Pixels and accessibility ---

toolkit::Color PageMode::pixel(float x, float y) {
    const float s = page_window_->scale_factor();
    return backend().pixels().pixel(int(x * s), int(y * s));
}

toolkit::PixelBuffer PageMode::render() {
    toolkit::PixelBuffer out;
    page_window_->damage_all();
    page_window_->render(out);
    return out;
}

bool PageMode::render_png(const std::string& path) { return render().write_png(path); }

std::vector<std::string> PageMode::accessibility_problems() { return accessibility_problems_of(*page_window_); }

}  // namespace harness
