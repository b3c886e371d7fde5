#include <doctest/doctest.h>
#include <windows.h>
#include <shellapi.h>
#include <sddl.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "host_fixture.hpp"
#include "i18n/i18n.hpp"
#include "toolkit/backends/win32/clipboard.hpp"
#include "win/app_icon.hpp"
#include "win/winutil.hpp"

using namespace shadeloom;
using shadeloom::test::HostFixture;

namespace {

// Shell_NotifyIconW replaced by a recorder that can fail its first calls.
struct NotifyRecorder {
    std::vector<DWORD> operations;
    int failures_left = 0;

    NotifyRecorder() {
        detail::set_notify_icon([this](DWORD operation, NOTIFYICONDATAW*) -> BOOL {
            operations.push_back(operation);
            if (failures_left > 0) {
                --failures_left;
                return FALSE;
            }
            return TRUE;
        });
    }
    ~NotifyRecorder() { detail::set_notify_icon({}); }
    std::size_t count(DWORD operation) const {
        return static_cast<std::size_t>(std::count(operations.begin(), operations.end(), operation));
    }
};

// Whether the shell knows our icon: a modify only succeeds while it is there.
bool shell_has_icon(HWND hwnd) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd;
    data.uID = 1;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

LanguageSet english() {
    LanguageSet set;
    auto en = load_language("en", BUILTIN_LANGUAGES[0].text);
    REQUIRE(en);
    set.languages.push_back(std::move(*en));
    return set;
}

PickerSettings hotkey_settings(std::string mods, std::string key) {
    PickerSettings picker;
    picker.hotkey_mods = std::move(mods);
    picker.hotkey_key = std::move(key);
    return picker;
}

// A window of this process holding Ctrl+Alt+C, like another program would.
struct Decoy {
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"decoy", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    bool take() { return RegisterHotKey(hwnd, 7, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'C') != FALSE; }
    void release() { UnregisterHotKey(hwnd, 7); }
    ~Decoy() {
        release();
        DestroyWindow(hwnd);
    }
};

// The visible popup menu window ("#32768") of a thread; other programs may have menus open too.
HWND open_menu_of(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM out) -> BOOL {
            wchar_t name[16];
            if (GetClassNameW(hwnd, name, 16) && std::wstring(name) == L"#32768" && IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND*>(out) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

TEST_CASE("host window messages become events, or none") {
    HostFixture f;
    NotifyRecorder notify;
    const UINT taskbar = RegisterWindowMessageW(L"TaskbarCreated");
    REQUIRE(taskbar != 0);
    const wchar_t theme[] = L"ImmersiveColorSet";
    const wchar_t other[] = L"Environment";
    struct Case {
        const char* name;
        UINT msg;
        WPARAM wparam;
        LPARAM lparam;
        std::optional<HostEvent> event;
    };
    const Case cases[] = {
        {"hotkey 1", WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'C'), HostEvent::Hotkey},
        {"hotkey 2", WM_HOTKEY, 2, 0, std::nullopt},
        {"tray left up", WM_APP_TRAY, 1, WM_LBUTTONUP, HostEvent::TrayClick},
        {"tray left down", WM_APP_TRAY, 1, WM_LBUTTONDOWN, std::nullopt},
        {"tray move", WM_APP_TRAY, 1, WM_MOUSEMOVE, std::nullopt},
        {"second launch", WM_APP_SHOW, 0, 0, HostEvent::SecondInstance},
        {"theme text", WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(theme), HostEvent::ThemeChanged},
        {"other text", WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(other), std::nullopt},
        {"no text", WM_SETTINGCHANGE, 0, 0, std::nullopt},
        {"taskbar while hidden", taskbar, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        f.events.clear();
        const LRESULT result = SendMessageW(f.hwnd(), c.msg, c.wparam, c.lparam);
        CHECK(f.events.empty());  // never inside the send: only from the loop
        if (c.event) {
            CHECK(f.wait_for_event());
            REQUIRE(f.events.size() == 1);
            CHECK(f.events[0] == *c.event);
        } else {
            f.loop.run_for(30);  // nothing may arrive within this
            CHECK(f.events.empty());
        }
        if (c.msg == WM_SETTINGCHANGE) {
            CHECK(result == DefWindowProcW(f.hwnd(), c.msg, c.wparam, c.lparam));
        }
    }
    CHECK(notify.operations.empty());

    SUBCASE("broadcasts reach the host") {
        f.events.clear();
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(theme), SMTO_ABORTIFHUNG,
                            2000, &answer);
        CHECK(f.wait_for_event());
        REQUIRE(f.events.size() == 1);
        CHECK(f.events[0] == HostEvent::ThemeChanged);

        set_tray_visible(*f.host, true);
        CHECK(notify.count(NIM_ADD) == 1);
        SendMessageTimeoutW(HWND_BROADCAST, taskbar, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer);
        CHECK(notify.count(NIM_ADD) == 2);
        set_tray_visible(*f.host, false);
        SendMessageTimeoutW(HWND_BROADCAST, taskbar, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer);
        CHECK(notify.count(NIM_ADD) == 2);
    }
}

TEST_CASE("the tray icon against the shell") {
    HostFixture f;
    CHECK_FALSE(shell_has_icon(f.hwnd()));
    set_tray_visible(*f.host, true);
    CHECK(shell_has_icon(f.hwnd()));
    set_tray_texts(*f.host, "Shadeloom", {"Farbe & mehr", "Zeigen", "Beenden"});
    CHECK(shell_has_icon(f.hwnd()));
    set_tray_visible(*f.host, false);
    CHECK_FALSE(shell_has_icon(f.hwnd()));
    set_tray_texts(*f.host, "Shadeloom", {"Pick color", "Show", "Exit"});
}

TEST_CASE("set_tray_visible sends only on a change, and texts refresh a shown icon") {
    HostFixture f;
    NotifyRecorder notify;
    set_tray_visible(*f.host, true);
    set_tray_visible(*f.host, true);
    CHECK(notify.operations == std::vector<DWORD>{NIM_ADD});
    set_tray_texts(*f.host, "Shadeloom", {"Pick color", "Show", "Exit"});
    CHECK(notify.operations == std::vector<DWORD>{NIM_ADD, NIM_MODIFY});
    set_tray_visible(*f.host, false);
    set_tray_visible(*f.host, false);
    set_tray_texts(*f.host, "Shadeloom", {"Pick color", "Show", "Exit"});
    CHECK(notify.operations == std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_DELETE});
}

TEST_CASE("a tray icon the shell refuses is retried from the host's timer") {
    HostFixture f;
    NotifyRecorder notify;
    auto tick = [&] { SendMessageW(f.hwnd(), WM_TIMER, detail::TRAY_RETRY_TIMER, 0); };

    SUBCASE("until the shell takes it; a modify comes first in case the add landed") {
        notify.failures_left = 3;  // the add, then one tick's modify and add
        set_tray_visible(*f.host, true);
        CHECK(detail::tray_visible());
        CHECK(detail::tray_retry_pending());
        tick();
        CHECK(detail::tray_retry_pending());
        CHECK(notify.operations == std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_ADD});
        tick();
        CHECK(notify.operations == std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_ADD, NIM_MODIFY});
        CHECK_FALSE(detail::tray_retry_pending());
        tick();  // a late tick does nothing
        CHECK(notify.operations.size() == 4);
    }
    SUBCASE("for at most a minute") {
        notify.failures_left = 1000;
        set_tray_visible(*f.host, true);
        for (int i = 0; i < detail::TRAY_RETRY_COUNT; ++i) {
            CHECK(detail::tray_retry_pending());
            tick();
        }
        CHECK_FALSE(detail::tray_retry_pending());
        CHECK(detail::tray_visible());  // still the wanted state
        CHECK(notify.operations.size() == 1 + 2 * detail::TRAY_RETRY_COUNT);
        set_tray_visible(*f.host, false);
    }
    SUBCASE("hiding stops the retries") {
        notify.failures_left = 1000;
        set_tray_visible(*f.host, true);
        set_tray_visible(*f.host, false);
        CHECK_FALSE(detail::tray_retry_pending());
        const std::size_t sent = notify.operations.size();
        tick();
        CHECK(notify.operations.size() == sent);
    }
    SUBCASE("dropping the host stops the retries") {
        notify.failures_left = 1000;
        set_tray_visible(*f.host, true);
        f.host.reset();
        CHECK_FALSE(detail::tray_retry_pending());
    }
    SUBCASE("the real timer runs on the host window") {
        notify.failures_left = 1;
        set_tray_visible(*f.host, true);
        CHECK(f.loop.run_until([] { return !detail::tray_retry_pending(); }));
        CHECK(notify.count(NIM_MODIFY) == 1);
    }
}

