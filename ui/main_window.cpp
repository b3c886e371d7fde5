#include "ui/main_window.hpp"

#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"

namespace ui {

MainWindow::Created MainWindow::create(toolkit::Platform* platform, PageFactories pages) {
    if (!platform) return {nullptr, "no platform for the window"};
    auto w = std::make_shared<MainWindow>(Key{}, *platform, std::move(pages));
    return {std::move(w), {}};
}

MainWindow::MainWindow(Key, toolkit::Platform& platform, PageFactories /*pages*/)
    : globals(std::make_unique<Globals>()) {
    window_ = std::make_unique<toolkit::Window>(&platform);
    toolkit::Window& win = *window_;
    win.title = std::string("Shadeloom");
    win.background = [this] { return globals->theme.background(); };
    win.always_on_top = [this] { return always_on_top(); };
    win.default_font_family = [this] { return ui_font_family(); };
    win.default_font_size = 13.0f;
    win.default_font_weight = 400;

    auto& root = win.add<toolkit::Column>();
    auto& title = root.add<toolkit::Element>();
    title.fixed_height(44);
    auto& content = root.add<toolkit::Column>();
    content.padding_left = 16;
    content.padding_right = 16;
    content.padding_bottom = 16;
    content.spacing = 12;
    header_cell_ = &content.add<toolkit::Element>();
    header_cell_->fixed_height(216);
    pick_cell_ = &content.add<toolkit::Element>();
    pick_cell_->fixed_height(44);
    tab_bar_cell_ = &content.add<toolkit::Element>();
    tab_bar_cell_->fixed_height(34);
    auto& page = content.add<toolkit::Element>();
    page.min_width = 50;
    page.min_height = 60;
    toast_layer_ = &win.add<toolkit::Element>();
    preferred_height = [&root] { return root.layout_info(toolkit::Orientation::vertical).preferred; };
}

MainWindow::~MainWindow() = default;

PageFactories standard_pages() { return {}; }

std::optional<std::string> main_window_show(MainWindow& w) {
    w.window().show();
    return std::nullopt;
}

std::optional<std::string> main_window_hide(MainWindow& w) {
    w.window().hide();
    return std::nullopt;
}

toolkit::Window& toolkit_window(MainWindow& w) { return w.window(); }

std::weak_ptr<MainWindow> main_window_weak(MainWindow& w) { return w.weak_from_this(); }

std::shared_ptr<Tr> tr_global(MainWindow& w) {
    return std::shared_ptr<Tr>(w.shared_from_this(), &w.globals->tr);
}

void set_dark(MainWindow& w, bool dark) { set_dark(*w.globals, dark); }

}  // namespace ui
