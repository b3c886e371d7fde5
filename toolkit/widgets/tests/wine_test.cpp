// The four standard widgets in a real window, driven by injected input.
#include <doctest/doctest.h>

#include <windows.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/backends/win32/tests/child_process.hpp"
#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/tests/screen.hpp"
#include "toolkit/backends/win32/tests/send_input.hpp"
#include "toolkit/elements/interaction.hpp"
#include "toolkit/elements/shapes.hpp"
#include "toolkit/layout/box_layout.hpp"
#include "toolkit/widgets/combo_box.hpp"
#include "toolkit/widgets/line_edit.hpp"
#include "toolkit/widgets/popup_menu.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/widgets/style.hpp"
#include "toolkit/window/window.hpp"

using namespace std::chrono_literals;
using namespace toolkit;
using namespace toolkit::widgets;
using namespace test;

namespace {

constexpr int LEFT = 300, TOP = 200;

using send_input::key;
using send_input::mouse_button;
using send_input::type_unit;

void mouse_to(float x, float y) {  // window coordinates (scale 1)
    send_input::mouse_to(LEFT + int(x), TOP + int(y));
}

Point center_of(const Element& e) {
    const Point p = e.window_position();
    return {p.x + e.width() / 2, p.y + e.height() / 2};
}

std::vector<TouchArea*> touch_areas(Element& root) {
    std::vector<TouchArea*> out;
    std::function<void(Element&)> find = [&](Element& e) {
        for (Element* c : e.expanded_children()) {
            if (auto* t = dynamic_cast<TouchArea*>(c)) out.push_back(t);
            find(*c);
        }
    };
    find(root);
    return out;
}

struct Scene {
    Win32Platform platform;
    Window window;
    ComboBox& combo = window.add<ComboBox>();
    LineEdit& edit = window.add<LineEdit>();
    ScrollView& scroll = window.add<ScrollView>();
    std::vector<int> selected;
    std::vector<std::string> edits;

