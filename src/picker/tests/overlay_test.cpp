#include <doctest/doctest.h>

#include <windows.h>

#include <imm.h>

#include <vector>

#include "wine_harness.hpp"

using namespace shadeloom;
using namespace shadeloom::test;

namespace {

INPUT key(WORD vk, bool up = false) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

INPUT mouse(DWORD flags, DWORD data = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    return in;
}

INPUT wheel(std::int32_t delta) { return mouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(delta)); }

void send(std::vector<INPUT> inputs) { SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }

std::vector<INPUT> tap(WORD vk) { return {key(vk), key(vk, true)}; }
std::vector<INPUT> with(WORD modifier, WORD vk) {
    return {key(modifier), key(vk), key(vk, true), key(modifier, true)};
}

POINT cursor_in_capture(const Harness& h) {
    POINT p{};
    GetCursorPos(&p);
    return POINT{p.x - h.origin_x, p.y - h.origin_y};
}

// Opens a pick with the cursor at a capture point and waits for the overlay to
// have the focus.
void open_at(Harness& h, std::int32_t x, std::int32_t y) {
    SetCursorPos(x + h.origin_x, y + h.origin_y);
    REQUIRE(pump_until([&] {
        const POINT p = cursor_in_capture(h);
        return p.x == x && p.y == y;
    }));
    REQUIRE(h.open());
    REQUIRE(is_picking());
    REQUIRE(pump_until([] { return GetFocus() == picker_detail::overlay_window(); }));
    h.log.clear();
}

PixelRect expected_magnifier(const Harness& h, POINT c) {
    const MonitorAt mon = monitor_at(c.x + h.origin_x, c.y + h.origin_y);
    const PixelRect m{mon.rect.left - h.origin_x, mon.rect.top - h.origin_y, mon.rect.right - h.origin_x,
                    mon.rect.bottom - h.origin_y};
    return place_magnifier(magnifier_layout(mon.scale), m, c.x, c.y);
}

}  // namespace

