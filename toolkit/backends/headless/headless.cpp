/*
 * Simulates a windowed platform for tests without real windows. HeadlessPlatform installs itself
 * and its virtual event loop as the current platform and loop. Each HeadlessWindowBackend
 * registers with it and turns calls such as click, key_press or type into the host's handlers,
 * running the loop's after_dispatch after each one as after a native message. Frame and redraw
 * requests only set flags; one task on the loop serves them at the next frame boundary. The
 * platform also holds the settings all backends share, such as the clipboard and caret timings.
 */
#include "toolkit/backends/headless/headless.hpp"

#include <algorithm>
#include <utility>

#include "toolkit/core/animation.hpp"
#include "toolkit/elements/canvas_painter.hpp"
#include "toolkit/text/utf8.hpp"

namespace toolkit {
namespace {
// The frame period in Duration ticks; boundaries are its whole multiples.
constexpr Duration FRAME{16'666'667};
}

// The scale starts at the platform's initial_scale, and the backend joins the platform's window
// list, which its destructor leaves again.
HeadlessWindowBackend::HeadlessWindowBackend(WindowHost& host, VirtualEventLoop& loop, HeadlessPlatform& platform)
    : host_(host), loop_(loop), platform_(platform), scale_(platform.initial_scale) {
    platform_.windows_.push_back(this);
}

HeadlessWindowBackend::~HeadlessWindowBackend() {
    // A pending frame task captures this, so it is cancelled before the backend goes away.
    if (frame_timer_) loop_.cancel(frame_timer_);
    std::erase(platform_.windows_, this);
}

void HeadlessWindowBackend::set_size(Size s) { size_ = s; }

void HeadlessWindowBackend::request_frame() {
    frame_requested_ = true;
    schedule_frame_task();
}

void HeadlessWindowBackend::request_redraw() {
    redraw_requested_ = true;
    schedule_frame_task();
}

// One task per 60 Hz boundary: the animation frame, then painting what changed.
void HeadlessWindowBackend::schedule_frame_task() {
    // At most one task is pending; further requests only set their flags and are served by it.
    if (frame_timer_) return;
    // Index of the next boundary strictly after now. At now 20,000,000, n is 2 and schedule gets
    // 33,333,334; a now exactly on a boundary still moves on to the next one.
    const auto n = loop_.now().count() / FRAME.count() + 1;
    frame_timer_ = loop_.schedule(Duration(n * FRAME.count()), [this] {
        // Cleared first, so a frame handler that requests another frame schedules a fresh task for
        // the following boundary.
        frame_timer_ = 0;
        // exchange reads and clears each flag. A redraw requested while handle_frame runs is still
        // painted in this task, because its flag is read afterwards.
        if (std::exchange(frame_requested_, false)) {
            ++frames_;
            host_.handle_frame();
            loop_.after_dispatch();
        }
        // A hidden window drops the redraw: the flag is cleared without rendering.
        if (std::exchange(redraw_requested_, false) && visible_) {
            const IntRect presented = host_.render(pixels_);
            // An empty result keeps the previous rectangle, so last_presented_ holds the last area
            // actually drawn.
            if (!presented.empty()) last_presented_ = presented;
        }
    });
}

std::optional<Duration> HeadlessWindowBackend::caret_blink_time() const { return platform_.caret_blink_time; }
std::optional<Duration> HeadlessWindowBackend::caret_timeout() const { return platform_.caret_timeout; }
bool HeadlessWindowBackend::menu_underlines_always() const { return platform_.menu_underlines_always; }

// All windows of one platform share its clipboard.
std::optional<std::string> HeadlessWindowBackend::clipboard_text() { return platform_.clipboard; }
void HeadlessWindowBackend::set_clipboard_text(std::string_view s) { platform_.clipboard = std::string(s); }

void HeadlessWindowBackend::dispatched() { loop_.after_dispatch(); }

void HeadlessWindowBackend::pointer_move(float x, float y) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::move;
    e.position = {x, y};
    host_.handle_pointer(e);
    dispatched();
}

void HeadlessWindowBackend::pointer_press(float x, float y, PointerButton b, Modifiers m) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::press;
    e.button = b;
    e.position = {x, y};
    e.modifiers = m;
    host_.handle_pointer(e);
    dispatched();
}

// A right release also asks for the context menu at the release point, after the release itself is
// dispatched.
void HeadlessWindowBackend::pointer_release(float x, float y, PointerButton b, Modifiers m) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::release;
    e.button = b;
    e.position = {x, y};
    e.modifiers = m;
    host_.handle_pointer(e);
    dispatched();
    // Windows' default handling of the release asks for the menu.
    if (b == PointerButton::right) context_menu(Point{x, y});
}

// Moves first so hover state is at the point before the press; each step is dispatched on its own.
void HeadlessWindowBackend::click(float x, float y, PointerButton b) {
    pointer_move(x, y);
    pointer_press(x, y, b);
    pointer_release(x, y, b);
}

