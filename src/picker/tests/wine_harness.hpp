#pragma once
// A stand-in for the application core around real picks under Wine: a
// PickHost from the settings whose completion records the result, posts run
// when the test says, a full-screen pattern window whose colours encode their
// coordinates, and a small test "main window".

#include <windows.h>

#include <doctest/doctest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "color/color.hpp"
#include "picker/detail/testing.hpp"
#include "picker/picker.hpp"
#include "settings/settings.hpp"

namespace shadeloom::test {

// Capture coordinates in a colour: red and green the low bytes, blue the
// high nibbles of x and y.
inline std::uint32_t pattern_color(std::int32_t x, std::int32_t y) {
    return std::uint32_t(x & 0xFF) << 16 | std::uint32_t(y & 0xFF) << 8 | std::uint32_t((x >> 8) & 0xF) |
           std::uint32_t((y >> 8) & 0xF) << 4;
}

// A 1-pixel black and white checkerboard, for averaging tests.
inline constexpr RECT CHECKER{1500, 600, 1600, 700};

inline std::uint32_t screen_pattern(std::int32_t x, std::int32_t y) {
    if (x >= CHECKER.left && x < CHECKER.right && y >= CHECKER.top && y < CHECKER.bottom) {
        return ((x + y) & 1) ? 0xFFFFFF : 0x000000;
    }
    return pattern_color(x, y);
}

inline Rgb to_rgb(std::uint32_t c) {
    return Rgb{static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
}

// Runs messages until done() or the time is up (real input and X events
// arrive asynchronously).
inline bool pump_until(const std::function<bool()>& done, int timeout_ms = 3000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (GetTickCount() - start > static_cast<DWORD>(timeout_ms)) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

inline void pump_for(int ms) {
    pump_until([] { return false; }, ms);
}

class Harness {
public:
    Settings settings = default_settings();
    std::vector<std::string> log;  // "picked #RRGGBB" or "cancelled", one per completion run
    std::string hint = "Click or press Enter to pick";
    bool posts_work = true;
    std::deque<std::function<void()>> posts;
    HWND main = nullptr;
    HWND pattern = nullptr;
    std::int32_t origin_x = 0, origin_y = 0, width = 0, height = 0;

    Harness() {
        settings.picker.copy_format = "hex";
        origin_x = GetSystemMetrics(SM_XVIRTUALSCREEN);
        origin_y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
        create_windows();
    }
    ~Harness() {
        // Leave no start pending and no pick open for the next test.
        picker_finish(PickResult{});
        deliver_pick_result();
        if (main) DestroyWindow(main);
        if (pattern) DestroyWindow(pattern);
        pump_for(20);  // what the destroyed windows still get is taken here, not by the next harness
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // What the core hands the picker: the settings' values and a completion that records.
    PickHost make_host() {
        PickHost p;
        p.spot_size = settings.picker.spot_size;
        p.zoom = settings.picker.zoom;
        p.hex_upper = settings.format.hex_upper;
        p.hex_hash = settings.format.hex_hash;
        p.hint_text = hint;
        p.font_family = "Segoe UI";
        p.completion = [this](PickResult r) { log.push_back(r.picked ? "picked " + hex_string(r.color, true, true) : "cancelled"); };
        p.post = [this](std::function<void()> body) {
            if (!posts_work) return false;
            posts.push_back(std::move(body));
            return true;
        };
        return p;
    }
    // Opens a pick as the core would: with hide_window, the main window leaves the screen first.
    bool open() {
        if (settings.picker.hide_window && IsWindowVisible(main)) hide_main_to_tray();
        return open_picker_overlay(make_host());
    }
    void run_posts() {
        while (!posts.empty()) {
            auto p = std::move(posts.front());
            posts.pop_front();
            p();
        }
    }
    std::string joined_log() const {
        std::string s;
        for (const std::string& e : log) s += (s.empty() ? "" : ", ") + e;
        return s;
    }

    // The main window: a small solid window over the pattern, in front.
    static constexpr std::uint32_t MAIN_COLOR = 0x3C8C5A;
    static constexpr RECT MAIN_RECT{400, 300, 800, 600};
    static constexpr POINT MAIN_CENTRE{600, 450};

    void show_main() {
        ShowWindow(main, SW_SHOW);
        SetForegroundWindow(main);
        REQUIRE_MESSAGE(wait_screen(MAIN_CENTRE.x, MAIN_CENTRE.y, MAIN_COLOR), "the main window is not on the screen");
    }
    void hide_main_to_tray() {
        ShowWindow(main, SW_HIDE);
        REQUIRE_MESSAGE(wait_uncovered(MAIN_CENTRE.x, MAIN_CENTRE.y), "the pattern does not show where the main window was");
    }

    // The X display's pixel at a capture point.
    std::uint32_t screen_at(std::int32_t x, std::int32_t y) const {
        const HDC dc = GetDC(nullptr);
        const COLORREF c = GetPixel(dc, x + origin_x, y + origin_y);
        ReleaseDC(nullptr, dc);
        return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
    // Runs messages until the display shows `rgb` at a capture point; false when the time is up.
    bool wait_screen(std::int32_t x, std::int32_t y, std::uint32_t rgb, int timeout_ms = 5000) const {
        return pump_until([&] { return screen_at(x, y) == rgb; }, timeout_ms);
    }
    // Runs messages until the display shows what a capture must: the pattern at (x, y), and where
    // the main window was once it is hidden.
    bool wait_uncovered(std::int32_t x, std::int32_t y) const {
        const bool main_gone = !IsWindowVisible(main);
        return wait_screen(x, y, screen_pattern(x, y)) &&
               (!main_gone || wait_screen(MAIN_CENTRE.x, MAIN_CENTRE.y, screen_pattern(MAIN_CENTRE.x, MAIN_CENTRE.y)));
    }
    // Runs messages until the open pick's lens shows the pixel at (x, y) in its centre cell,
    // `cells` cells to the right of the centre showing its right neighbours.
    bool wait_lens(std::int32_t x, std::int32_t y, std::int32_t cells = 0, std::int32_t cell = 10) const {
        return pump_until([&] {
            const PixelRect mag = picker_detail::magnifier_rect();
            const MagnifierLayout m = magnifier_layout(picker_detail::magnifier_scale());
            const std::int32_t c0 = m.padding + m.lens / 2;
            for (std::int32_t i = 0; i <= cells; ++i)
                if (screen_at(mag.left + c0 - 1 + i * cell, mag.top + c0 - 1) != screen_pattern(x + i, y)) return false;
            return true;
        }, 5000);
    }

private:
    static LRESULT CALLBACK pattern_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_PAINT) {
            auto* self = reinterpret_cast<Harness*>(GetWindowLongPtrW(w, GWLP_USERDATA));
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(w, &ps);
            if (self) self->paint_pattern(dc);
            EndPaint(w, &ps);
            return 0;
        }
        if (m == WM_ERASEBKGND) return 1;
        return DefWindowProcW(w, m, wp, lp);
    }
    static LRESULT CALLBACK main_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == WM_PAINT) {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(w, &ps);
            const HBRUSH b = CreateSolidBrush(RGB((MAIN_COLOR >> 16) & 0xFF, (MAIN_COLOR >> 8) & 0xFF, MAIN_COLOR & 0xFF));
            FillRect(dc, &ps.rcPaint, b);
            DeleteObject(b);
            EndPaint(w, &ps);
            return 0;
        }
        return DefWindowProcW(w, m, wp, lp);
    }

    std::vector<std::uint32_t> pattern_pixels;

    void paint_pattern(HDC dc) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), pattern_pixels.data(), &bi, DIB_RGB_COLORS);
    }

    void create_windows() {
        pattern_pixels.resize(static_cast<std::size_t>(width) * height);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) pattern_pixels[static_cast<std::size_t>(y) * width + x] = screen_pattern(x, y);
        }
        const HINSTANCE inst = GetModuleHandleW(nullptr);
        WNDCLASSW wc{};
        wc.lpfnWndProc = pattern_proc;
        wc.hInstance = inst;
        wc.lpszClassName = L"Shadeloom.Test.Pattern";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        RegisterClassW(&wc);
        wc.lpfnWndProc = main_proc;
        wc.lpszClassName = L"Shadeloom.Test.Main";
        RegisterClassW(&wc);
        pattern = CreateWindowExW(WS_EX_TOOLWINDOW, L"Shadeloom.Test.Pattern", L"pattern", WS_POPUP, origin_x, origin_y,
                                  width, height, nullptr, nullptr, inst, nullptr);
        SetWindowLongPtrW(pattern, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        ShowWindow(pattern, SW_SHOWNOACTIVATE);
        UpdateWindow(pattern);
        REQUIRE_MESSAGE(wait_screen(5, 5, screen_pattern(5, 5)), "the pattern is not on the screen");
        main = CreateWindowExW(0, L"Shadeloom.Test.Main", L"main", WS_POPUP, MAIN_RECT.left + origin_x,
                               MAIN_RECT.top + origin_y, MAIN_RECT.right - MAIN_RECT.left,
                               MAIN_RECT.bottom - MAIN_RECT.top, nullptr, nullptr, inst, nullptr);
        show_main();
    }
};

// What the X display shows now, through the screen DC (capture coordinates).
struct Screenshot {
    std::int32_t w = 0, h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(std::int32_t x, std::int32_t y) const { return px[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF; }
};

inline Screenshot screenshot(const Harness& h, const std::string& name) {
    Screenshot s;
    s.w = h.width;
    s.h = h.height;
    std::optional<DibSurface> dib = create_dib(s.w, s.h);
    REQUIRE(dib);
    const HDC screen = GetDC(nullptr);
    BitBlt(dib->dc(), 0, 0, s.w, s.h, screen, h.origin_x, h.origin_y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    s.px.assign(dib->pixels(), dib->pixels() + static_cast<std::size_t>(s.w) * s.h);
    std::vector<unsigned char> rgb;
    rgb.reserve(s.px.size() * 3);
    for (std::uint32_t p : s.px) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    std::filesystem::create_directories(OUT_DIR);
    stbi_write_png((std::string(OUT_DIR) + "/" + name + ".png").c_str(), s.w, s.h, 3, rgb.data(), s.w * 3);
    return s;
}

}  // namespace shadeloom::test
