#pragma once
// The main window on the real application core for tests: the core's state, start-up pushes and
// handlers, with recording system services (clipboard, saves, shell, tray, hotkey). Every
// callback is logged with its arguments, the time and a snapshot before the core handles it;
// tests drive the window with the helpers here.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/clock.hpp"
#include "toolkit/elements/element.hpp"
#include "toolkit/input/events.hpp"
#include "toolkit/render/geometry.hpp"
#include "toolkit/render/pixel_buffer.hpp"
#include "toolkit/text/text_layout.hpp"
#include "toolkit/window/backend.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"

namespace shadeloom {
struct AppState;
}

namespace toolkit {
class FontSource;
class HeadlessPlatform;
class HeadlessWindowBackend;
class Platform;
class Text;
}  // namespace toolkit

namespace harness {

// One recorded callback (or "close-requested").
struct LogEntry {
    std::string name;               // the callback's name as the UI calls it: "settings-changed"
    std::vector<std::string> args;  // its arguments as text
    toolkit::TimePoint time{0};     // the loop's clock when it ran
    // Read as it arrives, before the core handles it: "current-tab" and "hex-editing" always,
    // and the whole settings mirror for "settings-changed".
    std::map<std::string, std::string> snapshot;
};

// Every named element's window rectangle (logical px) at the current size.
struct LayoutDump {
    float scale = 1;
    std::map<std::string, toolkit::Rect> rects;
    // One line per element: "name x y width height", sorted by name, after "scale s".
    std::string text() const;
};

// The layout dump and the accessibility check of any window (the main window's, a page's).
LayoutDump layout_of(toolkit::Window& window);
std::vector<std::string> accessibility_problems_of(toolkit::Window& window);

// What the core asked of the system.
struct SystemLog {
    bool clipboard_works = true;       // false: every clipboard write fails
    std::vector<std::string> clipboard;  // the texts written, in order
    int saves = 0;
    std::vector<std::filesystem::path> opened_paths;
    std::vector<std::string> opened_links;
    // "tray 0|1", "tray texts <tip>|<a>|<b>|<c>", "autostart <enable><tray>", "autostart command <tray>",
    // "start_pick"
    std::vector<std::string> calls;
};

struct Options {
    // Headless: measure and draw with the test fonts; the scale factor at creation.
    bool fonts = false;
    float scale = 1;
    // Page factories (empty entries: the standard pages).
    ui::PageFactories pages{};
    // The logical size set before the show.
    toolkit::Size size{400, 720};
    // The window's place on the screen, set before the show (physical px).
    std::optional<toolkit::PhysicalPoint> position{};
    // Show the window and advance one frame at the end of start-up.
    bool show = true;
    // For a native platform: runs the loop until posted tasks are done (headless needs none).
    std::function<void()> pump{};
    // The stored state of this data folder, read as start-up reads it (user languages from its
    // Languages folder); without one, the defaults with a short history and two favourites.
    std::optional<std::filesystem::path> data_dir{};
    // What start-up reads from the system: the user locale and whether the Run value exists.
    std::optional<std::string> locale = std::string("en-US");
    bool run_value = false;
    // On, "fit-height" reaches the core, which fits the window's height to the content as in
    // the program; off (tests that lay out at the size they set), it is only logged.
    bool fit_height = false;
    // With `fonts`: measure and draw with this source instead of the test fonts.
    std::shared_ptr<toolkit::FontSource> font_source{};
};

class Harness {
public:
    // On a HeadlessPlatform owned by the harness.
    explicit Harness(Options options = {});
    // On a platform the test owns (Win32Platform); `options.pump` runs its loop.
    Harness(toolkit::Platform& platform, Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    ui::MainWindow& window() { return *window_; }
    toolkit::Window& toolkit_window();
    std::shared_ptr<ui::MainWindow> shared() { return window_; }
    shadeloom::AppState& state() { return *state_; }
    // Headless only.
    toolkit::HeadlessPlatform& headless();
    toolkit::HeadlessWindowBackend& backend();

    // --- State ---
    // The core's pushes of the whole state again (language, mirror, colour view, lists).
    void write_state();
    // A language ("en", "ko", "ja", "zh-CN", or a user language's code) or a theme chosen as on
    // the settings page, through the core; unknown codes fail the test.
    void set_language(std::string_view code);
    void set_dark(bool dark);
    // The same at once, for a caller already running in a dispatch of its own.
    void set_language_now(std::string_view code);
    void set_dark_now(bool dark);
    // Core-style write: posted to the loop and run as a dispatch of its own, so
    // watchers, places and damage run after it as after the core's writes.
    void write(std::function<void()> change);
    // Moves virtual time on (headless) or pumps the loop for `d` (native).
    void advance(toolkit::Duration d);

    // --- The log ---
    const std::vector<LogEntry>& log() const { return log_; }
    // Names only, in order.
    std::vector<std::string> names() const;
    int count(std::string_view name) const;
    // The last entry of `name`, or null.
    const LogEntry* last(std::string_view name) const;
    void clear_log() { log_.clear(); }

    // The core handles every callback. Kept for older tests and scripts: accepts the names
    // that once needed opting in and does nothing.
    void react(std::string_view callback, std::string_view how = {});
    // A test's own reaction, run after the core's handler.
    std::map<std::string, std::function<void(const LogEntry&)>, std::less<>> reactions;

    // Key texts ("F12") another program holds: registering them fails.
    std::set<std::string> taken_keys;
    SystemLog system;

    // --- Finding and layout ---
    toolkit::Element* find(std::string_view test_name);
    // Like find, but fails the test when missing.
    toolkit::Element& get(std::string_view test_name);
    // The first element of type T in the window (dynamic places included); fails when missing.
    template <class T>
    T& get();
    toolkit::Rect rect(std::string_view test_name);
    toolkit::Point centre(std::string_view test_name);
    LayoutDump layout();

    // --- Headless input at an element's centre (each one a dispatch) ---
    void move_to(std::string_view test_name);
    void move_to(toolkit::Point p);
    void press(std::string_view test_name, toolkit::PointerButton b = toolkit::PointerButton::left);
    void release(std::string_view test_name, toolkit::PointerButton b = toolkit::PointerButton::left);
    void click(std::string_view test_name, toolkit::PointerButton b = toolkit::PointerButton::left);
    void click(toolkit::Point p, toolkit::PointerButton b = toolkit::PointerButton::left);
    void wheel(std::string_view test_name, float dy);
    void leave();
    void key(toolkit::Key k, toolkit::Modifiers m = {});
    void type(std::string_view utf8);

    // --- Pixels and accessibility ---
    // A full frame at the window's current scale (headless).
    toolkit::PixelBuffer render();
    // The frame written to `path` as PNG.
    bool render_png(const std::string& path);
    // The check of accessibility_problems_of, and the main window's own tree (run-time
    // places left out) reports 39 texts, 2 images, 2 text inputs and 4 combo boxes, of
    // which the settings page holds 33, 1, 1 and 4, all shown while it is open; one line
    // per fault, empty when sound.
    std::vector<std::string> accessibility_problems();

    // The settings mirror as text, as "settings-changed" snapshots it.
    std::map<std::string, std::string> settings_mirror();

private:
    void start(toolkit::Platform& platform, Options options);
    void wrap_handlers();
    void record(std::string name, std::vector<std::string> args);
    void run_loop();
    int language_index(std::string_view code);
    int theme_index(bool dark);

    std::unique_ptr<toolkit::HeadlessPlatform> headless_;
    toolkit::Platform* platform_ = nullptr;
    Options options_;
    std::vector<LogEntry> log_;
    std::shared_ptr<ui::MainWindow> window_;
    std::shared_ptr<shadeloom::AppState> state_;
};

// The first element of type T at or below `root`, with the instances of dynamic places.
template <class T>
T* first(toolkit::Element& root) {
    std::vector<toolkit::Element*> todo{&root};
    while (!todo.empty()) {
        toolkit::Element* e = todo.back();
        todo.pop_back();
        if (auto* found = dynamic_cast<T*>(e)) return found;
        for (toolkit::Element* c : e->expanded_children()) todo.push_back(c);
    }
    return nullptr;
}

template <class T>
T& Harness::get() {
    T* found = first<T>(toolkit_window().root());
    if (!found) throw std::runtime_error("no element of the asked type");
    return *found;
}

// "name arg1 arg2": an entry as the harness program's log prints it.
std::string line_of(const LogEntry& e);
// The entries as "name args [editing] tab=N" (" [editing]" while the hex field was open), the
// height fits left out: what the header and tab tests compare.
std::vector<std::string> lines_with_state(const std::vector<LogEntry>& log);

// The test fonts, with "Consolas" measured as the monospace face.
std::shared_ptr<toolkit::FontSource> fonts();

// What `t` draws in its box: the engine's layout of its text with its font and options
// (glyph positions relative to the element; headless with fonts).
toolkit::TextLayout drawn(toolkit::HeadlessPlatform& platform, const toolkit::Text& t);

}  // namespace harness
