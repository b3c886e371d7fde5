#pragma once
// The core stand-in: creates the main window, writes a plausible state in the
// core's order, records every callback and answers the close request, and gives
// tests the helpers they drive the window with. It holds no logic of its own;
// the core's issues replace its pieces.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "color/color.hpp"
#include "toolkit/core/clock.hpp"
#include "toolkit/core/timer.hpp"
#include "toolkit/input/events.hpp"
#include "toolkit/render/geometry.hpp"
#include "toolkit/render/pixel_buffer.hpp"
#include "ui/main_window.hpp"

namespace shadeloom {
struct LanguageSet;
struct Settings;
}

namespace toolkit {
class Element;
class FontSource;
class HeadlessPlatform;
class HeadlessWindowBackend;
class Platform;
}  // namespace toolkit

namespace harness {

// One recorded callback (or "close-requested").
struct LogEntry {
    std::string name;               // the callback's name as the UI calls it: "settings-changed"
    std::vector<std::string> args;  // its arguments as text
    toolkit::TimePoint time{0};     // the loop's clock when it ran
    // What matters for it, read while it runs: the whole settings mirror for
    // "settings-changed", "current-tab" and "hex-editing" for "tab-changed".
    std::map<std::string, std::string> snapshot;
};

// Every named element's window rectangle (logical px) at the current size.
struct LayoutDump {
    float scale = 1;
    std::map<std::string, toolkit::Rect> rects;
    // One line per element: "name x y width height", sorted by name, after "scale s".
    std::string text() const;
};

struct Options {
    // Headless: measure and draw with the test fonts; the scale factor at creation.
    bool fonts = false;
    float scale = 1;
    // Page factories (empty entries: the standard pages).
    ui::PageFactories pages{};
    // Write the plausible state (else the window keeps its declared initial values).
    bool state = true;
    // The logical size set before the show, as the core's placement does.
    toolkit::Size size{400, 720};
    // Show the window and advance one frame at the end of start-up.
    bool show = true;
    // For a native platform: runs the loop until posted tasks are done (headless needs none).
    std::function<void()> pump{};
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
    // Headless only.
    toolkit::HeadlessPlatform& headless();
    toolkit::HeadlessWindowBackend& backend();

    // --- State ---
    // The plausible start-up state, in the core's order (start-up calls it).
    void write_state();
    // Switches the language ("en", "ko", "ja", "zh-CN") as the core does after a change.
    void set_language(std::string_view code);
    void set_dark(bool dark);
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

    // --- Reactions (opt-in) ---
    // "copy-format" (toast and copied mark with their 1.7 s and 1.3 s timers),
    // "minimize-window" (minimises), "close-window" (hides), "close-requested"
    // ("hide", the default, or "keep").
    void react(std::string_view callback, std::string_view how = {});
    // "settings-changed": the core's reading back for the General, Picker and
    // Formats cards (language, hotkey with its error and toast, the format
    // settings, the refreshes); "toggle-format" (a new format list, never
    // hiding the last visible format, then the Values refresh); "reset-settings"
    // (the defaults written into the mirror, new lists, the toast).
    // Parts 2 to 4 add theirs here: run after the log entry, inside the handler.
    std::map<std::string, std::function<void(const LogEntry&)>, std::less<>> reactions;

    // Key texts ("F12") another program holds: registering them fails.
    std::set<std::string> taken_keys;

    // --- Finding and layout ---
    toolkit::Element* find(std::string_view test_name);
    // Like find, but fails the test when missing.
    toolkit::Element& get(std::string_view test_name);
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
    // Every text's label equals its shown text, and only texts, images, text inputs
    // and combo boxes report a role; one line per fault, empty when sound.
    std::vector<std::string> accessibility_problems();

    // The settings mirror as text, as "settings-changed" snapshots it.
    std::map<std::string, std::string> settings_mirror();

private:
    void start(toolkit::Platform& platform, Options options);
    void install_handlers();
    void record(std::string name, std::vector<std::string> args);
    void run_loop();
    void apply_language();
    void refresh_format_list();
    void apply_settings_page();
    void push_settings(const shadeloom::Settings& s);
    void refresh_format_rows();
    void show_toast(std::string text);
    std::optional<std::string> register_hotkey(const std::string& mods, const std::string& key);

    std::unique_ptr<toolkit::HeadlessPlatform> headless_;
    toolkit::Platform* platform_ = nullptr;
    Options options_;
    std::shared_ptr<shadeloom::LanguageSet> languages_;
    std::vector<LogEntry> log_;
    bool keep_on_close_ = false;
    std::string applied_mods_, applied_key_;  // the hotkey last registered
    shadeloom::FormatSettings format_;         // the stand-in's stored format settings
    toolkit::Timer toast_timer_, copied_timer_;
    std::shared_ptr<ui::MainWindow> window_;
};

// The core's 49 key choices as stored: "", "A" to "Z", "0" to "9", "F1" to "F12".
extern const std::vector<std::string> HOTKEY_KEYS;

// The test fonts, with "Consolas" measured as the monospace face.
std::shared_ptr<toolkit::FontSource> fonts();

}  // namespace harness
