#include <doctest/doctest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/host.hpp"
#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/backends/win32/tests/child_process.hpp"
#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/core/timer.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/window/window.hpp"
#include "win/detail/native_win32.hpp"
#include "win/frame.hpp"
#include "win/placement.hpp"
#include "win/window_icons.hpp"

using namespace shadeloom;
using namespace std::chrono_literals;

namespace {

constexpr wchar_t PERSONALIZE[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr int LEFT = 300, TOP = 200;

bool pump_until(toolkit::Win32EventLoop& loop, const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
    if (done()) return true;
    const auto until = std::chrono::steady_clock::now() + limit;
    toolkit::Timer poll;
    poll.start(toolkit::Timer::Mode::repeated, 5ms, [&] {
        if (done() || std::chrono::steady_clock::now() > until) loop.quit();
    });
    loop.run();
    return done();
}

void pump_for(toolkit::Win32EventLoop& loop, std::chrono::milliseconds span) {
    toolkit::Timer::single_shot(span, [&] { loop.quit(); });
    loop.run();
}

// A plain frameless toolkit window with a trivial scene and the main window's width limits,
// linked to a desktop record the way the core will link MainWindow.
struct Scene {
    toolkit::Win32Platform platform;
    toolkit::Window window;
    std::shared_ptr<DesktopWindow> desktop = std::make_shared<DesktopWindow>();
    double preferred = 400;
    std::string theme = "light";
    std::vector<bool> dark_flags;
    std::vector<std::pair<int, int>> icon_images;

    explicit Scene(bool show = true, bool style = true) {
        window.background = toolkit::Color::from_rgb(0x2050D0);
        auto& card = window.add<toolkit::Rectangle>();
        card.x = 20, card.y = 60, card.width = 200, card.height = 100;
        card.background = toolkit::Color::from_rgb(0xF0C020);
        window.min_width = 380;
        window.max_width = 560;
        window.min_height = 360;
        window.set_size({400, 400});
        window.set_position({LEFT, TOP});
        MainWindowLink& link = desktop->link;
        link.window = [this] { return &window; };
        link.preferred_height = [this] { return preferred; };
        link.theme = [this] { return theme; };
        link.set_dark = [this](bool dark) { dark_flags.push_back(dark); };
        link.set_icons = [this](RgbaImage s, RgbaImage l) { icon_images.emplace_back(s.width, l.width); };
        if (show) {
            window.show();
            desktop->window_visible = true;
        }
        if (!style) {
            if (show) REQUIRE(pump_until(loop(), [this] { return test::at_rest(window); }));
            return;
        }
        schedule_window_styling(desktop, 0);
        REQUIRE(pump_until(loop(), [this] { return desktop->main_hwnd.has_value(); }));
        if (show) REQUIRE(pump_until(loop(), [this] { return test::at_rest(window); }));
    }
    toolkit::Win32EventLoop& loop() { return platform.win32_event_loop(); }
    HWND hwnd() const { return static_cast<HWND>(window.native_handle()); }
    RECT rect() const {
        RECT r{};
        GetWindowRect(hwnd(), &r);
        return r;
    }
    LRESULT hit(int x, int y) const { return SendMessageW(hwnd(), WM_NCHITTEST, 0, MAKELPARAM(x, y)); }
};

int icon_width(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bm.bmWidth;
}

void set_light_theme_value(std::optional<DWORD> value) {
    if (value) {
        RegSetKeyValueW(HKEY_CURRENT_USER, PERSONALIZE, L"AppsUseLightTheme", REG_DWORD, &*value, sizeof(DWORD));
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, PERSONALIZE, L"AppsUseLightTheme");
    }
}

using send_input::mouse_button;
using send_input::mouse_to;

// Waits on another thread up to 10 s for `done`.
bool wait_for(const std::function<bool()>& done) {
    for (const DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(10))
        if (done()) return true;
    return done();
}

// Drags from `from` by (dx, dy) from another thread: the UI thread sits in the move loop, which
// has ended when this returns.
void drag(Scene& s, POINT from, int dx, int dy) {
    std::atomic<bool> done = false, started = false, ended = false;
    const DWORD ui_thread = GetWindowThreadProcessId(s.hwnd(), nullptr);
    auto in_move_loop = [ui_thread] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(ui_thread, &info) && (info.flags & GUI_INMOVESIZE) != 0;
    };
    std::thread mover([&] {
        mouse_to(from.x, from.y);
        wait_for([&] {
            POINT at{};
            return GetCursorPos(&at) && std::abs(at.x - from.x) <= 1 && std::abs(at.y - from.y) <= 1;
        });
        Sleep(80);  // pacing: the window sees the pointer arrive before the press
        mouse_button(MOUSEEVENTF_LEFTDOWN);
        started = wait_for(in_move_loop);
        for (int i = 1; i <= 10; ++i) {
            mouse_to(from.x + dx * i / 10, from.y + dy * i / 10);
            Sleep(20);  // pacing: the loop takes each step
        }
        Sleep(80);  // pacing: the last step is taken before the release
        mouse_button(MOUSEEVENTF_LEFTUP);
        ended = wait_for([&] { return !in_move_loop(); });
        done = true;
    });
    pump_until(s.loop(), [&] { return done.load(); }, 30000ms);
    mover.join();
    CHECK_MESSAGE(started, "the press did not start the move or size loop");
    CHECK_MESSAGE(ended, "the move or size loop did not end");
}

}  // namespace