    Scene() {
        Style::current().color_scheme = ColorScheme::light;
        window.background = Color::white();
        window.set_size({480, 360});
        std::vector<std::string> keys{"None"};
        for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
        for (const char* f : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"})
            keys.emplace_back(f);
        REQUIRE(keys.size() == 49);
        combo.model = make_model(keys);
        combo.x = 20, combo.y = 20, combo.width = 150;
        combo.selected = [this](int i) { selected.push_back(i); };
        edit.x = 20, edit.y = 70, edit.width = 200;
        edit.edited = [this] { edits.push_back(edit.text()); };
        scroll.x = 20, scroll.y = 120, scroll.width = 200, scroll.height = 150;
        auto& column = scroll.add_content<Column>();
        for (int i = 0; i < 20; ++i) {
            auto& row = column.add<toolkit::Rectangle>();
            row.fixed_height(30);
            row.background = Color::from_rgb(i % 2 ? 0xDDDDEE : 0xBBBBDD);
        }
        window.set_position({LEFT, TOP});
        window.show();
        const HWND hwnd = static_cast<HWND>(window.native_handle());
        SetForegroundWindow(hwnd);
        REQUIRE_MESSAGE(settle([&] { return GetForegroundWindow() == hwnd && at_rest(window); }),
                        "the window did not come to the front painted");
    }
    ~Scene() { Style::current().color_scheme = ColorScheme::system; }
    Win32EventLoop& loop() { return platform.win32_event_loop(); }
    bool settle(const std::function<bool()>& done) { return pump_until(loop(), done, 5000ms); }
    // Pacing: the window sees the pointer arrive before the press, and the click before what
    // the caller sends next.
    void click_at(Point p, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
        mouse_to(p.x, p.y);
        pump_for(loop(), 20ms);
        mouse_button(down);
        mouse_button(up);
        pump_for(loop(), 30ms);
    }
};

}  // namespace

TEST_CASE("combo box, line edit, menu and scroll view under real input") {
    Scene s;
    REQUIRE(s.window.native_handle());

    // Open the combo box and pick the 30th entry ("C" is 3; entry 29 is "2").
    s.click_at(center_of(s.combo));
    REQUIRE(s.settle([&] { return s.combo.is_open(); }));
    ComboPopup& list = *s.combo.popup();
    Flickable& view = list.list().viewport();
    mouse_to(list.x() + 40, list.y() + 100);
    pump_for(s.loop(), 20ms);  // pacing: the pointer arrives before the wheel
    for (int i = 0; i < 30 && view.scroll_y() + view.height() < 29 * 32 + 40; ++i) {
        mouse_button(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
        pump_for(s.loop(), 20ms);  // pacing: one notch at a time, until the row is in view
    }
    REQUIRE(s.settle([&] { return at_rest(s.window); }));
    auto rows = touch_areas(list);
    REQUIRE(rows.size() == 49);
    s.click_at(center_of(*rows[29]));
    CHECK(s.settle([&] { return s.selected.size() == 1; }));
    CHECK(s.selected == std::vector<int>{29});
    CHECK(s.combo.current_index() == 29);
    CHECK(s.combo.current_text() == "2");
    CHECK_FALSE(s.combo.is_open());

    // Type and paste into the line edit.
    s.click_at(center_of(s.edit));
    REQUIRE(s.settle([&] { return s.edit.has_focus(); }));
    for (wchar_t unit : std::wstring(L"ab\u00e9")) type_unit(unit);
    CHECK(s.settle([&] { return s.edit.text() == "ab\xC3\xA9"; }));
    s.window.set_clipboard_text("XY");
    key(VK_CONTROL, false);
    key('V', false);
    key('V', true);
    key(VK_CONTROL, true);
    CHECK(s.settle([&] { return s.edit.text() == "ab\xC3\xA9XY"; }));
    CHECK(s.edits.size() == 4);

    // Its context menu: Select All, then Copy.
    auto menu_pick = [&](int index) {
        s.click_at(center_of(s.edit), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        REQUIRE(s.settle([&] { return s.edit.menu_open(); }));
        PopupMenu& menu = *s.edit.context_menu();
        const Rect row = menu.item_rect(index);
        s.click_at({menu.x() + 40, menu.y() + row.y + row.height / 2});
        REQUIRE(s.settle([&] { return !s.edit.menu_open(); }));
    };
    menu_pick(7);  // Select All
    CHECK(s.edit.input().selected_text() == "ab\xC3\xA9XY");
    s.window.set_clipboard_text("");
    menu_pick(3);  // Copy
    CHECK(s.settle([&] { return s.window.clipboard_text() == std::optional<std::string>("ab\xC3\xA9XY"); }));
    CHECK(s.edits.size() == 4);

    // Scroll the view with the wheel, then drag its thumb.
    Flickable& content = s.scroll.viewport();
    mouse_to(100, 180);
    pump_for(s.loop(), 20ms);  // pacing: the pointer arrives before the wheel
    mouse_button(MOUSEEVENTF_WHEEL, DWORD(-WHEEL_DELTA));
    CHECK(s.settle([&] { return content.scroll_y() > 0; }));
    mouse_button(MOUSEEVENTF_WHEEL, DWORD(WHEEL_DELTA * 4));
    CHECK(s.settle([&] { return content.scroll_y() == 0; }));
    ScrollBar& bar = s.scroll.vertical_bar();
    const float bx = 20 + 200 - 4, by = 120 + bar.thumb_position() + 10;
    mouse_to(bx, by);
    // The bar takes the pointer only where it is drawn, wider once hovered.
    REQUIRE(s.settle([&] { return bar.hovered() && at_rest(s.window); }));
    mouse_button(MOUSEEVENTF_LEFTDOWN);
    CHECK(s.settle([&] { return bar.dragging(); }));
    const float range = (150 - 4) - bar.thumb_length();
    mouse_to(bx, by + range / 2);
    CHECK(s.settle([&] { return content.scroll_y() > 0; }));
    mouse_button(MOUSEEVENTF_LEFTUP);
    CHECK(s.settle([&] { return !bar.dragging(); }));
    CHECK(content.scroll_y() == doctest::Approx(content.max_scroll_y() / 2).epsilon(0.05));

    // What the screen shows: the combo's resting fill and the list rows scrolled half-way.
    mouse_to(400, 330);
    REQUIRE(s.settle([&] { return !bar.hovered() && at_rest(s.window); }));
    const Palette& p = Style::light_palette();
    auto close_to = [](Color a, Color b) {
        return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
    };
    const int row = int((content.scroll_y() + 15) / 30);
    const Color row_colour = Color::from_rgb(row % 2 ? 0xDDDDEE : 0xBBBBDD);
    const PixelBuffer shown = capture_when(
        s.loop(), LEFT, TOP, 480, 360,
        [&](const PixelBuffer& shot) {
            return close_to(shot.pixel(24, 36), p.control) && close_to(shot.pixel(300, 300), Color::white()) &&
                   close_to(shot.pixel(60, 120 + 15), row_colour);
        },
        "widgets-wine.png");
    REQUIRE(shown.width() == 480);
    CHECK(close_to(shown.pixel(24, 36), p.control));
    CHECK(close_to(shown.pixel(300, 300), Color::white()));
    CHECK(close_to(shown.pixel(60, 120 + 15), row_colour));
}

TEST_CASE("the Menu key and WM_CONTEXTMENU open the field's menu: at the caret from the keyboard") {
    Scene s;
    const HWND hwnd = static_cast<HWND>(s.window.native_handle());
    s.click_at(center_of(s.edit));
    REQUIRE(s.settle([&] { return s.edit.has_focus(); }));
    for (wchar_t unit : std::wstring(L"abc")) type_unit(unit);
    REQUIRE(s.settle([&] { return s.edit.text() == "abc"; }));
    auto shown_at = [&](Point want) {
        const PopupMenu& menu = *s.edit.context_menu();
        return std::abs(menu.x() - want.x) < 1 && std::abs(menu.y() - want.y) < 1;
    };
    const Rect caret = s.edit.input().caret_rect();
    struct Case {
        const char* how;
        std::function<void()> ask;
        Point at;
        bool underlined;
    };
    const Case cases[] = {
        {"the Menu key",
         [] {
             key(VK_APPS, false);
             key(VK_APPS, true);
         },
         {caret.x, caret.bottom()}, true},
        {"WM_CONTEXTMENU from the keyboard",
         [&] { PostMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), LPARAM(-1)); },
         {caret.x, caret.bottom()}, true},
        {"WM_CONTEXTMENU at the pointer",
         [&] { PostMessageW(hwnd, WM_CONTEXTMENU, WPARAM(hwnd), MAKELPARAM(LEFT + 60, TOP + 86)); }, {60, 86},
         false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.how);
        c.ask();
        REQUIRE(s.settle([&] { return s.edit.menu_open(); }));
        CHECK(shown_at(c.at));
        // Underlined from the keyboard, and always when the user's setting says so.
        BOOL always = FALSE;
        SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &always, 0);
        CHECK(s.edit.context_menu()->access_keys_shown() == (c.underlined || always));
        // Its access keys work: Select All.
        type_unit(L'a');
        REQUIRE(s.settle([&] { return !s.edit.menu_open(); }));
        CHECK(s.edit.input().selected_text() == "abc");
        key(VK_END, false);
        key(VK_END, true);
        REQUIRE(s.settle([&] { return !s.edit.input().has_selection(); }));
    }
}