void HeadlessWindowBackend::wheel(float x, float y, float dx, float dy) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::wheel;
    e.position = {x, y};
    e.delta = {dx, dy};
    host_.handle_pointer(e);
    dispatched();
}

void HeadlessWindowBackend::capture_lost() {
    host_.handle_pointer_lost();
    dispatched();
}

// Minimizing also ends any pointer interaction the host holds, as a lost capture does.
void HeadlessWindowBackend::system_minimize() {
    minimized_ = true;
    host_.handle_pointer_lost();
    dispatched();
}

void HeadlessWindowBackend::pointer_leave() {
    PointerEvent e;
    e.kind = PointerEvent::Kind::leave;
    host_.handle_pointer(e);
    dispatched();
}

void HeadlessWindowBackend::key_press(Key k, Modifiers m) {
    KeyEvent e;
    e.kind = KeyEvent::Kind::press;
    e.key = k;
    e.modifiers = m;
    host_.handle_key(e);
    dispatched();
    // Shift with the key nine past f1, without Alt, asks for the menu with no position once the
    // key itself is handled.
    if (k == Key(std::uint16_t(Key::f1) + 9) && m.shift && !m.alt) context_menu(std::nullopt);
}

void HeadlessWindowBackend::key_release(Key k, Modifiers m) {
    KeyEvent e;
    e.kind = KeyEvent::Kind::release;
    e.key = k;
    e.modifiers = m;
    host_.handle_key(e);
    dispatched();
    if (k == Key::menu) context_menu(std::nullopt);
}

// Returns whether the host opened a menu.
bool HeadlessWindowBackend::context_menu(std::optional<Point> at) {
    const bool opened = host_.handle_context_menu(at);
    dispatched();
    return opened;
}

void HeadlessWindowBackend::type(std::string_view text, Modifiers m) {
    // One event per character, as WM_CHAR delivers them.
    for (std::size_t i = 0; i < text.size();) {
        // utf8_next gives the end of the character at i, so a multi-byte character goes out as one
        // text event.
        const std::size_t next = utf8_next(text, i);
        KeyEvent e;
        e.kind = KeyEvent::Kind::text;
        e.text = std::string(text.substr(i, next - i));
        e.modifiers = m;
        host_.handle_key(e);
        dispatched();
        i = next;
    }
}

// Unlike set_size, a native resize also tells the host.
void HeadlessWindowBackend::native_resize(Size logical) {
    size_ = logical;
    host_.handle_resize(logical);
    dispatched();
}

void HeadlessWindowBackend::native_scale(float scale) {
    scale_ = scale;
    host_.handle_scale_factor(scale);
    dispatched();
}

// Only hide_window hides the window; from then on the frame task skips painting.
CloseResponse HeadlessWindowBackend::request_close() {
    const CloseResponse r = host_.handle_close_request();
    if (r == CloseResponse::hide_window) visible_ = false;
    dispatched();
    return r;
}

void HeadlessWindowBackend::activate(bool active) {
    host_.handle_activation(active);
    dispatched();
}

// The previous platform and loop are kept for the destructor. Animations switch to the loop's
// clock, so they advance with virtual time.
HeadlessPlatform::HeadlessPlatform() : previous_platform_(Platform::current()), previous_loop_(EventLoop::current()) {
    Platform::set_current(this);
    EventLoop::set_current(&loop_);
    Animations::instance().set_clock(&loop_.clock());
}

void HeadlessPlatform::use_fonts(std::shared_ptr<FontSource> source) {
    engine_ = std::make_unique<TextEngine>(std::move(source));
    text_service_ = std::make_unique<EngineTextService>(*engine_);
    TextService::set_current(text_service_.get());
}

HeadlessPlatform::~HeadlessPlatform() {
    // Only a platform that installed a text service clears it.
    if (text_service_) TextService::set_current(nullptr);
    // The loop's clock dies with this platform: animations must not keep reading it.
    if (Animations::instance().clock() == &loop_.clock()) Animations::instance().set_clock(nullptr);
    // Restores the loop and platform that were current before construction, in reverse order of
    // the constructor.
    EventLoop::set_current(previous_loop_);
    Platform::set_current(previous_platform_);
}

std::unique_ptr<WindowBackend> HeadlessPlatform::create_window(WindowHost& host) {
    // One-shot: the next creation returns nullptr and the flag resets, so the one after succeeds.
    if (fail_next_window) {
        fail_next_window = false;
        return nullptr;
    }
    return std::make_unique<HeadlessWindowBackend>(host, loop_, *this);
}

void HeadlessPlatform::advance(Duration d) {
    loop_.advance(d);
    // End on the exact instant, so animated values can be read at any time.
    if (Animations::instance().running() > 0) {
        Animations::instance().tick();
        loop_.after_dispatch();
    }
}

// The window must come from this platform, since its backend is downcast without a check.
HeadlessWindowBackend& HeadlessPlatform::backend_of(Window& w) { return static_cast<HeadlessWindowBackend&>(w.backend()); }

}  // namespace toolkit
