#include <doctest/doctest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <memory>

#include "fake_host.hpp"
#include "screen.hpp"
#include "toolkit/backends/win32/detail/gdi.hpp"
#include "toolkit/core/animation.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/window/window.hpp"

using namespace std::chrono_literals;
using namespace test;

namespace {

struct Fixture {
    Win32EventLoop loop;
    FakeHost host;
    std::unique_ptr<Win32Window> window = std::make_unique<Win32Window>(host, loop);
    HWND hwnd() const { return static_cast<HWND>(window->native_handle()); }

    void show_at(int x, int y, Size size) {
        window->set_position({x, y});
        window->set_size(size);
        window->set_visible(true);
        SetForegroundWindow(hwnd());
        REQUIRE_MESSAGE(pump_until(loop, [&] { return host.renders > 0 && !host.activations.empty(); }),
                        "the window was neither painted nor activated");
    }
};

// Counts pixels that differ by more than `tolerance` in any channel.
int differing_pixels(const PixelBuffer& a, const PixelBuffer& b, int tolerance = 0) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const std::uint32_t p = a.row(y)[x], q = b.row(y)[x];
            for (int shift = 0; shift < 24; shift += 8) {
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > tolerance) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

// Captures the screen at (x, y) until it shows `expected` exactly or the wait ends; the pixels the
// last capture has wrong (-1 when none could be taken).
int pixels_shown_wrong(Win32EventLoop& loop, int x, int y, const PixelBuffer& expected, const std::string& png = {}) {
    auto wrong = [&](const PixelBuffer& p) { return differing_pixels(p, expected); };
    return wrong(capture_when(
        loop, x, y, expected.width(), expected.height(), [&](const PixelBuffer& p) { return wrong(p) == 0; }, png));
}

// Makes native windows for toolkit windows through a host that counts the frames the
// backend delivers, and forwards everything to the toolkit window.
class FrameCountingPlatform final : public Platform {
public:
    std::unique_ptr<WindowBackend> create_window(WindowHost& host) override {
        counter_ = std::make_unique<Counter>(host);
        return std::make_unique<Win32Window>(*counter_, win32_.win32_event_loop());
    }
    EventLoop& event_loop() override { return win32_.event_loop(); }
    TextEngine* text_engine() override { return win32_.text_engine(); }
    Win32EventLoop& loop() { return win32_.win32_event_loop(); }
    int frames() const { return counter_ ? counter_->frames : 0; }

private:
    struct Counter final : WindowHost {
        explicit Counter(WindowHost& h) : to(h) {}
        void handle_pointer(const PointerEvent& e) override { to.handle_pointer(e); }
        void handle_key(const KeyEvent& e) override { to.handle_key(e); }
        void handle_resize(Size logical) override { to.handle_resize(logical); }
        void handle_scale_factor(float s) override { to.handle_scale_factor(s); }
        CloseResponse handle_close_request() override { return to.handle_close_request(); }
        void handle_activation(bool active) override { to.handle_activation(active); }
        void handle_frame() override {
            ++frames;
            to.handle_frame();
        }
        void handle_pointer_lost() override { to.handle_pointer_lost(); }
        IntRect render(PixelBuffer& target) override { return to.render(target); }
        Rect paint(Painter& painter) override { return to.paint(painter); }
        WindowHost& to;
        int frames = 0;
    };
    Win32Platform win32_;
    std::unique_ptr<Counter> counter_;
};

// DIB sections made through the real call, of which the next `failures` fail as they do when
// GDI objects run out; installed for one scope.
struct FailingDibs {
    static inline int failures = 0;
    static inline int made = 0;
    static inline void* last_bits = nullptr;
    decltype(toolkit::detail::GdiApi::create_dib_section) real = toolkit::detail::gdi_api().create_dib_section;

    explicit FailingDibs(int fail) {
        failures = fail;
        made = 0;
        last_bits = nullptr;
        toolkit::detail::gdi_api().create_dib_section = create;
    }
    ~FailingDibs() { toolkit::detail::gdi_api().create_dib_section = real; }