namespace {

bool held(int vk) { return GetKeyState(vk) < 0; }

// Watches for the window menu's modal loop (a native menu; the toolkit's menus are not). The
// loop is left with Escape only after a moment, so keys sent meanwhile go where a user's would,
// and a check that fails does not leave the test stuck inside it.
struct WindowMenuWatch {
    bool loop_seen = false, menu_shown = false;
    int ticks_in_loop = 0;
    Timer poll;
    WindowMenuWatch() {
        poll.start(Timer::Mode::repeated, 10ms, [this] {
            if (!in_menu_loop()) {
                ticks_in_loop = 0;
                return;
            }
            loop_seen = true;
            const HWND popup = FindWindowW(L"#32768", nullptr);
            menu_shown = menu_shown || (popup && IsWindowVisible(popup));
            if (++ticks_in_loop % 30 == 0) {
                key(VK_ESCAPE, false);
                key(VK_ESCAPE, true);
            }
        });
    }
    static bool in_menu_loop() {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE) != 0;
    }
};

// Runs test cases of this program in a child process whose windows Wine's X11 driver does not
// manage (set in the program's own AppDefaults key, removed again afterwards): for managed windows
// the driver drops the window menu request of a lone Alt or F10 release, which Windows and Wine's
// own DefWindowProc act on. The child's exit code, or -1.
int run_unmanaged_child(const std::wstring& test_case) {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring path = exe;
    const std::wstring app_key = L"Software\\Wine\\AppDefaults\\" + path.substr(path.find_last_of(L"\\/") + 1);
    const std::wstring driver_key = app_key + L"\\X11 Driver";
    const wchar_t no[] = L"N";
    if (RegSetKeyValueW(HKEY_CURRENT_USER, driver_key.c_str(), L"Managed", REG_SZ, no, sizeof no) != ERROR_SUCCESS)
        return -1;
    const int code = run_self(test_case);
    RegDeleteTreeW(HKEY_CURRENT_USER, app_key.c_str());
    return code;
}

}  // namespace

