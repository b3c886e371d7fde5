#pragma once
// MainWindow: the program's one ordinary window and the whole interface between
// the user interface and the rest of the program. The core writes the state to
// show into the properties, reads the settings mirror back and installs one
// handler per callback; the desktop side writes the hotkey texts and the icons.
//
// Directions: "in" is written only from outside, "in-out" also by a control the
// user operates, "out" only by the UI. Everything runs on the UI thread.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/callback.hpp"
#include "toolkit/core/list_model.hpp"
#include "toolkit/core/property.hpp"
#include "toolkit/core/watch.hpp"
#include "toolkit/render/color.hpp"
#include "toolkit/render/image.hpp"
#include "ui/rows.hpp"

namespace toolkit {
class Element;
class Platform;
class Window;
namespace widgets {
class ScrollView;
}
}  // namespace toolkit

namespace ui {

class Globals;
class Tr;
class MainWindow;
class PageArea;
class SettingsPage;
class TitleBar;

// Builds one tab's page into `place` (the page cell) from the window and returns
// the page's scroll view, whose limits and content height the page cell takes.
using PageFactory = std::function<toolkit::widgets::ScrollView&(toolkit::Element& place, MainWindow& window)>;
// One factory per tab (Values, Harmony, Library); an empty one shows an empty page.
using PageFactories = std::array<PageFactory, 3>;

// The factories of the program's own pages.
PageFactories standard_pages();

// The window's size limits and its width at start in logical px, whatever the content asks;
// the start-up placement reads them here, the height fit from the toolkit window.
inline constexpr float MIN_WINDOW_WIDTH = 380;
inline constexpr float MAX_WINDOW_WIDTH = 560;
inline constexpr float DEFAULT_WINDOW_WIDTH = 400;
inline constexpr float MIN_WINDOW_HEIGHT = 360;

class MainWindow : public std::enable_shared_from_this<MainWindow> {
    struct Key {};

public:
    // The window, or why it could not be made (`window` null).
    struct Created {
        std::shared_ptr<MainWindow> window;
        std::string error;
    };
    // Builds the window on `platform` with its own globals; one MainWindow per
    // thread at a time. Empty entries of `pages` take the standard pages.
    static Created create(toolkit::Platform* platform, PageFactories pages = {});

    MainWindow(Key, toolkit::Platform& platform, PageFactories pages);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The globals of this window; built before any component.
    const std::unique_ptr<Globals> globals;

    // --- Written by the application core (in unless marked in-out) ---
    toolkit::Property<toolkit::Color> current_color{toolkit::Color::from_rgb(0xFF6B35)};
    toolkit::Property<toolkit::Color> on_color{toolkit::Color::white()};
    toolkit::Property<std::string> hex_text{std::string("#FF6B35")};
    toolkit::Property<std::string> rgb_text{std::string("rgb(255, 107, 53)")};
    toolkit::Property<std::string> color_name;
    toolkit::Property<toolkit::ModelPtr<FormatRow>> format_rows{toolkit::make_model<FormatRow>()};
    toolkit::Property<toolkit::ModelPtr<ColorItem>> shade_items{toolkit::make_model<ColorItem>()};
    toolkit::Property<toolkit::ModelPtr<HarmonyRow>> harmony_rows{toolkit::make_model<HarmonyRow>()};
    toolkit::Property<std::string> contrast_white, contrast_black;
    toolkit::Property<int> contrast_white_level{0}, contrast_black_level{0};
    toolkit::Property<bool> is_favorite{false};
    toolkit::Property<bool> hex_editing{false};  // in-out
    toolkit::Property<std::string> hex_input;    // in-out
    toolkit::Property<toolkit::ModelPtr<ColorItem>> history_items{toolkit::make_model<ColorItem>()};
    toolkit::Property<toolkit::ModelPtr<ColorItem>> favorite_items{toolkit::make_model<ColorItem>()};
    toolkit::Property<toolkit::ModelPtr<std::string>> languages{toolkit::make_model<std::string>()};
    toolkit::Property<int> language_index{0};  // in-out
    toolkit::Property<toolkit::ModelPtr<std::string>> hotkey_presets{toolkit::make_model<std::string>()};
    toolkit::Property<toolkit::ModelPtr<std::string>> hotkey_keys{toolkit::make_model<std::string>()};
    toolkit::Property<toolkit::ModelPtr<std::string>> format_labels{toolkit::make_model<std::string>()};
    // The window's default font family follows it.
    toolkit::Property<std::string> ui_font_family{std::string("Segoe UI")};
    toolkit::Property<toolkit::ModelPtr<FormatOption>> format_options{toolkit::make_model<FormatOption>()};

