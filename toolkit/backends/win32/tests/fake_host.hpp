#pragma once
// A WindowHost for backend tests: records what the backend delivers and paints a fixed scene; and
// waits for the screen to show a state (the loop's own waits are in pump.hpp).

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/backends/win32/tests/pump.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/core/animation.hpp"
#include "toolkit/core/timer.hpp"
#include "toolkit/render/canvas.hpp"
#include "toolkit/render/pixel_buffer.hpp"
#include "toolkit/window/window.hpp"

namespace test {

using namespace toolkit;

struct FakeHost final : WindowHost {
    std::vector<PointerEvent> pointer_events;
    std::vector<KeyEvent> key_events;
    std::vector<Size> sizes;
    std::vector<float> scales;
    std::vector<bool> activations;
    int close_requests = 0;
    int frames = 0;
    int renders = 0;
    const std::uint32_t* drawn_into = nullptr;  // the pixels of the last render's target
    CloseResponse close_answer = CloseResponse::hide_window;
    float scale = 1;
    Size size;
    // Damage of the next render; the whole buffer after a resize or scale change.
    bool damage_all = true;
    IntRect next_damage;
    Color background = Color::from_rgb(0x2040C0);
    std::function<void()> on_frame;

    void handle_pointer(const PointerEvent& e) override { pointer_events.push_back(e); }
    void handle_key(const KeyEvent& e) override { key_events.push_back(e); }
    void handle_resize(Size logical) override {
        size = logical;
        sizes.push_back(logical);
        damage_all = true;
    }
    void handle_scale_factor(float s) override {
        scale = s;
        scales.push_back(s);
        damage_all = true;
    }
    CloseResponse handle_close_request() override {
        ++close_requests;
        return close_answer;
    }
    void handle_activation(bool active) override { activations.push_back(active); }
    void handle_frame() override {
        ++frames;
        if (on_frame) on_frame();
    }
    Rect paint(Painter&) override { return {}; }
    IntRect render(PixelBuffer& target) override {
        ++renders;
        drawn_into = target.pixels().data();
        IntRect damage = damage_all ? target.bounds() : next_damage;
        damage_all = false;
        next_damage = {};
        if (damage.empty()) return {};
        paint_scene(target, scale, damage);
        return damage;
    }

    // The scene: a background, a white card with a border and a 1 px line; all logical px.
    void paint_scene(PixelBuffer& target, float s, IntRect clip) const {
        Canvas canvas(target, s, clip);
        canvas.fill_rect({0, 0, float(target.width()) / s, float(target.height()) / s}, background);
        canvas.fill_rounded_rect({20, 20, 120, 60}, 10, Color::white());
        canvas.draw_border({20, 20, 120, 60}, 10, 2, Color::from_rgb(0xE04020));
        canvas.fill_rect({0, 100, 200, 1}, Color::from_rgb(0x10F010));
    }
};

// Captures the screen rectangle until `ok` holds for the picture or `limit` passes, running the
// loop in between; the last capture. A presented frame reaches the X display a moment later.
inline PixelBuffer capture_when(Win32EventLoop& loop, int x, int y, int w, int h,
                               const std::function<bool(const PixelBuffer&)>& ok, const std::string& png = {},
                               std::chrono::milliseconds limit = PATIENCE) {
    PixelBuffer shot;
    bool seen = false;
    pump_until(
        loop,
        [&] {
            if (!seen) {
                shot = capture_screen(x, y, w, h, png);
                seen = shot.width() == w && shot.height() == h && ok(shot);
            }
            return seen;
        },
        limit);
    return shot;
}

// Nothing animates and nothing waits to be painted: the window has presented its last picture
// (the X server shows it a moment later, so screen checks still poll).
inline bool at_rest(Window& window) {
    return Animations::instance().running() == 0 && window.damage().empty() &&
           !GetUpdateRect(static_cast<HWND>(window.native_handle()), nullptr, FALSE);
}

// The window has taken a press: it holds the mouse.
inline bool holds_mouse(Window& window) { return GetCapture() == static_cast<HWND>(window.native_handle()); }

}  // namespace test