    static HBITMAP WINAPI create(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                 DWORD offset) {
        if (failures > 0) {
            --failures;
            return nullptr;
        }
        HBITMAP dib = CreateDIBSection(dc, info, usage, bits, section, offset);
        if (dib) {
            ++made;
            last_bits = *bits;
        }
        return dib;
    }
};

}  // namespace

TEST_CASE("the window shows the scene pixel-correct at its place on the X display") {
    Fixture f;
    f.show_at(200, 150, {240, 160});
    RECT wr;
    GetWindowRect(f.hwnd(), &wr);
    CHECK(wr.left == 200);
    CHECK(wr.top == 150);
    CHECK(wr.right - wr.left == 240);
    CHECK(wr.bottom - wr.top == 160);
    CHECK(f.host.activations == std::vector<bool>{true});

    PixelBuffer expected(240, 160);
    f.host.paint_scene(expected, 1, expected.bounds());
    CHECK(pixels_shown_wrong(f.loop, 200, 150, expected, "win32-window-scene.png") == 0);

    SUBCASE("only the damaged region is painted again") {
        f.host.background = Color::from_rgb(0x30A050);
        f.host.next_damage = {10, 110, 30, 20};
        f.window->request_redraw();
        CHECK(pump_until(f.loop, [&] { return f.host.next_damage.empty(); }));
        const PixelBuffer after = capture_when(f.loop, 200, 150, 240, 160, [&](const PixelBuffer& p) {
            return p.pixel(15, 115) == Color::from_rgb(0x30A050) && differing_pixels(p, expected) == 30 * 20;
        });
        REQUIRE(after.width() == 240);
        // Inside the damage the new background shows; outside the old frame stays.
        CHECK(after.pixel(15, 115) == Color::from_rgb(0x30A050));
        CHECK(after.pixel(100, 130) == Color::from_rgb(0x2040C0));
        CHECK(differing_pixels(after, expected) == 30 * 20);
    }
}