TEST_CASE("AltGr characters reach the line edit; AltGr letters run no shortcut") {
    Scene s;
    s.click_at(center_of(s.edit));
    REQUIRE(s.settle([&] { return s.edit.has_focus(); }));

    // AltGr as Windows reports it: Ctrl and Alt held while the character arrives. A
    // KEYEVENTF_UNICODE character sent with Alt held reaches Wine's WM_CHAR plus 0x2000
    // (KF_ALTDOWN), so with both keys held the characters are posted as TranslateMessage would.
    const HWND hwnd = static_cast<HWND>(s.window.native_handle());
    key(VK_CONTROL, false);
    key(VK_MENU, false);
    REQUIRE(s.settle([&] { return held(VK_CONTROL) && held(VK_MENU); }));
    for (wchar_t unit : std::wstring(L"{@\u0142")) PostMessageW(hwnd, WM_CHAR, unit, 1);
    CHECK(s.settle([&] { return s.edit.text() == "{@\xC5\x82"; }));
    // AltGr with A, C, X or V selects, copies, cuts and pastes nothing.
    s.window.set_clipboard_text("clip");
    for (WORD letter : {WORD('A'), WORD('C'), WORD('X'), WORD('V')}) {
        key(letter, false);
        key(letter, true);
    }
    key(VK_MENU, true);
    key(VK_CONTROL, true);
    REQUIRE(s.settle([&] { return !held(VK_CONTROL) && !held(VK_MENU); }));
    type_unit(L'z');
    CHECK(s.settle([&] { return s.edit.text() == "{@\xC5\x82z"; }));
    CHECK(s.window.clipboard_text() == std::optional<std::string>("clip"));
}

TEST_CASE("Shift+F10 and lone Alt or F10 taps leave the window menu shut; Alt+Space opens it") {
    Scene s;
    WindowMenuWatch menus;
    s.click_at(center_of(s.edit));
    REQUIRE(s.settle([&] { return s.edit.has_focus(); }));

    // Shift+F10 opens the field's menu, and Down, sent at once behind it, moves in it.
    type_unit(L'a');
    REQUIRE(s.settle([&] { return s.edit.text() == "a"; }));
    key(VK_SHIFT, false);
    key(VK_F10, false);
    key(VK_F10, true);
    key(VK_SHIFT, true);
    key(VK_DOWN, false);
    key(VK_DOWN, true);
    CHECK(s.settle([&] { return s.edit.menu_open() && s.edit.context_menu()->highlighted() >= 0; }));
    key(VK_ESCAPE, false);
    key(VK_ESCAPE, true);
    REQUIRE(s.settle([&] { return !s.edit.menu_open() && !WindowMenuWatch::in_menu_loop(); }));

    // After a lone Alt or F10 tap the next key reaches the field.
    for (WORD lone : {WORD(VK_MENU), WORD(VK_F10)}) {
        CAPTURE(lone);
        const std::string before = s.edit.text();
        key(lone, false);
        key(lone, true);
        type_unit(L'z');
        CHECK(s.settle([&] { return s.edit.text() == before + "z"; }));
        REQUIRE(s.settle([&] { return !WindowMenuWatch::in_menu_loop(); }));
    }
    CHECK_FALSE(menus.loop_seen);

    // Alt+Space still opens the window menu.
    key(VK_MENU, false);
    key(VK_SPACE, false);
    key(VK_SPACE, true);
    key(VK_MENU, true);
    CHECK(s.settle([&] { return menus.menu_shown && !WindowMenuWatch::in_menu_loop(); }));
}

TEST_CASE("the window menu keys again, in windows that Wine does not manage") {
    CHECK(run_unmanaged_child(L"Shift+F10 and lone Alt*") == 0);
}