    // The settings mirror (in-out): choices as indices into their lists.
    toolkit::Property<int> theme_index{0};
    // The window's always-on-top flag follows it.
    toolkit::Property<bool> always_on_top{false};
    toolkit::Property<bool> close_to_tray{false};
    toolkit::Property<bool> start_with_windows{false};
    toolkit::Property<int> hotkey_preset_index{0};
    toolkit::Property<int> hotkey_key_index{0};
    toolkit::Property<int> spot_index{0};
    toolkit::Property<int> zoom_index{0};
    toolkit::Property<bool> hide_window{false};
    toolkit::Property<bool> auto_copy{false};
    toolkit::Property<int> copy_format_index{0};
    toolkit::Property<bool> hex_upper{false};
    toolkit::Property<bool> hex_hash{false};
    toolkit::Property<std::string> custom_template;
    toolkit::Property<int> history_size_index{0};

    toolkit::Property<int> current_tab{0};  // in-out: 0 Values, 1 Harmony, 2 Library
    toolkit::Property<std::string> toast_text;
    toolkit::Property<bool> toast_visible{false};
    toolkit::Property<std::string> copied_format;
    toolkit::Property<std::string> version{std::string("1.0.0")};
    // Draws the 1 px window outline, which the system draws itself from Windows 11 on.
    toolkit::Property<bool> before_windows_11{false};

    // --- Written by the desktop side (in) ---
    toolkit::Property<std::string> hotkey_text;
    toolkit::Property<std::string> hotkey_error;
    toolkit::Property<toolkit::Image> icon_small;  // round(18 x scale) px
    toolkit::Property<toolkit::Image> icon_large;  // round(40 x scale) px

    // --- The UI's own ---
    // out: the content layout's preferred height in logical px, at least 720 while
    // the settings page is open; every change invokes `fit_height`.
    toolkit::Property<float> preferred_height;
    // internal: the settings page covers the window.
    toolkit::Property<bool> settings_open{false};
    // internal: label of the hovered history / favourites cell; outlives the page.
    toolkit::Property<std::string> history_hovered;
    toolkit::Property<std::string> favorite_hovered;

    // --- Callbacks: one handler each, a new one replaces the old ---
    toolkit::Callback<void()> pick;
    toolkit::Callback<void(std::string format_id)> copy_format;
    toolkit::Callback<void(std::string color_text)> set_color;
    toolkit::Callback<void()> toggle_favorite;
    toolkit::Callback<void(float hue, float saturation, float lightness)> set_hsl;
    toolkit::Callback<void(std::string text)> color_entered;
    toolkit::Callback<void()> clear_history;
    toolkit::Callback<void(std::string color_text)> remove_history;
    toolkit::Callback<void(std::string color_text)> remove_favorite;
    toolkit::Callback<void(std::string export_id)> export_palette;
    toolkit::Callback<void()> settings_changed;
    toolkit::Callback<void(std::string format_id)> toggle_format;
    toolkit::Callback<void(std::string which)> open_folder;  // "data" or "languages"
    toolkit::Callback<void(std::string url)> open_link;
    toolkit::Callback<void()> reset_settings;
    toolkit::Callback<void(int tab)> tab_changed;
    toolkit::Callback<void()> close_window;
    toolkit::Callback<void()> fit_height;
    toolkit::Callback<void()> minimize_window;

    // --- For the window's own components, which fill these cells ---
    toolkit::Window& window() { return *window_; }
    // The empty boxes of the content column: header 216, pick button 44, tab bar 34.
    toolkit::Element& header_cell() { return *header_cell_; }
    toolkit::Element& pick_cell() { return *pick_cell_; }
    toolkit::Element& tab_bar_cell() { return *tab_bar_cell_; }
    // The place of the toast, between the settings page and the outline.
    toolkit::Element& toast_layer() { return *toast_layer_; }
    SettingsPage& settings_page() { return *settings_page_; }

private:
    // Declared after every property: the tree links and reads them, so it goes first.
    std::unique_ptr<toolkit::Window> window_;
    toolkit::Element* header_cell_ = nullptr;
    toolkit::Element* pick_cell_ = nullptr;
    toolkit::Element* tab_bar_cell_ = nullptr;
    toolkit::Element* toast_layer_ = nullptr;
    TitleBar* title_bar_ = nullptr;
    PageArea* page_area_ = nullptr;
    SettingsPage* settings_page_ = nullptr;
    std::vector<toolkit::Watch> watches_;
};

// Shows the window; an error text when the windowing system refuses (callers drop it).
std::optional<std::string> main_window_show(MainWindow& w);
// Hides the window; an error text on failure (callers drop it).
std::optional<std::string> main_window_hide(MainWindow& w);
// The toolkit window: scale factor, sizes, position, native handle, close request.
toolkit::Window& toolkit_window(MainWindow& w);
// A weak handle of the window (upgrade before each use).
std::weak_ptr<MainWindow> main_window_weak(MainWindow& w);
// The window's Tr global as a strong handle (sharing the window's lifetime).
std::shared_ptr<Tr> tr_global(MainWindow& w);
// Sets the theme's `dark` and the standard widgets' colour scheme together.
void set_dark(MainWindow& w, bool dark);

}  // namespace ui