TEST_CASE("frameless client, size limits, stable handle and the close request") {
    Fixture f;
    f.window->set_size_limits({200, 120}, {300, 1e9f});
    f.window->set_size({500, 100});
    // Setting the size holds it within the limits itself.
    CHECK(f.window->physical_size() == Win32Window::PhysicalSize{300, 120});
    CHECK(f.host.size == Size{300, 120});

    const HWND before = f.hwnd();
    f.show_at(100, 100, {260, 200});
    // The desktop code adds a sizing frame later: the client must still be the whole window.
    SetWindowLongPtrW(f.hwnd(), GWL_STYLE, GetWindowLongPtrW(f.hwnd(), GWL_STYLE) | WS_THICKFRAME);
    SetWindowPos(f.hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT wr, cr;
    GetWindowRect(f.hwnd(), &wr);
    GetClientRect(f.hwnd(), &cr);
    CHECK(cr.right == wr.right - wr.left);
    CHECK(cr.bottom == wr.bottom - wr.top);
    // Hit tests the toolkit does not answer are DefWindowProc's; a subclass stays in front.
    CHECK(SendMessageW(f.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(wr.left + 50, wr.top + 50)) == HTCLIENT);
    auto caption = [](HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) -> LRESULT {
        return m == WM_NCHITTEST ? HTCAPTION : DefSubclassProc(h, m, w, l);
    };
    REQUIRE(SetWindowSubclass(f.hwnd(), caption, 0xC010, 0));
    f.window->set_size({270, 200});
    f.window->set_visible(true);
    CHECK(SendMessageW(f.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(wr.left + 50, wr.top + 50)) == HTCAPTION);
    RemoveWindowSubclass(f.hwnd(), caption, 0xC010);

    // Maximised with a sizing frame, the client is held to the monitor's work area.
    ShowWindow(f.hwnd(), SW_MAXIMIZE);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(f.hwnd(), MONITOR_DEFAULTTONEAREST), &mi);
    RECT client;
    GetClientRect(f.hwnd(), &client);
    POINT origin{0, 0};
    ClientToScreen(f.hwnd(), &origin);
    CHECK(origin.x >= mi.rcWork.left);
    CHECK(origin.y >= mi.rcWork.top);
    CHECK(origin.x + client.right <= mi.rcWork.right);
    CHECK(origin.y + client.bottom <= mi.rcWork.bottom);
    ShowWindow(f.hwnd(), SW_RESTORE);
    f.window->set_size({260, 200});

    MINMAXINFO mmi{};
    mmi.ptMaxTrackSize = {4000, 4000};
    SendMessageW(f.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    CHECK(mmi.ptMinTrackSize.x == 200);
    CHECK(mmi.ptMinTrackSize.y == 120);
    CHECK(mmi.ptMaxTrackSize.x == 300);
    CHECK(mmi.ptMaxTrackSize.y == 4000);

    // Close: the handler decides; hidden or kept, the window is never destroyed.
    f.host.close_answer = CloseResponse::keep_window_shown;
    SendMessageW(f.hwnd(), WM_CLOSE, 0, 0);
    CHECK(f.window->visible());
    f.host.close_answer = CloseResponse::hide_window;
    SendMessageW(f.hwnd(), WM_CLOSE, 0, 0);
    CHECK(f.host.close_requests == 2);
    CHECK_FALSE(f.window->visible());
    CHECK(IsWindow(before));
    f.window->set_visible(true);
    CHECK(f.hwnd() == before);
    // The toolkit never sets icons.
    CHECK(SendMessageW(f.hwnd(), WM_GETICON, ICON_BIG, 0) == 0);
    CHECK(SendMessageW(f.hwnd(), WM_GETICON, ICON_SMALL, 0) == 0);

    f.window->set_always_on_top(true);
    CHECK((GetWindowLongPtrW(f.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0);
    f.window->set_always_on_top(false);
    CHECK((GetWindowLongPtrW(f.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) == 0);

    f.window->set_title("Shadeloom ★");
    wchar_t title[32]{};
    GetWindowTextW(f.hwnd(), title, 32);
    CHECK(std::wstring(title) == L"Shadeloom \u2605");

    f.window->minimize();
    CHECK(f.window->minimized());
    f.window->restore();
    CHECK_FALSE(f.window->minimized());
}

TEST_CASE("a DPI change takes the suggested rectangle and renders at the new scale") {
    Fixture f;
    f.show_at(100, 100, {200, 120});
    CHECK(f.window->scale_factor() == 1.0f);
    RECT suggested{100, 100, 100 + 300, 100 + 180};
    const int renders = f.host.renders;
    SendMessageW(f.hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    CHECK(f.window->scale_factor() == 1.5f);
    REQUIRE_FALSE(f.host.scales.empty());
    CHECK(f.host.scales.back() == 1.5f);
    CHECK(f.window->physical_size() == Win32Window::PhysicalSize{300, 180});
    CHECK(f.host.size == Size{200, 120});
    CHECK(pump_until(f.loop, [&] { return f.host.renders > renders; }));

    PixelBuffer expected(300, 180);
    f.host.paint_scene(expected, 1.5f, expected.bounds());
    CHECK(pixels_shown_wrong(f.loop, 100, 100, expected, "win32-window-scale150.png") == 0);
    // Logical sizes are now scaled by 1.5.
    f.window->set_size({100, 100});
    CHECK(f.window->physical_size() == Win32Window::PhysicalSize{150, 150});
}

TEST_CASE("frames tick no faster than 60 Hz while requested, and stop when not") {
    Fixture f;
    f.show_at(100, 100, {100, 100});
    int wanted = 30;
    f.host.on_frame = [&] {
        if (--wanted > 0) f.window->request_frame();
    };
    const auto start = std::chrono::steady_clock::now();
    f.window->request_frame();
    pump_until(f.loop, [&] { return wanted == 0; }, 30s);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    CHECK(f.host.frames == 30);
    // 29 gaps of a 60 Hz frame at least; a loaded machine may stretch them without bound.
    CHECK(elapsed >= 450ms);
    pump_for(f.loop, 100ms);  // no frame may follow within this
    CHECK(f.host.frames == 30);
}

TEST_CASE("frames stop after an animation nobody reads any more has ended") {
    struct Case {
        const char* name;
        void (*halfway)(toolkit::Rectangle&);
    } cases[] = {
        {"its element is hidden", [](toolkit::Rectangle& r) { r.visible = false; }},
        {"its binding is replaced by a value", [](toolkit::Rectangle& r) { r.x = 7.0f; }},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        CAPTURE(name);
        FrameCountingPlatform platform;
        Window window(&platform);
        Property<float> target{0};
        auto& r = window.add<toolkit::Rectangle>();
        r.width = 20;
        r.height = 20;
        r.background = Color::black();
        r.x = animate([&] { return target(); }, 300ms);
        window.set_size({200, 100});
        window.set_position({100, 100});
        window.show();
        REQUIRE(pump_until(platform.loop(), [&] { return at_rest(window); }));
        const int before = platform.frames();
        target = 100;
        const auto end = std::chrono::steady_clock::now() + 300ms;
        // Under way: the first frames of the 300 ms animation.
        CHECK(pump_until(platform.loop(), [&] { return platform.frames() > before; }));
        CHECK(Animations::instance().running() == 1);
        c.halfway(r);
        // Past the end, every frame asked for while it ran has come.
        CHECK(pump_until(platform.loop(), [&] {
            return Animations::instance().running() == 0 && std::chrono::steady_clock::now() > end;
        }));
        const int frames = platform.frames();
        pump_for(platform.loop(), 300ms);  // no frame may follow within this
        CHECK(platform.frames() == frames);
    }
}

TEST_CASE("the clipboard carries CJK and non-BMP text, and the empty text") {
    Fixture f;
    const std::string text = "색 #FF6B35 日本語 中文 \xF0\x9F\x8E\xA8";
    f.window->set_clipboard_text(text);
    CHECK(f.window->clipboard_text() == text);
    f.window->set_clipboard_text("");
    CHECK(f.window->clipboard_text() == std::string());
    OpenClipboard(nullptr);
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    CHECK(GlobalSize(data) >= 2);
    CloseClipboard();
}

TEST_CASE("a frame whose DIB section could not be made is shown, and the next paint makes the DIB") {
    FailingDibs dibs(1);
    Fixture f;
    f.show_at(200, 150, {240, 160});
    REQUIRE(dibs.failures == 0);
    PixelBuffer expected(240, 160);
    f.host.paint_scene(expected, 1, expected.bounds());
    CHECK(pixels_shown_wrong(f.loop, 200, 150, expected, "win32-window-no-dib.png") == 0);

    // Each later frame paints only its damage: the frame drawn before the DIB existed must have
    // moved into it, and the DIB made once is kept.
    const struct {
        Color background;
        IntRect damage;
    } frames[] = {{Color::from_rgb(0x30A050), {10, 110, 30, 20}}, {Color::from_rgb(0xA03050), {180, 120, 40, 30}}};
    for (const auto& frame : frames) {
        CAPTURE(frame.damage.x);
        f.host.background = frame.background;
        f.host.next_damage = frame.damage;
        f.host.paint_scene(expected, 1, frame.damage);
        f.window->request_redraw();
        REQUIRE(pump_until(f.loop, [&] { return f.host.next_damage.empty(); }));
        CHECK(dibs.made == 1);
        CHECK(f.host.drawn_into == dibs.last_bits);
        CHECK(pixels_shown_wrong(f.loop, 200, 150, expected) == 0);
    }
}
