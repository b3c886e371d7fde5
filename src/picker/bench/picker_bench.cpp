// The picker's figures under Wine: capture, first frame, move, move-to-paint
// and memory. Run by scripts/bench.d/picker; prints one line per figure.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "move_bench_common.hpp"
#include "picker/detail/testing.hpp"
#include "picker/picker.hpp"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++shadeloom::bench::g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace shadeloom;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Committed private and mapped memory. Wine keeps PrivateUsage flat (DIB
// sections are not counted there), so the address space is walked instead.
double committed_mb() {
    std::uint64_t total = 0;
    MEMORY_BASIC_INFORMATION mbi;
    for (char* p = nullptr; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;
         p = static_cast<char*>(mbi.BaseAddress) + mbi.RegionSize) {
        if (mbi.State == MEM_COMMIT && mbi.Type != MEM_IMAGE) total += mbi.RegionSize;
        if (static_cast<char*>(mbi.BaseAddress) + mbi.RegionSize < p) break;
    }
    return static_cast<double>(total) / (1024.0 * 1024.0);
}

struct Host {
    std::deque<std::function<void()>> queue;  // posts, run at once
    PickHost pick() {
        PickHost p;
        p.hint_text = "Click or press Enter to pick, Esc to cancel";
        p.font_family = "Segoe UI";
        p.completion = [](PickResult) {};
        p.post = [this](std::function<void()> f) {
            queue.push_back(std::move(f));
            return true;
        };
        return p;
    }
    void drain() {
        while (!queue.empty()) {
            auto f = std::move(queue.front());
            queue.pop_front();
            f();
        }
    }
};

// The overlay's opening to the end of the first WM_PAINT (UpdateWindow paints in place).
double first_frame(Host& h) {
    const auto t0 = Clock::now();
    open_picker_overlay(h.pick());
    h.drain();
    return ms_since(t0);
}

void end_pick(Host& h) {
    picker_finish(PickResult{});
    h.drain();
    pump();
}

LRESULT CALLBACK baseline_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(w, &ps);
        auto* dib = reinterpret_cast<DibSurface*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        const RECT& r = ps.rcPaint;
        if (dib) BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dib->dc(), r.left, r.top, SRCCOPY);
        EndPaint(w, &ps);
        return 0;
    }
    if (m == WM_ERASEBKGND) return 1;
    return DefWindowProcW(w, m, wp, lp);
}

// The bare road: capture, create, show, foreground, paint.
double baseline_frame() {
    const std::int32_t ox = GetSystemMetrics(SM_XVIRTUALSCREEN), oy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const std::int32_t w = GetSystemMetrics(SM_CXVIRTUALSCREEN), hgt = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const auto t0 = Clock::now();
    std::optional<DibSurface> dib = create_dib(w, hgt);
    const HDC screen = GetDC(nullptr);
    BitBlt(dib->dc(), 0, 0, w, hgt, screen, ox, oy, SRCCOPY | CAPTUREBLT);
    ReleaseDC(nullptr, screen);
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"Shadeloom.Bench.Baseline", L"baseline",
                                        WS_POPUP, ox, oy, w, hgt, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&*dib));
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    UpdateWindow(window);
    const double ms = ms_since(t0);
    DestroyWindow(window);
    pump();
    return ms;
}

}  // namespace

int main() {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const std::int32_t w = GetSystemMetrics(SM_CXVIRTUALSCREEN), hgt = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const std::int32_t ox = GetSystemMetrics(SM_XVIRTUALSCREEN), oy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    SetCursorPos(ox + w / 3, oy + hgt / 3);
    WNDCLASSW wc{};
    wc.lpfnWndProc = baseline_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Shadeloom.Bench.Baseline";
    RegisterClassW(&wc);

    Host h;
    const double cold = first_frame(h);
    end_pick(h);
    const double before_mb = committed_mb();
    first_frame(h);
    const double open_mb = committed_mb();
    end_pick(h);
    const double after_mb = committed_mb();

    std::vector<double> capture;
    for (int i = 0; i < 15; ++i) {
        const auto t0 = Clock::now();
        std::optional<DibSurface> dib = create_dib(w, hgt);
        const HDC screen = GetDC(nullptr);
        BitBlt(dib->dc(), 0, 0, w, hgt, screen, ox, oy, SRCCOPY | CAPTUREBLT);
        ReleaseDC(nullptr, screen);
        GdiFlush();
        capture.push_back(ms_since(t0));
    }
    std::vector<double> warm, base;
    for (int i = 0; i < 15; ++i) {
        warm.push_back(first_frame(h));
        end_pick(h);
        base.push_back(baseline_frame());
    }
    std::printf("picker/capture %dx%d: %.2f ms\n", w, hgt, median(capture));
    std::printf("picker/first-frame %dx%d: warm %.2f ms, cold %.2f ms, baseline %.2f ms, ratio %.2f\n", w, hgt,
                median(warm), cold, median(base), median(warm) / median(base));

    // Move-to-paint at the open pick's scale (1 under this prefix).
    first_frame(h);
    const HWND overlay = picker_detail::overlay_window();
    std::vector<double> move_paint;
    for (int i = 0; i < 200; ++i) {
        const auto t0 = Clock::now();
        SendMessageW(overlay, WM_MOUSEMOVE, 0, MAKELPARAM(300 + (i % 100) * 5, 300 + (i % 50) * 3));
        move_paint.push_back(ms_since(t0));
    }
    end_pick(h);
    std::printf("picker/move-to-paint: %.3f ms\n", median(move_paint));

    for (int s = 1; s <= 3; ++s) {
        const MagnifierLayout m = magnifier_layout(s);
        std::optional<DibSurface> out = create_dib(m.width, m.height);
        picker_detail::GdiText text("Segoe UI");
        text.set_target(out->dc());
        const bench::MoveFigures f = bench::measure_moves(s, out->buffer(), text.painter());
        std::printf("picker/move scale%d: render %.3f ms, allocations %ld\n", s, f.median_ms, f.allocations_per_move);
    }
    const double capture_mb = 4.0 * w * hgt / (1024.0 * 1024.0);
    std::printf("picker/memory %dx%d: capture %.2f MB, extra %.2f MB, after-pick delta %.2f MB (committed)\n", w, hgt, capture_mb,
                open_mb - before_mb - capture_mb, after_mb - before_mb);
    return 0;
}