TEST_CASE("styled window: hit test, style bits, icons, no maximise") {
    Scene s;
    const RECT r = s.rect();
    const UINT dpi = GetDpiForWindow(s.hwnd());
    const CaptionBands b = caption_bands(int(dpi));
    MESSAGE("DPI ", dpi, ": bands ", b.border, " / ", b.caption, " / ", b.buttons);
    const char* expect = std::getenv("FRAME_TEST_EXPECT_DPI");
    if (expect && *expect) {
        REQUIRE(dpi == UINT(std::atoi(expect)));
        if (dpi == 144) CHECK(b == CaptionBands{9, 66, 246});
    }

    struct Case {
        const char* name;
        int x, y;
        LRESULT hit;
    };
    const int mid_y = (r.top + r.bottom) / 2;
    const Case cases[] = {
        {"caption", r.left + 60, r.top + 10, HTCAPTION},
        {"caption, last row", r.left + 60, r.top + b.caption - 1, HTCAPTION},
        {"below caption", r.left + 60, r.top + b.caption, HTCLIENT},
        {"title bar buttons", r.right - b.buttons, r.top + 10, HTCLIENT},
        {"left border", r.left + b.border - 1, mid_y, HTLEFT},
        {"inside left border", r.left + b.border, mid_y, HTCLIENT},
        {"right border", r.right - b.border, mid_y, HTRIGHT},
        {"inside right border", r.right - b.border - 1, mid_y, HTCLIENT},
        {"content", r.left + 100, mid_y, HTCLIENT},
    };
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        CHECK(s.hit(c.x, c.y) == c.hit);
    }

    const LONG_PTR style = GetWindowLongPtrW(s.hwnd(), GWL_STYLE);
    CHECK((style & WS_THICKFRAME) != 0);
    CHECK((style & WS_MAXIMIZEBOX) == 0);
    // The frame change keeps the client over the whole window: no visible border.
    RECT client{};
    GetClientRect(s.hwnd(), &client);
    CHECK(client.right == r.right - r.left);
    CHECK(client.bottom == r.bottom - r.top);

    CHECK(SendMessageW(s.hwnd(), WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(r.left + 60, r.top + 10)) == 0);
    pump_for(s.loop(), 50ms);  // nothing may maximise it within this
    CHECK_FALSE(IsZoomed(s.hwnd()));

    const auto small = reinterpret_cast<HICON>(SendMessageW(s.hwnd(), WM_GETICON, ICON_SMALL, 0));
    const auto big = reinterpret_cast<HICON>(SendMessageW(s.hwnd(), WM_GETICON, ICON_BIG, 0));
    CHECK(icon_width(small) == GetSystemMetricsForDpi(SM_CXSMICON, dpi));
    CHECK(icon_width(big) == GetSystemMetricsForDpi(SM_CXICON, dpi));
    const double scale = s.window.scale_factor();
    REQUIRE(s.icon_images.size() == 1);
    CHECK(s.icon_images[0] == std::pair{icon_sizes(scale).small, icon_sizes(scale).large});
    if (expect && *expect && dpi == 144) {
        CHECK(icon_width(small) == 24);
        CHECK(icon_width(big) == 48);
        CHECK(s.icon_images[0] == std::pair{27, 60});
    }
    MESSAGE("icons ", icon_width(small), " / ", icon_width(big), ", images ", s.icon_images[0].first, " / ",
            s.icon_images[0].second);

    // Setting them again destroys only the replaced icons of our own.
    set_window_icons(s.hwnd());
    ICONINFO gone{};
    CHECK_FALSE(GetIconInfo(small, &gone));
    const auto small_again = reinterpret_cast<HICON>(SendMessageW(s.hwnd(), WM_GETICON, ICON_SMALL, 0));
    CHECK(icon_width(small_again) == GetSystemMetricsForDpi(SM_CXSMICON, dpi));
}

