#pragma once
// The seam between a toolkit Window and the native side.
//
// A Platform makes window backends and owns the event loop. A WindowBackend is
// one native window; the toolkit Window drives it and receives the native side's
// input, sizes and paint requests through WindowHost. All calls happen on the UI
// thread. Sizes are logical px unless named physical.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/core/event_loop.hpp"
#include "toolkit/input/events.hpp"
#include "toolkit/render/geometry.hpp"

namespace toolkit {

class PixelBuffer;
class Painter;
class TextEngine;
class Window;

// A position in physical (device) pixels, as the desktop places windows.
struct PhysicalPoint {
    int x = 0, y = 0;
    friend bool operator==(const PhysicalPoint&, const PhysicalPoint&) = default;
};

// The answer to a close request (the native close button, Alt+F4).
enum class CloseResponse : std::uint8_t { hide_window, keep_window_shown };

// Implemented by the toolkit Window; the backend calls it.
class WindowHost {
public:
    virtual void handle_pointer(const PointerEvent& event) = 0;
    virtual void handle_key(const KeyEvent& event) = 0;
    // The native client area changed size (logical px at the current scale factor).
    virtual void handle_resize(Size logical) = 0;
    // The window moved to a monitor with another scale factor (DPI / 96).
    virtual void handle_scale_factor(float scale) = 0;
    // The user asked to close the window; the backend hides it on hide_window.
    virtual CloseResponse handle_close_request() = 0;
    // The window became active or inactive (the focused element keeps the focus meanwhile).
    virtual void handle_activation(bool active) = 0;
    // A frame tick while animations run (after request_frame).
    virtual void handle_frame() = 0;
    // The pointer no longer reaches the window (the capture was taken away, the system
    // minimised it): hover ends and a press is cancelled without a click.
    virtual void handle_pointer_lost() {}
    // The user asked for a context menu: with the pointer at `at` (logical px), or from the
    // keyboard (none) for the focused element. Returns whether a menu opened.
    virtual bool handle_context_menu(std::optional<Point> /*at*/) { return false; }
    // Paints what changed into `target` (physical size, resized by the window as
    // needed) and returns the device rectangle to present (empty: nothing).
    virtual IntRect render(PixelBuffer& target) = 0;
    // Paints what changed through a painter (backends without pixels); returns the
    // logical rectangle painted.
    virtual Rect paint(Painter& painter) = 0;

protected:
    ~WindowHost() = default;
};

// One native window, driven by the toolkit Window.
class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    virtual void set_visible(bool visible) = 0;
    virtual void set_title(const std::string& utf8) = 0;
    // Resizes the client area; the backend answers with WindowHost::handle_resize.
    virtual void set_size(Size logical) = 0;
    virtual void set_size_limits(Size min_logical, Size max_logical) = 0;
    virtual void set_always_on_top(bool on_top) = 0;
    virtual float scale_factor() const = 0;

    // Something changed: call WindowHost::render soon (Win32: invalidate, paint).
    virtual void request_redraw() = 0;
    // Call WindowHost::handle_frame at the next frame (about 60 Hz).
    virtual void request_frame() = 0;
    virtual void set_cursor(CursorShape shape) = 0;
    // Where the caret of the focused text input is (logical px), for the IME window.
    virtual void set_text_input_area(std::optional<Rect> caret) = 0;
    // The user's caret blink interval (on, then off, this long each); none: a solid caret.
    virtual std::optional<Duration> caret_blink_time() const { return std::nullopt; }
    // How long a caret blinks without input before it rests, shown; none: it blinks on for
    // as long as it shows.
    virtual std::optional<Duration> caret_timeout() const { return std::nullopt; }
    // True when menus underline their access keys always, not only when opened from the keyboard.
    virtual bool menu_underlines_always() const { return false; }

    virtual std::optional<std::string> clipboard_text() = 0;
    virtual void set_clipboard_text(std::string_view utf8) = 0;

    // The work area (the monitor without the taskbar) of the monitor the window is on, in
    // logical px relative to the client area's top-left corner; none when unknown.
    virtual std::optional<Rect> work_area() const { return std::nullopt; }
    virtual std::optional<PhysicalPoint> position() const = 0;
    virtual void set_position(PhysicalPoint physical) = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0;
    virtual void bring_to_front() = 0;
    // The native handle (HWND on Windows) once the window exists; null headless.
    virtual void* native_handle() const { return nullptr; }
    // Called once the owning window is built, so the backend can expose its elements to
    // the system's accessibility clients (UI Automation on Windows).
    virtual void attach_accessibility(Window& /*window*/) {}
};

// Makes windows and owns the event loop of the UI thread.
class Platform {
public:
    virtual ~Platform() = default;
    // Makes the native window of `host`; null when the system refuses one.
    virtual std::unique_ptr<WindowBackend> create_window(WindowHost& host) = 0;
    // Why the last create_window gave null.
    virtual std::string creation_error() const { return "the native window could not be created"; }
    virtual EventLoop& event_loop() = 0;
    // The text engine windows draw text with (null: no text is drawn).
    virtual TextEngine* text_engine() { return nullptr; }

    // The platform of this thread (set by whoever creates it, before the first Window).
    static Platform* current();
    static void set_current(Platform* platform);
};

}  // namespace toolkit