TEST_CASE("keys and mouse on the overlay") {
    enum Outcome { PICKED, CANCELLED, OPEN };
    struct Case {
        const char* what;
        std::vector<INPUT> input;
        Outcome outcome;
        std::int32_t dx, dy;   // cursor movement
        std::int32_t dzoom;    // zoom index change
    };
    const Case cases[] = {
        {"Enter", tap(VK_RETURN), PICKED, 0, 0, 0},
        {"Space", tap(VK_SPACE), PICKED, 0, 0, 0},
        {"Escape", tap(VK_ESCAPE), CANCELLED, 0, 0, 0},
        {"a letter is swallowed", tap('A'), OPEN, 0, 0, 0},
        {"F5 is swallowed", tap(VK_F5), OPEN, 0, 0, 0},
        {"Left", tap(VK_LEFT), OPEN, -1, 0, 0},
        {"Down", tap(VK_DOWN), OPEN, 0, 1, 0},
        {"Shift+Right", with(VK_SHIFT, VK_RIGHT), OPEN, 10, 0, 0},
        {"Shift+Up", with(VK_SHIFT, VK_UP), OPEN, 0, -10, 0},
        {"numpad plus", tap(VK_ADD), OPEN, 0, 0, 1},
        {"OEM plus", tap(VK_OEM_PLUS), OPEN, 0, 0, 1},
        {"numpad minus", tap(VK_SUBTRACT), OPEN, 0, 0, -1},
        {"OEM minus", tap(VK_OEM_MINUS), OPEN, 0, 0, -1},
        {"wheel up", {wheel(WHEEL_DELTA)}, OPEN, 0, 0, 1},
        {"wheel down", {wheel(-WHEEL_DELTA)}, OPEN, 0, 0, -1},
        {"wheel delta 0 changes nothing", {wheel(0)}, OPEN, 0, 0, 0},
        {"a third of a notch waits", {wheel(40)}, OPEN, 0, 0, 0},
        {"three thirds make a notch", {wheel(40), wheel(40), wheel(40)}, OPEN, 0, 0, 1},
        {"left click", {mouse(MOUSEEVENTF_LEFTDOWN), mouse(MOUSEEVENTF_LEFTUP)}, PICKED, 0, 0, 0},
        {"right click", {mouse(MOUSEEVENTF_RIGHTDOWN), mouse(MOUSEEVENTF_RIGHTUP)}, CANCELLED, 0, 0, 0},
        {"left release without a press", {mouse(MOUSEEVENTF_LEFTUP)}, OPEN, 0, 0, 0},
        {"right release without a press", {mouse(MOUSEEVENTF_RIGHTUP)}, OPEN, 0, 0, 0},
        {"Alt+F4", with(VK_MENU, VK_F4), CANCELLED, 0, 0, 0},
    };
    Harness h;
    h.settings.picker.hide_window = false;
    for (const Case& c : cases) {
        CAPTURE(c.what);
        open_at(h, 900, 500);
        const POINT before = cursor_in_capture(h);
        const std::uint32_t zoom = picker_detail::zoom_index();
        send(c.input);
        if (c.outcome == OPEN) {
            // A swallowed input changes nothing: then the wait is the window in which nothing may happen.
            const bool changes = c.dx != 0 || c.dy != 0 || c.dzoom != 0;
            pump_until([&] {
                const POINT p = cursor_in_capture(h);
                return p.x != before.x || p.y != before.y || picker_detail::zoom_index() != zoom || !is_picking();
            }, changes ? 5000 : 300);
            REQUIRE(is_picking());
            const POINT after = cursor_in_capture(h);
            CHECK(after.x - before.x == c.dx);
            CHECK(after.y - before.y == c.dy);
            CHECK(int(picker_detail::zoom_index()) - int(zoom) == c.dzoom);
            // The magnifier follows the mouse move that the nudge produces.
            CHECK(pump_until([&] { return picker_detail::magnifier_rect() == expected_magnifier(h, after); }));
            picker_finish(PickResult{});
        } else {
            CHECK(pump_until([] { return !is_picking(); }));
        }
        h.run_posts();
        const std::string picked = "picked " + hex_string(to_rgb(pattern_color(900, 500)), true, true);
        const bool has_color = h.log.size() == 1 && h.log[0] == picked;
        CHECK(has_color == (c.outcome == PICKED));
        if (c.outcome == CANCELLED) CHECK(h.joined_log() == "cancelled");
        h.log.clear();
    }
}

TEST_CASE("a new pick starts its wheel count afresh") {
    Harness h;
    h.settings.picker.hide_window = false;
    open_at(h, 900, 500);
    const std::uint32_t zoom = picker_detail::zoom_index();
    send({wheel(60)});
    pump_for(300);
    send(tap(VK_ESCAPE));
    REQUIRE(pump_until([] { return !is_picking(); }));
    h.run_posts();

    open_at(h, 900, 500);
    send({wheel(60)});
    pump_for(300);
    CHECK(picker_detail::zoom_index() == zoom);
    send({wheel(60)});
    CHECK(pump_until([&] { return picker_detail::zoom_index() == zoom + 1; }));
}

TEST_CASE("the overlay has no input context, the main window keeps its own") {
    // Under Wine no IME takes keys; that they then arrive as themselves, not
    // as VK_PROCESSKEY, only Windows with an East Asian IME on can show.
    const auto has_context = [](HWND window) {
        const HIMC imc = ImmGetContext(window);
        if (imc) ImmReleaseContext(window, imc);
        return imc != nullptr;
    };
    Harness h;
    h.settings.picker.hide_window = false;
    REQUIRE(has_context(h.main));
    open_at(h, 900, 500);
    CHECK_FALSE(has_context(picker_detail::overlay_window()));
    CHECK(has_context(h.main));
    send(tap(VK_ESCAPE));
    REQUIRE(pump_until([] { return !is_picking(); }));
    h.run_posts();
    CHECK(has_context(h.main));
}

