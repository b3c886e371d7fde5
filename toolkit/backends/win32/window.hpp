#pragma once
// One toolkit window as a native top-level window: frameless client area over the whole window
// rectangle, per-monitor DPI v2, presentation from a DIB section, Windows input translated for
// the toolkit, and UI Automation for what the window answers about its elements.
//
// What the desktop code may rely on: the HWND exists from construction to destruction and never
// changes; the window procedure is never swapped, so a SetWindowSubclass stays in place; hit tests
// it does not answer go to DefWindowProcW; no icon is ever set here.

#include <memory>
#include <string>

#include "toolkit/window/backend.hpp"

namespace toolkit {

class Win32EventLoop;
class Window;
class FontSource;
class TextEngine;
class TextService;

class Win32Window final : public WindowBackend {
public:
    Win32Window(WindowHost& host, Win32EventLoop& loop);
    ~Win32Window() override;

    void set_visible(bool visible) override;
    void set_title(const std::string& utf8) override;
    // Resizes the client (the whole window) to `logical` times the scale factor, held within the
    // size limits.
    void set_size(Size logical) override;
    void set_size_limits(Size min_logical, Size max_logical) override;
    void set_always_on_top(bool on_top) override;
    float scale_factor() const override;

    void request_redraw() override;
    void request_frame() override;
    void set_cursor(CursorShape shape) override;
    void set_text_input_area(std::optional<Rect> caret) override;
    // GetCaretBlinkTime, none when it answers INFINITE; the caret timeout (5 s where the system
    // does not say); the keyboard cues setting.
    std::optional<Duration> caret_blink_time() const override;
    std::optional<Duration> caret_timeout() const override;
    bool menu_underlines_always() const override;

    std::optional<std::string> clipboard_text() override;
    void set_clipboard_text(std::string_view utf8) override;

    std::optional<Rect> work_area() const override;
    std::optional<PhysicalPoint> position() const override;
    void set_position(PhysicalPoint physical) override;
    void minimize() override;
    void restore() override;
    void bring_to_front() override;
    void* native_handle() const override;

    // Physical size of the window (= its client area), and setting it (held within the limits).
    struct PhysicalSize {
        int width = 0, height = 0;
        friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
    };
    PhysicalSize physical_size() const;
    void set_physical_size(PhysicalSize size);
    bool visible() const;
    bool minimized() const;

    // Exposes `window`'s elements through UI Automation (the window that owns this backend).
    void attach_accessibility(Window& window) override;
    // The UI Automation root provider (an IRawElementProviderSimple with a new reference), or
    // null before attach_accessibility.
    void* accessibility_root();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Attaches UI Automation to a window whose backend is a Win32Window (done by every window
// at creation; repeating it does nothing); false for other backends.
bool enable_ui_automation(Window& window);

// The Win32 platform: the UI thread's event loop, its windows and the system's fonts (through
// GDI). Constructing it makes the calling thread the UI thread and, before any window exists,
// a single-threaded apartment (OLE initialised), so that COM and UI Automation call the
// windows' providers on that thread only (a thread already in the multithreaded apartment
// cannot be). It also makes it the current platform, its loop the current loop and its clock
// the animations' clock.
class Win32Platform final : public Platform {
public:
    Win32Platform();
    ~Win32Platform() override;
    std::unique_ptr<WindowBackend> create_window(WindowHost& host) override;
    std::string creation_error() const override { return creation_error_; }
    EventLoop& event_loop() override;
    TextEngine* text_engine() override;
    Win32EventLoop& win32_event_loop() { return *loop_; }
    // Replaces the system fonts (tests with fonts from files).
    void use_fonts(std::shared_ptr<FontSource> source);

private:
    // Joined before the loop makes its window, left last.
    struct OleApartment {
        OleApartment();
        ~OleApartment();
        OleApartment(const OleApartment&) = delete;
        OleApartment& operator=(const OleApartment&) = delete;
        bool joined = false;
    };
    OleApartment apartment_;
    std::unique_ptr<Win32EventLoop> loop_;
    std::unique_ptr<TextEngine> engine_;
    std::unique_ptr<TextService> text_service_;
    Platform* previous_platform_ = nullptr;
    std::string creation_error_;
};

}  // namespace toolkit
