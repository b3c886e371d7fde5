#include "ui/main_window_content.hpp"

#include <string>

#include "toolkit/layout/box_layout.hpp"
#include "ui/header/color_card.hpp"
#include "ui/header/shade_strip.hpp"
#include "ui/main_window.hpp"
#include "ui/pick_button.hpp"
#include "ui/tab_bar.hpp"
#include "ui/toast.hpp"

namespace ui {

namespace {

ColorCard& build_card(toolkit::Element& at, MainWindow& w) {
    auto& card = at.add<ColorCard>();
    card.fixed_height(184);
    card.current_color = [&w] { return w.current_color(); };
    card.on_color = [&w] { return w.on_color(); };
    card.color_name = [&w] { return w.color_name(); };
    card.hex_text = [&w] { return w.hex_text(); };
    card.rgb_text = [&w] { return w.rgb_text(); };
    card.is_favorite = [&w] { return w.is_favorite(); };
    card.copied_format = [&w] { return w.copied_format(); };
    card.hex_editing.link(w.hex_editing);
    card.hex_input.link(w.hex_input);
    card.copy_format = [&w](std::string id) { w.copy_format(std::move(id)); };
    card.toggle_favorite = [&w] { w.toggle_favorite(); };
    card.color_entered = [&w](std::string text) { w.color_entered(std::move(text)); };
    return card;
}

}  // namespace

void build_main_content(MainWindow& w) {
    auto& header = w.header_cell().add<toolkit::Column>();
    header.spacing = 8;
    build_card(header, w);
    auto& strip = header.add<ShadeStrip>();
    strip.fixed_height(24);
    strip.shade_items = [&w] { return w.shade_items(); };
    strip.set_color = [&w](std::string label) { w.set_color(std::move(label)); };

    auto& pick = w.pick_cell().add<PickButton>();
    pick.hotkey_text = [&w] { return w.hotkey_text(); };
    pick.pick = [&w] { w.pick(); };

    auto& tabs = w.tab_bar_cell().add<TabBar>();
    tabs.current_tab.link(w.current_tab);
    tabs.hex_editing.link(w.hex_editing);
    tabs.tab_changed = [&w](int i) { w.tab_changed(i); };

    auto& toast = w.toast_layer().add<Toast>();
    toast.toast_text = [&w] { return w.toast_text(); };
    toast.toast_visible = [&w] { return w.toast_visible(); };
    toast.current_color = [&w] { return w.current_color(); };
}

}  // namespace ui