TEST_CASE("a foreign icon is not destroyed") {
    Scene s;
    HICON foreign = CreateIcon(GetModuleHandleW(nullptr), 16, 16, 1, 1, std::vector<BYTE>(32, 0xFF).data(),
                               std::vector<BYTE>(32, 0).data());
    REQUIRE(foreign);
    SendMessageW(s.hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(foreign));
    set_window_icons(s.hwnd());
    ICONINFO info{};
    CHECK(GetIconInfo(foreign, &info));
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyIcon(foreign);
}

TEST_CASE("dragging the caption moves the window; the right border resizes within the limits") {
    Scene s;
    SetForegroundWindow(s.hwnd());
    REQUIRE(pump_until(s.loop(), [&] { return GetForegroundWindow() == s.hwnd(); }));
    const RECT before = s.rect();
    drag(s, {before.left + 80, before.top + 20}, 120, 70);
    const RECT moved = s.rect();
    CHECK(moved.left == before.left + 120);
    CHECK(moved.top == before.top + 70);
    CHECK(moved.right - moved.left == before.right - before.left);

    const int mid_y = (moved.top + moved.bottom) / 2;
    drag(s, {moved.right - 2, mid_y}, 400, 0);
    const RECT wide = s.rect();
    CHECK(wide.left == moved.left);
    // Held at the maximum however far the drag went (Wine's size loop stops a pixel short).
    CHECK(wide.right - wide.left <= 560);
    CHECK(wide.right - wide.left >= 559);
    drag(s, {wide.right - 2, mid_y}, -400, 0);
    CHECK(s.rect().right - s.rect().left >= 380);
    CHECK(s.rect().right - s.rect().left <= 381);
}

TEST_CASE("styling goes on when every DWM call fails") {
    detail::DwmCalls& calls = detail::dwm_calls();
    const detail::DwmCalls saved = calls;
    static int failed = 0;
    calls.set_attribute = [](HWND, DWORD, LPCVOID, DWORD) -> HRESULT { return ++failed, E_FAIL; };
    calls.extend_frame = [](HWND, const MARGINS*) -> HRESULT { return ++failed, E_FAIL; };
    {
        Scene s;
        s.preferred = 500;
        schedule_window_styling(s.desktop, 0);
        CHECK(pump_until(s.loop(), [&] { return s.rect().bottom - s.rect().top == 500; }));
        CHECK(failed >= 6);  // extension, corners and the four colours
        CHECK(s.hit(s.rect().left + 60, s.rect().top + 10) == HTCAPTION);
        CHECK(s.rect().bottom - s.rect().top == 500);
    }
    calls = saved;
}