TEST_CASE("a left click samples at the release point") {
    Harness h;
    h.settings.picker.hide_window = false;
    open_at(h, 900, 500);
    send({mouse(MOUSEEVENTF_LEFTDOWN)});
    REQUIRE(pump_until([] { return GetCapture() == picker_detail::overlay_window(); }));
    SetCursorPos(905 + h.origin_x, 503 + h.origin_y);
    // The overlay has taken the move once its magnifier follows.
    REQUIRE(pump_until([&] { return picker_detail::magnifier_rect() == expected_magnifier(h, POINT{905, 503}); }));
    REQUIRE(is_picking());
    send({mouse(MOUSEEVENTF_LEFTUP)});
    REQUIRE(pump_until([] { return !is_picking(); }));
    h.run_posts();
    CHECK(h.joined_log() == "picked " + hex_string(to_rgb(pattern_color(905, 503)), true, true));
}

TEST_CASE("activation loss and WM_CLOSE cancel") {
    Harness h;
    h.settings.picker.hide_window = false;
    open_at(h, 900, 500);
    SetForegroundWindow(h.main);
    CHECK(pump_until([] { return !is_picking(); }));
    h.run_posts();
    CHECK(h.joined_log() == "cancelled");

    open_at(h, 900, 500);
    PostMessageW(picker_detail::overlay_window(), WM_CLOSE, 0, 0);
    CHECK(pump_until([] { return !is_picking(); }));
    h.run_posts();
    CHECK(h.joined_log() == "cancelled");
}

namespace {
HWND g_watched = nullptr;
std::vector<std::pair<UINT, bool>> g_seen;  // message, is_picking() while it arrived
LRESULT CALLBACK watch(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->hwnd == g_watched &&
        (m->message == WM_ACTIVATE || m->message == WM_CAPTURECHANGED || m->message == WM_DESTROY)) {
        g_seen.emplace_back(m->message, is_picking());
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}
}  // namespace

TEST_CASE("the state is gone before the window is destroyed") {
    Harness h;
    h.settings.picker.hide_window = false;
    open_at(h, 900, 500);
    g_watched = picker_detail::overlay_window();
    send({mouse(MOUSEEVENTF_LEFTDOWN)});
    REQUIRE_MESSAGE(pump_until([] { return GetCapture() == picker_detail::overlay_window(); }),
                    "the overlay does not hold the mouse capture");
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watch, nullptr, GetCurrentThreadId());
    g_seen.clear();
    send(tap(VK_ESCAPE));
    CHECK(pump_until([] { return !is_picking(); }));
    UnhookWindowsHookEx(hook);
    send({mouse(MOUSEEVENTF_LEFTUP)});
    pump_for(30);  // the release is taken here, not by the next test's overlay
    REQUIRE_FALSE(g_seen.empty());
    bool destroyed = false;
    for (const auto& [message, picking] : g_seen) {
        destroyed = destroyed || message == WM_DESTROY;
        CHECK_MESSAGE(!picking, "message ", message);
    }
    CHECK(destroyed);
    h.run_posts();
    CHECK(h.joined_log() == "cancelled");
}

TEST_CASE("fifty picks leave no GDI object and no memory behind") {
    Harness h;
    h.settings.picker.hide_window = false;
    // Committed private and mapped memory: Wine keeps PrivateUsage flat.
    const auto private_bytes = [] {
        std::int64_t total = 0;
        MEMORY_BASIC_INFORMATION mbi;
        for (char* p = nullptr; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;
             p = static_cast<char*>(mbi.BaseAddress) + mbi.RegionSize) {
            if (mbi.State == MEM_COMMIT && mbi.Type != MEM_IMAGE) total += static_cast<std::int64_t>(mbi.RegionSize);
            if (static_cast<char*>(mbi.BaseAddress) + mbi.RegionSize < p) break;
        }
        return total;
    };
    const auto one_pick = [&](int i) {
        open_at(h, 300 + i * 7, 200 + i * 5);
        send(tap(i % 2 ? VK_RETURN : VK_ESCAPE));
        REQUIRE(pump_until([] { return !is_picking(); }));
        h.run_posts();
        CHECK(picker_detail::live_gdi_objects() == 0);
    };
    for (int i = 0; i < 3; ++i) one_pick(i);
    const std::int64_t before = private_bytes();
    for (int i = 0; i < 50; ++i) one_pick(i);
    const std::int64_t after = private_bytes();
    MESSAGE("private bytes before ", before, ", after ", after);
    CHECK(after - before < 1024 * 1024);
}