TEST_CASE("the end of the session runs the handler before the message returns") {
    HostFixture f;
    int saved = 0;
    set_session_end_handler([&] { ++saved; });
    CHECK(SendMessageW(f.hwnd(), WM_QUERYENDSESSION, 0, 0) == TRUE);
    CHECK(saved == 0);
    SendMessageW(f.hwnd(), WM_ENDSESSION, FALSE, 0);  // the end was cancelled
    CHECK(saved == 0);
    SendMessageW(f.hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    CHECK(saved == 1);
    set_session_end_handler({});
}

TEST_CASE("quitting from inside the handler drops the host cleanly") {
    shadeloom::test::Loop loop;
    std::optional<HostWindow> host;
    bool quit = false;
    host = create_host_window([&](HostEvent event) {
        if (event == HostEvent::MenuExit) {
            host.reset();  // what quit_app does
            quit = true;
        }
    });
    REQUIRE(host);
    const HWND hwnd = host->hwnd();
    set_tray_visible(*host, true);
    const auto outcome = register_hotkey(&*host, hotkey_settings("ctrl+alt", "C"), english());
    REQUIRE(outcome);
    CHECK(outcome->error.empty());
    REQUIRE(shell_has_icon(hwnd));

    post_host_event(HostEvent::MenuExit);
    CHECK(loop.run_until([&] { return quit; }));
    CHECK_FALSE(IsWindow(hwnd));
    CHECK_FALSE(detail::tray_visible());
    CHECK_FALSE(shell_has_icon(hwnd));
    Decoy decoy;
    CHECK(decoy.take());  // the hotkey is free again
}

TEST_CASE("events wait in the loop's queue, run in order, and are dropped without a loop") {
    std::vector<HostEvent> events;
    auto host = create_host_window([&](HostEvent event) { events.push_back(event); });
    REQUIRE(host);
    post_host_event(HostEvent::MenuPick);  // no loop object yet: lost
    {
        shadeloom::test::Loop loop;
        post_host_event(HostEvent::MenuShow);
        post_host_event(HostEvent::TrayClick);
        CHECK(events.empty());
        CHECK(loop.run_until([&] { return events.size() == 2; }));
        CHECK(events == std::vector<HostEvent>{HostEvent::MenuShow, HostEvent::TrayClick});
    }
}

TEST_CASE("the tray menu") {
    HostFixture f;
    SUBCASE("as built: labels, separator and default item") {
        HMENU menu = detail::create_tray_menu({"Pick & go", "Show", "Exit"});
        REQUIRE(menu);
        CHECK(GetMenuItemCount(menu) == 4);
        wchar_t text[64];
        GetMenuStringW(menu, 1, text, 64, MF_BYCOMMAND);
        CHECK(std::wstring(text) == L"Pick && go");
        GetMenuStringW(menu, 2, text, 64, MF_BYCOMMAND);
        CHECK(std::wstring(text) == L"Show");
        GetMenuStringW(menu, 3, text, 64, MF_BYCOMMAND);
        CHECK(std::wstring(text) == L"Exit");
        CHECK(GetMenuItemID(menu, 0) == 1);
        CHECK(GetMenuItemID(menu, 3) == 3);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, 2, TRUE, &info);
        CHECK((info.fType & MFT_SEPARATOR) != 0);
        CHECK(GetMenuDefaultItem(menu, FALSE, 0) == 2);
        DestroyMenu(menu);
    }

    // Keys are posted to the open menu from a helper thread while its modal loop runs.
    struct Keys {
        std::vector<WPARAM> keys;
        bool second_click = false;
        bool drop_host = false;  // a closure run inside the menu's loop drops the host
    };
    auto drive = [&](Keys keys) {
        std::atomic<bool> found{false}, finished{false};
        const DWORD ui_thread = GetCurrentThreadId();
        const HWND hwnd = f.hwnd();
        const DWORD patience = DWORD(::test::PATIENCE.count());
        std::thread driver([&] {
            HWND popup = nullptr;
            for (const DWORD start = GetTickCount(); !popup && GetTickCount() - start < patience;) {
                Sleep(10);
                popup = open_menu_of(ui_thread);
            }
            if (popup) {
                found = true;
                Sleep(50);  // pacing: the menu's loop takes its first messages
                if (keys.second_click) {
                    PostMessageW(hwnd, WM_APP_TRAY, 1, WM_RBUTTONUP);
                    Sleep(50);  // pacing: the click is taken before the keys
                }
                if (keys.drop_host) {
                    toolkit::Win32EventLoop::post_to_ui_thread([&] { f.host.reset(); });
                    for (const DWORD start = GetTickCount(); IsWindow(hwnd) && GetTickCount() - start < patience;) Sleep(10);
                }
                for (WPARAM key : keys.keys) {
                    PostMessageW(popup, WM_KEYDOWN, key, 0);
                    Sleep(20);  // pacing between the keys
                }
            }
            finished = true;
        });
        PostMessageW(hwnd, WM_APP_TRAY, 1, WM_RBUTTONUP);
        // The menu runs inside this; the loop ends once the menu has closed.
        f.loop.run_until([&] { return finished.load(); });
        driver.join();
        return found.load();
    };
    // Escape and the dropped host post nothing: that is checked after a pause.
    auto nothing_posted = [&] {
        f.loop.run_for(100);  // nothing may arrive within this
        return f.events.empty();
    };

    SUBCASE("Escape posts nothing") {
        CHECK(drive({{VK_ESCAPE}}));
        CHECK(nothing_posted());
    }
    SUBCASE("Down Down Return chooses Show") {
        CHECK(drive({{VK_DOWN, VK_DOWN, VK_RETURN}}));
        CHECK(f.wait_for_event());
        CHECK(f.events == std::vector<HostEvent>{HostEvent::MenuShow});
    }
    SUBCASE("the Exit item posts MenuExit") {
        CHECK(drive({{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}}));
        CHECK(f.wait_for_event());
        CHECK(f.events == std::vector<HostEvent>{HostEvent::MenuExit});
    }
    SUBCASE("a second right click while the menu is open nests no menu") {
        CHECK(drive({{VK_DOWN, VK_RETURN}, true}));
        CHECK(f.wait_for_event());
        CHECK(f.events == std::vector<HostEvent>{HostEvent::MenuPick});
        CHECK(open_menu_of(GetCurrentThreadId()) == nullptr);
    }
    SUBCASE("the host dropped while its menu is open") {
        const HWND hwnd = f.hwnd();
        CHECK(drive({{VK_ESCAPE}, false, true}));
        CHECK_FALSE(f.host);
        CHECK_FALSE(IsWindow(hwnd));
        CHECK(nothing_posted());
        CHECK(open_menu_of(GetCurrentThreadId()) == nullptr);
    }
}