TEST_CASE("the styled window is drawn edge to edge") {
    Scene s;
    const RECT r = s.rect();
    const int w = r.right - r.left, h = r.bottom - r.top;
    // A magenta backdrop 20 px larger on each side: a native caption or border would show
    // between it and the content.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    wc.lpszClassName = L"frame_test.Backdrop";
    RegisterClassW(&wc);
    HWND backdrop = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, r.left - 20,
                                    r.top - 20, w + 40, h + 40, nullptr, nullptr, wc.hInstance, nullptr);
    REQUIRE(backdrop);
    SetWindowPos(s.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(s.hwnd());
    const std::uint32_t magenta = 0xFFFF00FF;
    struct Probe {
        const char* name;
        int x, y;
        bool inside;
    };
    const Probe probes[] = {
        {"top left", 0, 0, true},          {"top right", w - 1, 0, true},     {"bottom left", 0, h - 1, true},
        {"bottom right", w - 1, h - 1, true}, {"top middle", w / 2, 0, true},   {"left middle", 0, h / 2, true},
        {"above", w / 2, -1, false},       {"left of", -1, h / 2, false},     {"right of", w, h / 2, false},
        {"below", w / 2, h, false},
    };
    // Whatever the scene paints fills the window to its outermost pixels.
    auto drawn = [&](const toolkit::PixelBuffer& shot) {
        const std::uint32_t content = shot.row(20 + h / 2)[20 + w - 10];
        bool all = content == 0xFF2050D0 && shot.row(20 + 70)[20 + 30] == 0xFFF0C020;
        for (const Probe& p : probes) all = all && shot.row(p.y + 20)[p.x + 20] == (p.inside ? content : magenta);
        return all;
    };
    const toolkit::PixelBuffer shot =
        test::capture_when(s.loop(), r.left - 20, r.top - 20, w + 40, h + 40, drawn, "frame_test_window.png");
    DestroyWindow(backdrop);
    DeleteObject(wc.hbrBackground);
    REQUIRE(shot.width() == w + 40);
    const std::uint32_t content = shot.row(20 + h / 2)[20 + w - 10];
    CHECK(content == 0xFF2050D0);
    CHECK(shot.row(20 + 70)[20 + 30] == 0xFFF0C020);  // the card
    for (const Probe& p : probes) {
        INFO(std::string(p.name));
        CHECK(shot.row(p.y + 20)[p.x + 20] == (p.inside ? content : magenta));
    }
}

TEST_CASE("theme from the registry, and again on ImmersiveColorSet") {
    Scene s;
    s.theme = "system";
    struct Case {
        const char* name;
        std::optional<DWORD> value;
        bool dark;
    };
    const Case cases[] = {{"0", 0, true}, {"1", 1, false}, {"deleted", std::nullopt, false}};
    for (const Case& c : cases) {
        INFO(std::string(c.name));
        set_light_theme_value(c.value);
        apply_theme(*s.desktop);
        CHECK(s.dark_flags.back() == c.dark);
    }
    // A string "0" is not a DWORD: light.
    RegSetKeyValueW(HKEY_CURRENT_USER, PERSONALIZE, L"AppsUseLightTheme", REG_SZ, L"0", 4);
    apply_theme(*s.desktop);
    CHECK_FALSE(s.dark_flags.back());

    std::optional<HostWindow> host = create_host_window([&](HostEvent e) {
        if (e == HostEvent::ThemeChanged) apply_theme(*s.desktop);
    });
    REQUIRE(host);
    set_light_theme_value(0);
    const std::size_t before = s.dark_flags.size();
    const wchar_t topic[] = L"ImmersiveColorSet";
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(topic), SMTO_ABORTIFHUNG, 2000,
                        &result);
    CHECK(pump_until(s.loop(), [&] { return s.dark_flags.size() > before; }));
    CHECK(s.dark_flags.back());
    set_light_theme_value(std::nullopt);
}

