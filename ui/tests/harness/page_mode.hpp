#pragma once
// Page mode of the harness: one tab page alone in a window of the page area's
// size plus the content column's 16 px margins, on the theme's background. The
// page is built by its factory from a MainWindow that is never shown: tests
// write the window's properties, the page's callbacks reach the window's and are
// logged with virtual time. State and reactions are the application core's own
// functions on the harness's AppState.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "color/color.hpp"
#include "toolkit/core/clock.hpp"
#include "toolkit/input/events.hpp"
#include "toolkit/render/geometry.hpp"
#include "toolkit/render/pixel_buffer.hpp"
#include "toolkit/backends/headless/headless.hpp"
#include "toolkit/window/window.hpp"
#include "ui/globals.hpp"
#include "ui/main_window.hpp"
#include "ui/tests/harness/harness.hpp"

namespace shadeloom {
struct AppState;
}

namespace toolkit {
class Element;
class FontSource;
class HeadlessPlatform;
class HeadlessWindowBackend;
class Platform;
class Window;
namespace widgets {
class ScrollView;
}
}  // namespace toolkit

namespace harness {

// The tabs' pages; `no_page` leaves the page cell empty for a component of a page.
enum class Page { values = 0, harmony = 1, library = 2, no_page = 3 };

struct PageOptions {
    Page page = Page::values;
    // A named scenario written before the first frame (empty: the window's declared
    // initial values). Values: "default", "all", "empty"; Harmony: "default", "grey",
    // "empty"; Library: "full", "long", "empty", "history-only".
    std::string scenario{};
    bool dark = false;
    // The page area's size; the window adds 16 px on every side.
    toolkit::Size size{368, 500};
    // Headless: the scale factor at creation and the fonts (null: harness::fonts()).
    float scale = 1;
    std::shared_ptr<toolkit::FontSource> fonts{};
    // Install the core's translate handler (else every translated text is empty).
    bool translate = true;
    // Builds the page instead of the tab's standard factory.
    ui::PageFactory factory{};
    // Show the window and paint one frame at the end of start-up.
    bool show = true;
    // For a native platform: runs the loop until posted tasks are done.
    std::function<void()> pump{};
};

class PageMode {
public:
    explicit PageMode(PageOptions options = {});
    PageMode(toolkit::Platform& platform, PageOptions options);
    ~PageMode();
    PageMode(const PageMode&) = delete;
    PageMode& operator=(const PageMode&) = delete;

    // The unshown main window whose properties and callbacks the page is bound to.
    ui::MainWindow& window() { return *window_; }
    // The window the page is shown in.
    toolkit::Window& page_window() { return *page_window_; }
    // The page cell (at 16, 16; the page area's size; minimum 50 x 60).
    toolkit::Element& cell() { return *cell_; }
    // The hosted page (fails without one).
    toolkit::widgets::ScrollView& page();
    template <class P>
    P& page_as() {
        return dynamic_cast<P&>(page());
    }
    shadeloom::AppState& state() { return *state_; }
    toolkit::HeadlessPlatform& headless();
    toolkit::HeadlessWindowBackend& backend();

    // Destroys the page, and builds it again from the factory.
    void destroy_page();
    void rebuild_page();
    // Sets the page area's size (the window follows); height 0: the page's preferred height.
    void resize(toolkit::Size page_area);

    // --- State builders: the core's refreshes on the harness's state ---
    // The current colour and what follows it: format rows, contrast, harmony rows.
    void set_color(shadeloom::Rgb c);
    // The format settings (visible formats, hex spelling, custom template), then a refresh.
    void set_formats(const shadeloom::FormatSettings& formats);
    // The two library lists (colour texts, newest first).
    void set_lists(std::vector<std::string> history, std::vector<std::string> favorites);
    void scenario(std::string_view name);
    // The Library scenarios' lists: n deterministic colours, white, black and a mid grey first.
    static std::vector<std::string> generated(int n, unsigned seed = 7);

    // Shows the window and runs one frame (again: a pass of the pipeline).
    void show();
    // The core's translate handler, when the options left it out.
    void install_translate();

    // Core-style write, posted and run as a dispatch of its own.
    void write(std::function<void()> change);
    void advance(toolkit::Duration d);
    void set_dark(bool dark);
    // Switches the language ("en", "ko", "ja", "zh-CN") as the core does.
    void set_language(std::string_view code);
    // The text of `key` in the current language.
    std::string text(std::string_view key) const;

    // --- The log: the page's callbacks as the window's ---
    const std::vector<LogEntry>& log() const { return log_; }
    std::vector<std::string> names() const;
    // "name(arg, ...)" per entry, in order.
    std::vector<std::string> calls() const;
    int count(std::string_view name) const;
    const LogEntry* last(std::string_view name) const;
    void clear_log() { log_.clear(); }
    // Logs a callback of a component hosted without a page (and runs its reaction).
    void record(std::string name, std::vector<std::string> args = {});
    // The core's reaction after the log entry: "copy-format" (toast and the copied
    // mark for 1.3 s), "set-color" (a colour refresh), "remove-history",
    // "remove-favorite" (with its toast), "clear-history" (with its toast);
    // "export-palette" is only logged.
    void react(std::string_view callback);
    void react_all();

    // --- Finding and layout (window coordinates) ---
    toolkit::Element* find(std::string_view test_name);
    toolkit::Element& get(std::string_view test_name);
    toolkit::Rect rect(std::string_view test_name);
    toolkit::Point centre(std::string_view test_name);
    static toolkit::Point centre(const toolkit::Element& e);
    LayoutDump layout();

    // --- Headless input (each one a dispatch) ---
    void move_to(std::string_view test_name);
    void move_to(const toolkit::Element& e);
    void move_to(toolkit::Point p);
    void click(std::string_view test_name, toolkit::PointerButton b = toolkit::PointerButton::left);
    void click(const toolkit::Element& e, toolkit::PointerButton b = toolkit::PointerButton::left);
    void click(toolkit::Point p, toolkit::PointerButton b = toolkit::PointerButton::left);
    void press(const toolkit::Element& e, toolkit::PointerButton b = toolkit::PointerButton::left);
    void release(const toolkit::Element& e, toolkit::PointerButton b = toolkit::PointerButton::left);
    void wheel(const toolkit::Element& e, float dy);
    void leave();

    // --- Pixels and accessibility ---
    // The presented pixel at a logical window point (headless).
    toolkit::Color pixel(float x, float y);
    toolkit::PixelBuffer render();
    bool render_png(const std::string& path);
    std::vector<std::string> accessibility_problems();

private:
    void start(toolkit::Platform& platform, PageOptions options);
    void install_handlers();
    void build_page();
    void run_loop();

    std::unique_ptr<toolkit::HeadlessPlatform> headless_;
    toolkit::Platform* platform_ = nullptr;
    PageOptions options_;
    std::shared_ptr<shadeloom::AppState> state_;
    std::shared_ptr<ui::MainWindow> window_;
    std::unique_ptr<toolkit::Window> page_window_;
    toolkit::Element* cell_ = nullptr;
    toolkit::widgets::ScrollView* page_ = nullptr;
    std::vector<LogEntry> log_;
    std::map<std::string, std::function<void(const LogEntry&)>, std::less<>> reactions_;
};

}  // namespace harness