TEST_CASE("the global hotkey") {
    HostFixture f;
    const LanguageSet languages = english();

    SUBCASE("no host: nothing may be written") {
        CHECK_FALSE(register_hotkey(nullptr, hotkey_settings("ctrl+alt", "C"), languages));
    }
    SUBCASE("Ctrl+Alt+C pressed in a program window gives Hotkey") {
        const auto outcome = register_hotkey(&*f.host, hotkey_settings("ctrl+alt", "C"), languages);
        REQUIRE(outcome);
        CHECK(outcome->text == "Ctrl+Alt+C");
        CHECK(outcome->error.empty());
        CHECK_FALSE(outcome->message);

        HWND front = CreateWindowExW(0, L"STATIC", L"front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200,
                                     nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(front);
        SetFocus(front);
        REQUIRE(f.loop.run_until([&] { return GetForegroundWindow() == front; }));
        INPUT inputs[6]{};
        const WORD keys[3] = {VK_CONTROL, VK_MENU, 'C'};
        for (int i = 0; i < 3; ++i) {
            inputs[i].type = INPUT_KEYBOARD;
            inputs[i].ki.wVk = keys[i];
            inputs[5 - i].type = INPUT_KEYBOARD;
            inputs[5 - i].ki.wVk = keys[i];
            inputs[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
        }
        CHECK(SendInput(6, inputs, sizeof(INPUT)) == 6);
        CHECK(f.wait_for_event());
        CHECK(f.events == std::vector<HostEvent>{HostEvent::Hotkey});
        DestroyWindow(front);
    }
    SUBCASE("a combination taken elsewhere fails with the message, and succeeds once free") {
        Decoy decoy;
        REQUIRE(decoy.take());
        const auto failed = register_hotkey(&*f.host, hotkey_settings("ctrl+alt", "C"), languages);
        REQUIRE(failed);
        CHECK(failed->text.empty());
        CHECK(failed->error == "Ctrl+Alt+C is already used by another app");
        CHECK(failed->message == failed->error);

        decoy.release();
        const auto ok = register_hotkey(&*f.host, hotkey_settings("ctrl+alt", "C"), languages);
        REQUIRE(ok);
        CHECK(ok->text == "Ctrl+Alt+C");
        CHECK(ok->error.empty());
        CHECK_FALSE(ok->message);
        CHECK_FALSE(decoy.take());  // now held by the host
    }
    SUBCASE("the empty key and a key that names none register nothing") {
        for (const char* key : {"", "F13"}) {
            CAPTURE(std::string(key));
            REQUIRE(register_hotkey(&*f.host, hotkey_settings("ctrl+alt", "C"), languages));
            const auto outcome = register_hotkey(&*f.host, hotkey_settings("ctrl+alt", key), languages);
            REQUIRE(outcome);
            CHECK(outcome->text.empty());
            CHECK(outcome->error.empty());
            CHECK_FALSE(outcome->message);
            Decoy decoy;
            CHECK(decoy.take());
        }
    }
    SUBCASE("a mistyped modifier text registers Ctrl+Alt, not the bare letter") {
        const auto outcome = register_hotkey(&*f.host, hotkey_settings("ctlr+alt", "C"), languages);
        REQUIRE(outcome);
        CHECK(outcome->text == "Ctrl+Alt+C");
        CHECK_FALSE(RegisterHotKey(nullptr, 9, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'C'));
        CHECK(RegisterHotKey(nullptr, 9, MOD_ALT | MOD_NOREPEAT, 'C'));
        UnregisterHotKey(nullptr, 9);
    }
}

TEST_CASE("the clipboard's owner is the host window") {
    HostFixture f;
    REQUIRE(toolkit::win32::set_clipboard_text(f.hwnd(), "#FF6B35"));
    CHECK(GetClipboardOwner() == f.hwnd());
}

namespace {

// Runs this test program again as a second instance; true when it saw itself in `role`.
bool run_second_instance(InstanceRole role = InstanceRole::Other) {
    const std::wstring exe = executable_path();
    std::wstring command = L"\"" + exe + L"\" --test-case=\"second instance child\" --no-intro --no-version";
    SetEnvironmentVariableW(L"SHADELOOM_SECOND_INSTANCE", role == InstanceRole::Other ? L"other" : L"only");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(L"SHADELOOM_SECOND_INSTANCE", nullptr);
    REQUIRE(started);
    WaitForSingleObject(process.hProcess, DWORD(::test::PATIENCE.count()));
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0;
}

}  // namespace

TEST_CASE("second instance child" * doctest::skip(!std::getenv("SHADELOOM_SECOND_INSTANCE"))) {
    wchar_t expected[8] = {};
    GetEnvironmentVariableW(L"SHADELOOM_SECOND_INSTANCE", expected, 8);
    CHECK(claim_single_instance() == (std::wstring(expected) == L"only" ? InstanceRole::Only : InstanceRole::Other));
}

// Before the test below claims the name in this process for good.
TEST_CASE("a mutex name this user may not open counts as a running instance") {
    const wchar_t* name = L"Local\\Larkwell.Shadeloom.Instance";
    struct Row {
        const char* what;
        std::function<HANDLE()> hold_name;
        InstanceRole role;
    };
    // Only SYSTEM may use it, as with a first instance run elevated or by another account.
    PSECURITY_DESCRIPTOR sd = nullptr;
    REQUIRE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;SY)", SDDL_REVISION_1, &sd, nullptr));
    const std::unique_ptr<void, decltype(&LocalFree)> sd_owner(sd, &LocalFree);
    SECURITY_ATTRIBUTES system_only{sizeof system_only, sd, FALSE};
    const Row rows[] = {
        {"a mutex that denies this user", [&] { return CreateMutexW(&system_only, FALSE, name); }, InstanceRole::Other},
        // The mutex cannot be made for another reason: run on, as the only instance.
        {"an event of that name", [name] { return CreateEventW(nullptr, FALSE, FALSE, name); }, InstanceRole::Only},
    };
    for (const Row& row : rows) {
        const std::string what = row.what;
        CAPTURE(what);
        HostFixture f;
        const std::unique_ptr<void, decltype(&CloseHandle)> held(row.hold_name(), &CloseHandle);
        REQUIRE(held);
        REQUIRE(GetLastError() != ERROR_ALREADY_EXISTS);
        CHECK(run_second_instance(row.role));
        if (row.role == InstanceRole::Other) {
            CHECK(f.wait_for_event());
            CHECK(f.events == std::vector<HostEvent>{HostEvent::SecondInstance});
        } else {
            f.loop.run_for(100);
            CHECK(f.events.empty());
        }
    }
}

TEST_CASE("a second launch hands over to the first instance") {
    shadeloom::test::Loop loop;
    REQUIRE(claim_single_instance() == InstanceRole::Only);

    // Without a host window the second instance still ends, and nothing arrives.
    CHECK(run_second_instance());
    loop.run_for(100);  // a late message of that instance is dispatched before the host exists

    std::vector<HostEvent> events;
    auto host = create_host_window([&](HostEvent event) { events.push_back(event); });
    REQUIRE(host);
    CHECK(run_second_instance());
    CHECK(loop.run_until([&] { return !events.empty(); }));
    CHECK(events == std::vector<HostEvent>{HostEvent::SecondInstance});
}

TEST_CASE("the tray icon comes from icon resource 1, else from the drawing") {
    wchar_t full[MAX_PATH * 4];
    REQUIRE(GetFullPathNameW(L"shadeloom.exe", MAX_PATH * 4, full, nullptr) > 0);
    HMODULE exe = LoadLibraryExW(full, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    REQUIRE(exe);

    auto icon_size = [](HICON icon) {
        ICONINFO info{};
        REQUIRE(GetIconInfo(icon, &info));
        BITMAP bm{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
        if (info.hbmColor) {
            DeleteObject(info.hbmColor);
        }
        DeleteObject(info.hbmMask);
        return bm.bmWidth;
    };
    for (int size : {16, 24, 32, 48, 256}) {
        CAPTURE(size);
        HICON icon = static_cast<HICON>(LoadImageW(exe, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        REQUIRE(icon);
        CHECK(icon_size(icon) == size);
        DestroyIcon(icon);
    }
    HICON tray = detail::load_tray_icon(exe);
    REQUIRE(tray);
    CHECK(icon_size(tray) == GetSystemMetrics(SM_CXSMICON));
    DestroyIcon(tray);
    FreeLibrary(exe);

    // This test program carries no icon: the fallback is drawn, and must read back unchanged.
    HICON fallback = detail::load_tray_icon(GetModuleHandleW(nullptr));
    REQUIRE(fallback);
    ICONINFO info{};
    REQUIRE(GetIconInfo(fallback, &info));
    CHECK(info.fIcon);
    REQUIRE(info.hbmColor);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = 32;
    bmi.bmiHeader.biHeight = -32;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint8_t> bgra(32 * 32 * 4);
    HDC dc = GetDC(nullptr);
    CHECK(GetDIBits(dc, info.hbmColor, 0, 32, bgra.data(), &bmi, DIB_RGB_COLORS) == 32);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(fallback);

    const RgbaImage expected = draw_app_icon(32);
    int worst = 0;
    for (std::size_t i = 0; i < 32 * 32; ++i) {
        const std::uint8_t* want = &expected.rgba[i * 4];
        const std::uint8_t* got = &bgra[i * 4];
        worst = std::max({worst, std::abs(got[2] - want[0]), std::abs(got[1] - want[1]), std::abs(got[0] - want[2]),
                          std::abs(got[3] - want[3])});
    }
    CHECK(worst <= 1);
}
