#pragma once
// The headless backend: windows without a screen, input injected by tests, time
// virtual. Each injected event is dispatched like a native one (watchers, dynamic
// places and damage run after it).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/core/virtual_event_loop.hpp"
#include "toolkit/render/pixel_buffer.hpp"
#include "toolkit/text/font_source.hpp"
#include "toolkit/text/text_engine.hpp"
#include "toolkit/elements/text_service.hpp"
#include "toolkit/window/backend.hpp"
#include "toolkit/window/window.hpp"

namespace toolkit {

class Painter;

class HeadlessWindowBackend final : public WindowBackend {
public:
    HeadlessWindowBackend(WindowHost& host, VirtualEventLoop& loop, class HeadlessPlatform& platform);
    ~HeadlessWindowBackend() override;

    // WindowBackend
    void set_visible(bool v) override { visible_ = v; }
    void set_title(const std::string& t) override { title_ = t; }
    void set_size(Size s) override;
    void set_size_limits(Size min, Size) override { min_ = min; }
    void set_always_on_top(bool on) override { on_top_ = on; }
    float scale_factor() const override { return scale_; }
    void request_redraw() override;
    void request_frame() override;
    void set_cursor(CursorShape c) override { cursor_ = c; }
    void set_text_input_area(std::optional<Rect> caret) override { caret_ = caret; }
    std::optional<Duration> caret_blink_time() const override;
    std::optional<Duration> caret_timeout() const override;
    bool menu_underlines_always() const override;
    std::optional<std::string> clipboard_text() override;
    void set_clipboard_text(std::string_view s) override;
    std::optional<Rect> work_area() const override { return work_area_; }
    std::optional<PhysicalPoint> position() const override { return position_; }
    void set_position(PhysicalPoint p) override { position_ = p; }
    void minimize() override { minimized_ = true; }
    void restore() override { minimized_ = false; }
    void bring_to_front() override {}

    // What the window asked of the native side.
    bool visible() const { return visible_; }
    const std::string& title() const { return title_; }
    Size size() const { return size_; }
    Size min_size() const { return min_; }
    bool always_on_top() const { return on_top_; }
    // Minimised by the window and not restored since.
    bool minimized() const { return minimized_; }
    CursorShape cursor() const { return cursor_; }
    std::optional<Rect> text_input_area() const { return caret_; }
    bool redraw_requested() const { return redraw_requested_; }
    // Animation frames delivered so far.
    int frames() const { return frames_; }
    // The pixels of the last frame (rendered at each 60 Hz boundary after a redraw
    // request) and the device rectangle that frame presented.
    const PixelBuffer& pixels() const { return pixels_; }
    IntRect last_presented() const { return last_presented_; }

    // Injected input (window coordinates, logical px).
    void pointer_move(float x, float y);
    void pointer_press(float x, float y, PointerButton b = PointerButton::left, Modifiers m = {});
    void pointer_release(float x, float y, PointerButton b = PointerButton::left, Modifiers m = {});
    // Press and release at one place.
    void click(float x, float y, PointerButton b = PointerButton::left);
    void wheel(float x, float y, float dx, float dy);
    void pointer_leave();
    // Keys as the system delivers them: Shift+F10 and the release of the Menu key also ask
    // for a context menu, as a right release does.
    void key_press(Key k, Modifiers m = {});
    void key_release(Key k, Modifiers m = {});
    // A context menu request of its own (another program's WM_CONTEXTMENU): at the pointer
    // position `at`, or from the keyboard (none). Returns whether a menu opened.
    bool context_menu(std::optional<Point> at);
    // Types UTF-8 text as character events, with `m` held.
    void type(std::string_view text, Modifiers m = {});
    // The user resizes the native window, or it moves to a monitor with another scale.
    void native_resize(Size logical);
    void native_scale(float scale);
    // The user asks to close; returns the window's answer (hides on hide_window).
    CloseResponse request_close();
    // The capture is taken away (Alt+Tab during a press), or the system minimises the window.
    void capture_lost();
    void system_minimize();
    void activate(bool active);
    // The monitor's work area as the window sees it (logical px from its client area's corner).
    void set_work_area(std::optional<Rect> area) { work_area_ = area; }

private:
    void dispatched();
    void schedule_frame_task();
    bool frame_requested_ = false;
    PixelBuffer pixels_;
    IntRect last_presented_;
    WindowHost& host_;
    VirtualEventLoop& loop_;
    HeadlessPlatform& platform_;
    bool visible_ = false, on_top_ = false, minimized_ = false, redraw_requested_ = false;
    std::string title_;
    Size size_, min_;
    float scale_ = 1;
    CursorShape cursor_ = CursorShape::arrow;
    std::optional<Rect> caret_;
    std::optional<PhysicalPoint> position_;
    std::optional<Rect> work_area_;
    TimerId frame_timer_ = 0;
    int frames_ = 0;
    friend class HeadlessPlatform;
};

// A platform of headless windows on a virtual-time loop; installs itself as the
// thread's platform and event loop while it lives.
class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform() override;

    std::unique_ptr<WindowBackend> create_window(WindowHost& host) override;
    VirtualEventLoop& event_loop() override { return loop_; }
    TextEngine* text_engine() override { return engine_.get(); }
    // Measures and draws text with real fonts from `source` (until then text is
    // measured with fixed metrics and not drawn).
    void use_fonts(std::shared_ptr<FontSource> source);
    // Moves virtual time on: timers and animation frames (60 Hz) run on the way,
    // and the frame clock ends exactly at the new time.
    void advance(Duration d);
    // The backend of a window made by this platform.
    static HeadlessWindowBackend& backend_of(Window& w);

    std::optional<std::string> clipboard;
    float initial_scale = 1;
    // The user's caret blink interval (none: solid, the default here, so that pictures do
    // not depend on the moment) and whether menus always underline their access keys.
    std::optional<Duration> caret_blink_time;
    // How long a blinking caret blinks without input before it rests, shown: Windows' default
    // unless set; none: it blinks for as long as the input shows focus.
    std::optional<Duration> caret_timeout = 5s;
    bool menu_underlines_always = false;
    // Makes the next window creation fail (once), as a system out of windows would.
    bool fail_next_window = false;

private:
    VirtualEventLoop loop_;
    std::unique_ptr<TextEngine> engine_;
    std::unique_ptr<TextService> text_service_;
    Platform* previous_platform_;
    EventLoop* previous_loop_;
    std::vector<HeadlessWindowBackend*> windows_;
    friend class HeadlessWindowBackend;
};

}  // namespace toolkit
