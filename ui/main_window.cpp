#include "ui/main_window.hpp"

#include <algorithm>
#include <utility>

#include "toolkit/elements/dynamic.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/popup.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"
#include "ui/main_window_content.hpp"
#include "ui/page_area.hpp"
#include "ui/settings/settings_page.hpp"
#include "ui/title_bar.hpp"

namespace ui {

namespace {
using toolkit::Color;

bool inside(const toolkit::Element* e, const toolkit::Element& ancestor) {
    for (; e; e = e->parent())
        if (e == &ancestor) return true;
    return false;
}
}  // namespace

MainWindow::Created MainWindow::create(toolkit::Platform* platform, PageFactories pages) {
    if (!platform) return {nullptr, "no platform for the window"};
    auto w = std::make_shared<MainWindow>(Key{}, *platform, std::move(pages));
    if (auto error = w->window().creation_error()) return {nullptr, *error};
    return {std::move(w), {}};
}

MainWindow::MainWindow(Key, toolkit::Platform& platform, PageFactories pages)
    : globals(std::make_unique<Globals>()) {
    Theme& theme = globals->theme;
    window_ = std::make_unique<toolkit::Window>(&platform);
    toolkit::Window& win = *window_;
    if (win.creation_error()) return;
    win.title = std::string("Shadeloom");
    win.background = [&theme] { return theme.background(); };
    win.always_on_top = [this] { return always_on_top(); };
    win.default_font_family = [this] { return ui_font_family(); };
    win.default_font_size = 13.0f;
    win.default_font_weight = 400;
    win.min_width = MIN_WINDOW_WIDTH;
    win.max_width = MAX_WINDOW_WIDTH;
    win.min_height = MIN_WINDOW_HEIGHT;
    win.width = DEFAULT_WINDOW_WIDTH;  // the preferred width, whatever the content asks

    auto& root = win.add<toolkit::Column>();
    root.test_name = "root";
    title_bar_ = &root.add<TitleBar>(*this);
    title_bar_->test_name = "title";
    auto& content = root.add<toolkit::Column>();
    content.test_name = "content";
    content.padding_left = 16;
    content.padding_right = 16;
    content.padding_bottom = 16;
    content.spacing = 12;
    header_cell_ = &content.add<toolkit::Element>();
    header_cell_->test_name = "header";
    header_cell_->fixed_height(216);
    pick_cell_ = &content.add<toolkit::Element>();
    pick_cell_->test_name = "pick";
    pick_cell_->fixed_height(44);
    tab_bar_cell_ = &content.add<toolkit::Element>();
    tab_bar_cell_->test_name = "tabs";
    tab_bar_cell_->fixed_height(34);
    page_area_ = &content.add<PageArea>(*this, std::move(pages));

    settings_page_ = &win.add<SettingsPage>(*this);
    toast_layer_ = &win.add<toolkit::Element>();
    toast_layer_->test_name = "toast_layer";
    auto& outline = win.add<toolkit::Conditional>([&theme](toolkit::Element& place) {
        auto& r = place.add<toolkit::Rectangle>();
        r.test_name = "outline";
        r.border_width = 1;
        r.border_color = [&theme] { return Color::from_rgba(theme.dark() ? 0xFFFFFF26 : 0x0000002E); };
    });
    outline.condition = [this] { return before_windows_11(); };

    // The page cell is measured at the full content width, so scroll bars (which
    // take no width) and the window height never change the value.
    preferred_height = [this, &root] {
        const float content_height = root.layout_info(toolkit::Orientation::vertical).preferred;
        return settings_open() ? std::max(content_height, 720.0f) : content_height;
    };
    // The start-up placement sizes the window itself: changes count from the value of the
    // first update, the one that builds the page, so creation and placement invoke nothing.
    watches_.push_back(toolkit::on_change(
        [this] { return std::pair(page_area_->page() != nullptr, preferred_height()); },
        [this, started = false, last = 0.0f](const std::pair<bool, float>& now) mutable {
            if (started && now.second != last) fit_height();
            started = started || now.first;
            last = now.second;
        }));

    // Keys must not reach what the user cannot see: focus leaves the content
    // column when the page opens, and the page (popups first) when it closes.
    toolkit::Element& content_column = content;
    watches_.push_back(toolkit::on_change(settings_open, [this, &content_column](bool open) {
        toolkit::Window& tw = *window_;
        if (open) {
            if (inside(tw.focused(), content_column)) tw.clear_focus();
            return;
        }
        toolkit::widgets::PopupLayer::of(*settings_page_).dismiss_all();
        if (inside(tw.focused(), *settings_page_)) tw.clear_focus();
    }));
    build_main_content(*this);
}

MainWindow::~MainWindow() {
    // The tree links window properties: it goes before them.
    watches_.clear();
    window_.reset();
}

std::optional<std::string> main_window_show(MainWindow& w) {
    toolkit::Window& win = w.window();
    if (auto error = win.creation_error()) return error;
    win.show();
    return std::nullopt;
}

std::optional<std::string> main_window_hide(MainWindow& w) {
    toolkit::Window& win = w.window();
    if (auto error = win.creation_error()) return error;
    win.hide();
    return std::nullopt;
}

toolkit::Window& toolkit_window(MainWindow& w) { return w.window(); }

std::weak_ptr<MainWindow> main_window_weak(MainWindow& w) { return w.weak_from_this(); }

std::shared_ptr<Tr> tr_global(MainWindow& w) { return {w.shared_from_this(), &w.globals->tr}; }

void set_dark(MainWindow& w, bool dark) { set_dark(*w.globals, dark); }

}  // namespace ui