TEST_CASE("fitting against the real work area") {
    Scene s;
    const auto work = *detail::work_area(s.hwnd());
    const double scale = s.window.scale_factor();

    SUBCASE("near the bottom: moved up and capped at the work height") {
        s.window.set_position({LEFT, work.bottom - 150});
        s.preferred = 100000;
        fit_window_height(s.desktop, false);
        CHECK(pump_until(s.loop(), [&] { return s.rect().bottom - s.rect().top == work.height(); }));
        const RECT r = s.rect();
        CHECK(r.top == work.top);
        CHECK(r.bottom - r.top == work.height());
    }
    SUBCASE("near the bottom: moved up just enough") {
        s.window.set_position({LEFT, work.bottom - 150});
        s.preferred = 500;
        fit_window_height(s.desktop, false);
        CHECK(pump_until(s.loop(), [&] { return s.rect().bottom == work.bottom; }));
        const RECT r = s.rect();
        CHECK(r.bottom == work.bottom);
        CHECK(r.bottom - r.top == int(500 * scale + 0.5));
    }
    SUBCASE("an animated fit reaches its target") {
        s.preferred = 620;
        fit_window_height(s.desktop, true);
        CHECK(s.desktop->height_timer.running());
        CHECK(pump_until(s.loop(), [&] { return !s.desktop->height_timer.running(); }, 5000ms));
        CHECK(pump_until(s.loop(), [&] { return s.rect().bottom - s.rect().top == int(620 * scale + 0.5); }));
        CHECK(s.rect().bottom - s.rect().top == int(620 * scale + 0.5));
    }
    SUBCASE("a hidden window is sized at once") {
        s.window.hide();
        s.desktop->window_visible = false;
        s.preferred = 530;
        fit_window_height(s.desktop, true);
        CHECK_FALSE(s.desktop->height_timer.running());
        CHECK(pump_until(s.loop(), [&] { return s.rect().bottom - s.rect().top == int(530 * scale + 0.5); }));
        CHECK(s.rect().bottom - s.rect().top == int(530 * scale + 0.5));
    }
}

TEST_CASE("show_main_window restores, raises and restyles") {
    Scene s;
    ShowWindow(s.hwnd(), SW_MINIMIZE);
    REQUIRE(pump_until(s.loop(), [&] { return IsIconic(s.hwnd()) != FALSE; }));
    const std::size_t themes = s.dark_flags.size();
    s.preferred = 450;
    show_main_window(s.desktop);
    CHECK(pump_until(s.loop(), [&] {
        return !IsIconic(s.hwnd()) && s.dark_flags.size() == themes + 1 &&
               s.rect().bottom - s.rect().top == int(450 * s.window.scale_factor() + 0.5);
    }));
    CHECK_FALSE(IsIconic(s.hwnd()));
    CHECK(IsWindowVisible(s.hwnd()));
    CHECK(s.desktop->window_visible);
    CHECK(s.dark_flags.size() == themes + 1);
    CHECK(s.rect().bottom - s.rect().top == int(450 * s.window.scale_factor() + 0.5));

    WindowState state;
    ShowWindow(s.hwnd(), SW_MINIMIZE);
    REQUIRE(pump_until(s.loop(), [&] { return IsIconic(s.hwnd()) != FALSE; }));
    remember_window_geometry(*s.desktop, state);
    CHECK_FALSE(state.w);
    bring_to_front(s.hwnd());
    CHECK(pump_until(s.loop(), [&] { return !IsIconic(s.hwnd()); }));
    CHECK_FALSE(IsIconic(s.hwnd()));
    remember_window_geometry(*s.desktop, state);
    CHECK(state.x == s.rect().left);
    CHECK(state.w);
}

TEST_CASE("a tray start: styled while hidden") {
    Scene s(false);
    CHECK_FALSE(IsWindowVisible(s.hwnd()));
    CHECK((GetWindowLongPtrW(s.hwnd(), GWL_STYLE) & WS_THICKFRAME) != 0);
}

// Only in its own serial run: it changes every new process's DPI.
TEST_CASE("child run at DPI 144" * doctest::skip(!::test::has_variable("FRAME_TEST_DPI_PARENT"))) {
    const wchar_t desktop_key[] = L"Control Panel\\Desktop";
    const DWORD dpi = 144;
    REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, desktop_key, L"LogPixels", REG_DWORD, &dpi, sizeof dpi) == ERROR_SUCCESS);
    SetEnvironmentVariableW(L"FRAME_TEST_DPI_PARENT", nullptr);
    SetEnvironmentVariableW(L"FRAME_TEST_EXPECT_DPI", L"144");
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" \"--test-case=styled window*\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    DWORD code = 1;
    if (started) {
        WaitForSingleObject(pi.hProcess, 60000);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, desktop_key, L"LogPixels");
    SetEnvironmentVariableW(L"FRAME_TEST_EXPECT_DPI", nullptr);
    CHECK(started);
    CHECK(code == 0);
}
