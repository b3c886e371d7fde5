#include <doctest/doctest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "fake_host.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/text_input.hpp"
#include "toolkit/window/window.hpp"

using namespace std::chrono_literals;
using namespace test;

namespace {

constexpr int LEFT = 300, TOP = 200;

using namespace send_input;

struct Scene {
    Win32Platform platform;
    Window window;
    TouchArea& button = window.add<TouchArea>();
    TouchArea& other = window.add<TouchArea>();
    Flickable& list = window.add<Flickable>();
    TextInput& input = window.add<TextInput>();
    int clicks = 0;
    int close_requests = 0;
    std::vector<PointerEvent> other_events;

    Scene() {
        window.set_size({320, 240});
        button.x = 20, button.y = 20, button.width = 100, button.height = 40;
        button.mouse_cursor = CursorShape::pointing_hand;
        button.clicked = [this] { ++clicks; };
        other.x = 150, other.y = 20, other.width = 100, other.height = 40;
        other.pointer_event = [this](const PointerEvent& e) { other_events.push_back(e); };
        list.x = 20, list.y = 80, list.width = 100, list.height = 60;
        Element& content = list.add<Element>();
        content.width = 400, content.height = 600;
        content.min_width = 400, content.min_height = 600;
        input.x = 20, input.y = 170, input.width = 200, input.height = 30;
        window.close_requested = [this] {
            ++close_requests;
            return CloseResponse::keep_window_shown;
        };
        window.set_position({LEFT, TOP});
        window.show();
        const HWND hwnd = static_cast<HWND>(window.native_handle());
        SetForegroundWindow(hwnd);
        REQUIRE_MESSAGE(settle([&] { return GetForegroundWindow() == hwnd && at_rest(window); }),
                        "the window did not come to the front painted");
    }
    Win32EventLoop& loop() { return platform.win32_event_loop(); }
    bool settle(const std::function<bool()>& done) { return pump_until(loop(), done); }
};

}  // namespace

TEST_CASE("injected input reaches the right touch area") {
    Scene s;
    HWND hwnd = static_cast<HWND>(s.window.native_handle());
    REQUIRE(hwnd);

    // Hover, and the cursor shape of the area.
    mouse_to(LEFT + 60, TOP + 40);
    CHECK(s.settle([&] { return s.button.has_hover(); }));
    CHECK(s.settle([&] { return GetCursor() == LoadCursorW(nullptr, IDC_HAND); }));

    // Press and release inside: one click.
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    CHECK(s.settle([&] { return s.button.pressed(); }));
    CHECK(GetCapture() == hwnd);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(s.settle([&] { return s.clicks == 1; }));
    CHECK(GetCapture() == nullptr);

    // A double click arrives as two presses: two clicks.
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(s.settle([&] { return s.clicks == 3; }));

    // Press inside, release outside the window: captured, so no click, and the press ends.
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    CHECK(s.settle([&] { return s.button.pressed(); }));
    mouse_to(LEFT + 600, TOP + 400);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(s.settle([&] { return !s.button.pressed(); }));
    pump_for(s.loop(), 30ms);  // no click may follow within this
    CHECK(s.clicks == 3);
    CHECK(s.settle([&] { return !s.button.has_hover(); }));

    // A right release over the other area reaches it, wherever the press was.
    mouse_to(LEFT + 60, TOP + 40);
    mouse_button(MOUSEEVENTF_RIGHTDOWN);
    mouse_to(LEFT + 200, TOP + 40);
    mouse_button(MOUSEEVENTF_RIGHTUP);
    auto right_release = [&] {
        for (const auto& e : s.other_events)
            if (e.kind == PointerEvent::Kind::release && e.button == PointerButton::right) return true;
        return false;
    };
    CHECK(s.settle(right_release));
    CHECK(s.clicks == 3);

    // The wheel scrolls the list under the pointer, towards the end for a backward turn.
    mouse_to(LEFT + 60, TOP + 110);
    pump_for(s.loop(), 30ms);  // pacing: the window sees the pointer arrive before the wheel
    mouse_button(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
    CHECK(s.settle([&] { return s.list.scroll_y() > 0; }));
    const float scrolled = s.list.scroll_y();
    mouse_button(MOUSEEVENTF_WHEEL, DWORD(WHEEL_DELTA));
    CHECK(s.settle([&] { return s.list.scroll_y() < scrolled; }));
    // Tilting right scrolls towards the right. Wine injects no horizontal wheel through
    // SendInput, so the message is posted as the system would send it.
    PostMessageW(hwnd, WM_MOUSEHWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(LEFT + 60, TOP + 110));
    CHECK(s.settle([&] { return s.list.scroll_x() > 0; }));

    // Typing into the text input, with characters beyond ASCII and beyond the BMP.
    mouse_to(LEFT + 100, TOP + 185);
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(s.settle([&] { return s.input.has_focus(); }));
    CHECK(s.settle([&] { return GetCursor() == LoadCursorW(nullptr, IDC_IBEAM); }));
    for (wchar_t unit : std::wstring(L"a\u00e9\u65e5\U0001F3A8")) type_unit(unit);
    CHECK(s.settle([&] { return s.input.text() == "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xA8"; }));
    INFO(s.input.text());

    // Alt+Backspace undoes the typing, and its character asks for no menu mnemonic (the
    // system would beep for one the window has not got).
    static int keymenu_requests = 0;
    HHOOK hook = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM wparam, LPARAM lparam) -> LRESULT {
            const auto* m = reinterpret_cast<const CWPSTRUCT*>(lparam);
            if (code == HC_ACTION && m->message == WM_SYSCOMMAND && (m->wParam & 0xFFF0) == SC_KEYMENU &&
                m->lParam == VK_BACK)
                ++keymenu_requests;
            return CallNextHookEx(nullptr, code, wparam, lparam);
        },
        nullptr, GetCurrentThreadId());
    REQUIRE(hook);
    key(VK_MENU, false);
    key(VK_BACK, false);
    key(VK_BACK, true);
    key(VK_MENU, true);
    CHECK(s.settle([&] { return s.input.text().empty(); }));
    pump_until(s.loop(), [] { return false; }, 200ms);
    CHECK(keymenu_requests == 0);
    UnhookWindowsHookEx(hook);

    // System keys the toolkit does not consume reach the system: Alt+F4 asks to close.
    key(VK_MENU, false);
    key(VK_F4, false);
    key(VK_F4, true);
    key(VK_MENU, true);
    CHECK(s.settle([&] { return s.close_requests == 1; }));
    CHECK(IsWindowVisible(hwnd));
}
