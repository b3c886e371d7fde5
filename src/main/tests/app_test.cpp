/*
 * Tests the application's lifecycle on the fixture's fake platform. It covers the first placement
 * and show, the order of start-up wiring (host, session end, tray, hotkey and the later styling),
 * the final and debounced saves, closing to the tray or quitting, session end, toasts, host
 * events, window actions, teardown while a window outlives the state, and a window that cannot be
 * created. The fixture records calls in a log and counts saves, quits and handle queries. Its
 * clock moves only through advance(), so timing checks are exact to the millisecond. Settings come
 * from a settings.toml written beside the fake executable before start(), which makes that folder
 * the data folder.
 */
#include <doctest/doctest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "main/startup.hpp"
#include "main/tests/core_fixture.hpp"
#include "toolkit/widgets/style.hpp"
#include "ui/globals.hpp"
#include "ui/tr.hpp"

using namespace core_test;
using namespace std::chrono_literals;

namespace {

// What the core asks for, within the limits the window's content sets.
float expected_height(ui::MainWindow& w, double work_h) {
    // The core's arithmetic is clamped again to the toolkit window's own limits, because the
    // window's content sets bounds that placement_height does not know.
    toolkit::Window& t = ui::toolkit_window(w);
    return std::clamp(placement_height(w.preferred_height(), work_h), t.min_height(), t.max_height());
}

}  // namespace

TEST_CASE("first placement") {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        const char* name;
        std::vector<MonitorInfo> monitors;
        std::string saved;  // the [window] table's lines
        bool query_fails;
        std::optional<toolkit::PhysicalPoint> position;
        float width;
        double work_h;  // logical, for the height
        std::array<std::int32_t, 2> cursor{100, 100};
    };
    // A 1920-wide monitor whose work area is 1040 tall at 96 DPI, which is scale 1.
    const PixelRect full_hd{0, 0, 1920, 1040};
    // A second monitor right of the first at 200 %: 500 x 450 logical.
    const MonitorInfo small_200{{1920, 100, 2920, 1000}, 192};
    // One left of and above the first at 125 %: 480 x 819.2 logical.
    const MonitorInfo left_125{{-600, -200, 0, 824}, 120};
    // Width rules: a saved 1000 (or inf) is capped at 560, a saved 200 is raised to 380, and a
    // missing or NaN width gives 400. work_h is the monitor's logical work height, the physical
    // height divided by the scale; for 150 %, 1040 / 1.5. A failed DPI query, or a DPI of 0, is
    // treated as scale 1. A failed monitor query leaves width 380 and work height 0. A position is
    // kept only when the saved place falls on a present monitor.
    const Row rows[] = {
        {"nothing saved: the cursor's monitor", {{full_hd, 96}}, "", false, std::nullopt, 400, 1040},
        {"saved place on a removed monitor", {{full_hd, 96}}, "x = 3000\ny = 100\n", false, std::nullopt, 400, 1040},
        {"saved place just outside, probe inside", {{full_hd, 96}}, "x = -30\ny = -10\n", false,
         toolkit::PhysicalPoint{-30, -10}, 400, 1040},
        {"only x saved", {{full_hd, 96}}, "x = 100\n", false, std::nullopt, 400, 1040},
        {"150 %", {{full_hd, 144}}, "x = 10\ny = 0\n", false, toolkit::PhysicalPoint{10, 0}, 400, 1040 / 1.5},
        {"800 x 600 at 200 %", {{{0, 0, 800, 600}, 192}}, "", false, std::nullopt, 400, 300},
        {"saved width 1000", {{{0, 0, 2560, 1400}, 96}}, "w = 1000.0\n", false, std::nullopt, 560, 1400},
        {"saved width 200", {{{0, 0, 2560, 1400}, 96}}, "w = 200.0\n", false, std::nullopt, 380, 1400},
        {"failing monitor query", {{full_hd, 96}}, "x = 10\ny = 10\n", true, std::nullopt, 380, 0},
        {"failing DPI query", {{{0, 0, 800, 600}, std::nullopt}}, "", false, std::nullopt, 400, 600},
        {"DPI 0 counts as failed", {{{0, 0, 800, 600}, 0}}, "", false, std::nullopt, 400, 600},
        {"x at the 32-bit limit", {{full_hd, 96}}, "x = 2147483647\ny = 0\n", false, std::nullopt, 400, 1040},
        {"saved width +inf", {{{0, 0, 2560, 1400}, 96}}, "w = inf\n", false, std::nullopt, 560, 1400},
        {"saved width nan", {{{0, 0, 2560, 1400}, 96}}, "w = nan\n", false, std::nullopt, 400, 1400},
        // Two monitors: the saved place's monitor sizes the window and keeps it inside its work
        // area (the first monitor's would give 560 wide and the full height).
        {"saved place on the second monitor", {{full_hd, 96}, small_200}, "x = 2000\ny = 700\nw = 1000.0\n", false,
         toolkit::PhysicalPoint{2000, 100}, 500, 450},
        {"saved place on a monitor left of and above the first", {{full_hd, 96}, left_125},
         "x = -500\ny = -150\nw = 1000.0\n", false, toolkit::PhysicalPoint{-500, -150}, 480, 1024 / 1.25},
        // The saved place's monitor is gone: the cursor's monitor sizes, the position is not set.
        {"saved place on a removed monitor, the cursor on the second", {{full_hd, 96}, small_200},
         "x = 5000\ny = 100\nw = 1000.0\n", false, std::nullopt, 500, 450, {2500, 500}},
    };
    (void)nan;
    for (const Row& row : rows) {
        CAPTURE(std::string(row.name));
        CoreFixture f;
        f.monitors = row.monitors;
        f.monitor_query_fails = row.query_fails;
        f.cursor = row.cursor;
        // Each row's saved lines go under a [window] table in the settings file beside the
        // executable.
        write_text(f.exe.path / "settings.toml", "[window]\n" + row.saved);
        REQUIRE(f.start());
        CHECK(f.backend().position() == row.position);
        // Placed again without the UI's fitting after it, to see the size placement chose.
        f.window().fit_height = [] {};
        place_main_window(f.state(), false);
        CHECK(f.width() == row.width);
        CHECK(f.height() == doctest::Approx(expected_height(f.window(), row.work_h)));
        // No log entry may show the saved x at the 32-bit limit wrapped to a negative number.
        for (const std::string& entry : f.log) CHECK(entry.find("-21474836") == std::string::npos);
    }
}

// Of the 8 combinations, only a tray start with close_to_tray and a host stays hidden. The saved
// position and the default width of 400 apply either way.
TEST_CASE("first show") {
    for (const bool tray_start : {false, true}) {
        for (const bool close_to_tray : {false, true}) {
            for (const bool host : {false, true}) {
                CAPTURE(tray_start);
                CAPTURE(close_to_tray);
                CAPTURE(host);
                CoreFixture f;
                f.host_available = host;
                write_text(f.exe.path / "settings.toml", std::string("close_to_tray = ") +
                                                             (close_to_tray ? "true" : "false") +
                                                             "\n[window]\nx = 100\ny = 100\n");
                REQUIRE(f.start({tray_start}));
                // Without a host a hidden start could never come back.
                const bool shown = !(tray_start && close_to_tray && host);
                CHECK(f.backend().visible() == shown);
                CHECK(f.state().desktop->window_visible == shown);
                CHECK(f.backend().position() == toolkit::PhysicalPoint{100, 100});
                CHECK(f.width() == 400);
                CHECK(f.state().settings.close_to_tray == close_to_tray);
            }
        }
    }
}

TEST_CASE("start-up wiring") {
    SUBCASE("texts, icons, timers, host and order") {
        CoreFixture f;
        // A build number of 7601 is below 22000, so the window is flagged as before Windows 11.
        f.build_number = u"7601";
        REQUIRE(f.start());
        ui::MainWindow& w = f.window();
        CHECK(w.version() == "1.0.0");
        CHECK(ui::tr_global(w)->translate_call("toast.copied") == "Copied {value}");
        CHECK(w.before_windows_11());
        CHECK(w.icon_small().width() == 18);
        CHECK(w.icon_large().width() == 40);
        CHECK(w.hotkey_text() == "Ctrl+Alt+C");
        CHECK(f.app->scale_watch);
        CHECK(f.app->scale_watch->running());
        // There are 49 hotkey key names, with "A" at index 1 and "F12" at index 48.
        CHECK(f.state().hotkey_keys.size() == 49);
        CHECK(f.state().hotkey_keys[1] == "A");
        CHECK(f.state().hotkey_keys[48] == "F12");
        // Host first, then the session end, the tray icon and the hotkey.
        const std::vector<std::string> head(f.log.begin(), f.log.begin() + 5);
        CHECK(head == std::vector<std::string>{"create_host", "session_end set",
                                               "tray texts Shadeloom|Pick color|Show Shadeloom|Exit", "tray 0",
                                               "register_hotkey"});
        // Styling waits for the loop: asked first at 0 ms, after the show.
        CHECK(f.handle_queries == 0);
        const toolkit::TimePoint started = f.now();
        f.advance(0ms);
        REQUIRE(f.first_handle_query);
        CHECK(*f.first_handle_query == started);
        CHECK(f.visible_at_first_query);
        // The host's handler reaches the live state.
        REQUIRE(f.host_handler);
        // MenuExit through the stored handler drops the host and quits the loop once.
        f.host_handler(HostEvent::MenuExit);
        CHECK(f.count("host dropped") == 1);
        CHECK(f.loop.quits == 1);
    }
    SUBCASE("a build from Windows 11 hides the outline") {
        CoreFixture f;
        // 22631 is at least 22000, so the flag is off.
        f.build_number = u"22631";
        REQUIRE(f.start());
        CHECK_FALSE(f.window().before_windows_11());
    }
    SUBCASE("the system's dark scheme is known before the theme is applied") {
        CoreFixture f;
        f.apps_use_light_theme = 0;
        // Style::current() is shared across tests, so it is forced to light before start and reset
        // afterwards. This proves that start-up itself reads the dark scheme (0) before the theme
        // is applied.
        toolkit::widgets::Style::current().system_dark.set(false);
        REQUIRE(f.start());
        CHECK(toolkit::widgets::Style::current().system_dark());
        CHECK(f.window().globals->theme.dark());
        toolkit::widgets::Style::current().system_dark.set(false);
    }
    SUBCASE("a failing hotkey: texts, then a toast after the show, hidden 1.7 s later") {
        CoreFixture f;
        // The hotkey outcome fills the key text, the error text and an optional toast.
        f.hotkey_outcome = HotkeyOutcome{"", "In use", std::string("Hotkey taken")};
        write_text(f.exe.path / "settings.toml", "close_to_tray = true\n");
        REQUIRE(f.start({true}));
        ui::MainWindow& w = f.window();
        CHECK(w.hotkey_text() == "");
        CHECK(w.hotkey_error() == "In use");
        // The toast is shown even though a tray start keeps the window hidden, and it lasts 1700
        // ms.
        CHECK(w.toast_visible());  // in the hidden window of a tray start
        CHECK(w.toast_text() == "Hotkey taken");
        CHECK_FALSE(f.backend().visible());
        f.advance(1699ms);
        CHECK(w.toast_visible());
        f.advance(1ms);
        CHECK_FALSE(w.toast_visible());
    }
    SUBCASE("no host: no tray, no hotkey") {
        CoreFixture f;
        f.host_available = false;
        // Without a host, neither the tray nor the hotkey is set up, and the hotkey outcome is
        // never applied.
        f.hotkey_outcome = HotkeyOutcome{"X", "Y", std::string("Z")};
        REQUIRE(f.start());
        CHECK(f.count("register_hotkey") == 0);
        CHECK(f.count("tray") == 0);
        CHECK(f.window().hotkey_text() == "");
        CHECK(f.window().hotkey_error() == "");
        CHECK_FALSE(f.window().toast_visible());
        CHECK_FALSE(f.state().host);
    }
    // Start-up writes nothing: the existing settings file is left byte for byte, and no
    // library.toml is created.
    SUBCASE("no file is written at start-up") {
        CoreFixture f;
        write_text(f.exe.path / "settings.toml", "theme = \"Dark\"\n");
        REQUIRE(f.start());
        CHECK(f.saves == 0);
        CHECK(read_text(f.exe.path / "settings.toml") == "theme = \"Dark\"\n");
        CHECK_FALSE(fs::exists(f.exe.path / "library.toml"));
    }
}

TEST_CASE("finish and run") {
    SUBCASE("app_finish without app_run saves once") {
        CoreFixture f;
        REQUIRE(f.start());
        // app_finish returns 0, saves both files once, and releases both the state and the window.
        CHECK(f.finish() == 0);
        CHECK(f.saves == 1);
        CHECK(fs::exists(f.exe.path / "settings.toml"));
        CHECK(fs::exists(f.exe.path / "library.toml"));
        CHECK_FALSE(f.app->state);
        CHECK_FALSE(f.app->window);
    }
    SUBCASE("the loop runs until quit_app, then the final save") {
        CoreFixture f;
        REQUIRE(f.start());
        // A weak pointer keeps the posted task from holding the state alive; the task quits only
        // if the state still exists.
        std::weak_ptr<AppState> weak = f.app->state;
        f.platform.event_loop().post([weak] {
            if (auto s = weak.lock()) quit_app(*s);
        });
        // Quitting inside the loop saves once and drops the host, and the later finish saves a
        // second time.
        app_run(*f.app);
        CHECK(f.saves == 1);
        CHECK(f.count("host dropped") == 1);
        CHECK(f.finish() == 0);
        CHECK(f.saves == 2);
    }
}

TEST_CASE("debounced saving") {
    // Each change restarts the 500 ms timer. After the loop the clock stands at the tenth change
    // plus 100 ms. 399 ms more gives +499 and no save; 1 ms more gives +500 and exactly one save.
    SUBCASE("ten changes 100 ms apart: one save, 500 ms after the tenth") {
        CoreFixture f;
        REQUIRE(f.start());
        for (int i = 0; i < 10; ++i) {
            f.window().tab_changed(i % 3);
            f.advance(100ms);
        }
        const toolkit::TimePoint tenth = f.now() - 100ms;
        f.advance(399ms);
        CHECK(f.saves == 0);
        f.advance(1ms);
        REQUIRE(f.saves == 1);
        CHECK(f.save_times[0] == tenth + 500ms);
        f.advance(5s);
        CHECK(f.saves == 1);
        CHECK(read_text(f.exe.path / "settings.toml").find("tab = 0") != std::string::npos);
    }
    // The quit saves at once and cancels the pending debounced save, so only the final save
    // follows and nothing fires 2 s later. The file still records tab 2.
    SUBCASE("a change, then a quit within 500 ms: the quit's and the final save only") {
        CoreFixture f;
        REQUIRE(f.start());
        f.window().tab_changed(2);
        f.advance(200ms);
        f.host_handler(HostEvent::MenuExit);
        CHECK(f.saves == 1);
        f.finish();
        CHECK(f.saves == 2);
        f.advance(2s);
        CHECK(f.saves == 2);
        CHECK(read_text(f.exe.path / "settings.toml").find("tab = 2") != std::string::npos);
    }
}

TEST_CASE("close and quit") {
    // 8 combinations of close button versus system close, close_to_tray, and host. Both paths hide
    // the window, read its position before hiding, and save once. The window goes to the tray only
    // with close_to_tray and a host; otherwise the host is dropped if there is one and the loop
    // quits.
    for (const bool button : {false, true}) {
        for (const bool close_to_tray : {false, true}) {
            for (const bool host : {false, true}) {
                CAPTURE(button);
                CAPTURE(close_to_tray);
                CAPTURE(host);
                CoreFixture f;
                f.host_available = host;
                write_text(f.exe.path / "settings.toml",
                           std::string("close_to_tray = ") + (close_to_tray ? "true" : "false") + "\n[window]\nx = 50\ny = 60\n");
                REQUIRE(f.start());
                f.backend().set_position({70, 80});
                f.log.clear();
                if (button) {
                    f.window().close_window();
                } else {
                    // The system close always returns hide_window to the toolkit; the core decides
                    // separately whether to quit.
                    CHECK(f.backend().request_close() == toolkit::CloseResponse::hide_window);
                }
                const bool to_tray = close_to_tray && host;
                std::vector<std::string> expected{"save"};
                if (!to_tray && host) expected.push_back("host dropped");
                CHECK(f.log == expected);
                CHECK(f.loop.quits == (to_tray ? 0 : 1));
                CHECK(f.state().settings.window.x == 70);  // remembered while still shown
                CHECK(f.state().settings.window.y == 80);
                CHECK(f.state().desktop->window_visible == !to_tray);
                CHECK_FALSE(f.backend().visible());
                CHECK(read_text(f.exe.path / "settings.toml").find("x = 70") != std::string::npos);
            }
        }
    }
    // Hiding stores the position the window had then (50), so moving the hidden window to 300 is
    // not saved. The exit then makes the second save.
    SUBCASE("the tray's exit while hidden keeps the geometry stored when hiding") {
        CoreFixture f;
        write_text(f.exe.path / "settings.toml", "close_to_tray = true\n[window]\nx = 50\ny = 60\n");
        REQUIRE(f.start());
        f.window().close_window();
        f.backend().set_position({300, 300});
        f.host_handler(HostEvent::MenuExit);
        CHECK(f.state().settings.window.x == 50);
        CHECK(f.saves == 2);
    }
    // The second quit finds no host to drop, but it still saves and asks the loop to quit again.
    SUBCASE("quit_app twice: no host the second time, saved again, the quit repeated") {
        CoreFixture f;
        REQUIRE(f.start());
        quit_app(f.state());
        quit_app(f.state());
        CHECK(f.saves == 2);
        CHECK(f.count("host dropped") == 1);
        CHECK(f.loop.quits == 2);
    }
}

TEST_CASE("session end") {
    CoreFixture f;
    REQUIRE(f.start());
    REQUIRE(f.session_end);
    f.backend().set_position({12, 34});
    // A session end saves with the current position (12, 34). After finish it does nothing, so the
    // count stays at the final save.
    f.session_end();
    CHECK(f.saves == 1);
    CHECK(read_text(f.exe.path / "settings.toml").find("x = 12") != std::string::npos);
    f.finish();
    f.session_end();
    CHECK(f.saves == 2);  // the final save only
}

TEST_CASE("toast") {
    CoreFixture f;
    REQUIRE(f.start());
    ui::MainWindow& w = f.window();
    show_toast(f.state(), "first");
    f.advance(1s);
    // The second toast replaces the text and restarts the timer, so it hides 1700 ms after the
    // second toast, not after the first.
    show_toast(f.state(), "second");
    f.advance(1699ms);
    CHECK(w.toast_visible());
    f.advance(1ms);
    CHECK_FALSE(w.toast_visible());
    CHECK(w.toast_text() == "second");

    // Without a window, show_toast changes nothing and leaves its timer stopped.
    f.state().ui.reset();  // as once the window is gone
    show_toast(f.state(), "third");
    CHECK(w.toast_text() == "second");
    CHECK_FALSE(w.toast_visible());
    CHECK_FALSE(f.state().toast_timer.running());
}

TEST_CASE("host events") {
    for (const bool picking : {false, true}) {
        // Codes 0 and 2 start a pick, and code 4 drops the host and quits. Code 6 only re-reads
        // the system colour scheme. Every other code shows the window, unless a pick is running.
        for (int code = 0; code <= 7; ++code) {
            CAPTURE(picking);
            CAPTURE(code);
            CoreFixture f;
            f.picking = picking;
            REQUIRE(f.start());
            (void)ui::main_window_hide(f.window());
            f.state().desktop->window_visible = false;
            // The scheme is set to dark but Style is reset to light, so only an event that
            // re-reads the scheme turns system_dark on.
            f.apps_use_light_theme = 0;
            toolkit::widgets::Style::current().system_dark.set(false);
            f.log.clear();
            f.host_handler(HostEvent(code));
            const bool pick = code == 0 || code == 2;
            const bool quit = code == 4;
            const bool shows = !pick && !quit && code != 6 && !picking;
            CHECK(f.count("start_pick") == (pick ? 1 : 0));
            CHECK(f.count("host dropped") == (quit ? 1 : 0));
            CHECK(f.loop.quits == (quit ? 1 : 0));
            CHECK(f.backend().visible() == shows);
            CHECK(f.state().desktop->window_visible == shows);
            CHECK(toolkit::widgets::Style::current().system_dark() == (code == 6));
            toolkit::widgets::Style::current().system_dark.set(false);
        }
    }
    // Without the picker's services, Hotkey and TrayClick do not fail, and the hidden window ends
    // up shown.
    SUBCASE("without the picker's services nothing fails") {
        CoreFixture f;
        f.fill_picker = false;
        REQUIRE(f.start());
        (void)ui::main_window_hide(f.window());
        f.host_handler(HostEvent::Hotkey);
        f.host_handler(HostEvent::TrayClick);
        CHECK(f.backend().visible());
    }
}

TEST_CASE("window actions") {
    SUBCASE("the tab is clamped before it is stored") {
        CoreFixture f;
        REQUIRE(f.start());
        // The tab is clamped to 0 through 2: 7 is stored as 2 and -3 as 0.
        for (const auto& [given, stored] : {std::pair{1, 1}, std::pair{7, 2}, std::pair{-3, 0}}) {
            f.window().tab_changed(given);
            CHECK(f.state().settings.window.tab == stored);
        }
    }
    SUBCASE("minimising needs the native window") {
        CoreFixture f;
        REQUIRE(f.start());
        // Before any handle query has answered, minimize_window does nothing.
        f.window().minimize_window();
        CHECK_FALSE(f.backend().minimized());
        // Once the fixture's answer is set and the loop is dispatched, main_hwnd is filled and the
        // minimise reaches the backend.
        f.handle_from_query = 0;
        f.advance(0ms);
        REQUIRE(f.state().desktop->main_hwnd);
        f.window().minimize_window();
        CHECK(f.backend().minimized());
    }
    SUBCASE("fit-height animates the shown window to the preferred height") {
        CoreFixture f;
        REQUIRE(f.start());
        f.advance(5s);  // styling gives up without a handle
        f.twin().set_size({400, 700});
        // The height timer animates for under 300 ms and ends at the preferred height rounded up,
        // never below 360.
        f.window().fit_height();
        CHECK(f.state().desktop->height_timer.running());
        f.advance(300ms);
        CHECK_FALSE(f.state().desktop->height_timer.running());
        CHECK(f.height() == doctest::Approx(std::max(360.0f, std::ceil(f.window().preferred_height()))));
    }
}

// A pending save and a toast are armed before finish, so the test shows that neither fires later.
TEST_CASE("teardown") {
    CoreFixture f;
    REQUIRE(f.start());
    f.window().tab_changed(1);  // a save pending
    show_toast(f.state(), "pending");
    // After finish, the window kept alive by this shared_ptr still fires callbacks, host events
    // and session end, but none of them saves, quits, picks or hides the window.
    std::shared_ptr<ui::MainWindow> window = f.app->window;  // outlives the state here
    toolkit::HeadlessWindowBackend& backend = f.backend();
    f.finish();
    CHECK(f.saves == 1);
    window->tab_changed(2);
    window->close_window();
    window->fit_height();
    window->minimize_window();
    CHECK(backend.visible());  // the button does nothing without the state
    CHECK(backend.request_close() == toolkit::CloseResponse::hide_window);
    for (int code = 0; code <= 6; ++code) f.host_handler(HostEvent(code));
    f.session_end();
    f.advance(10s);
    CHECK(f.saves == 1);
    CHECK(f.loop.quits == 0);
    CHECK(f.count("start_pick") == 0);
}

TEST_CASE("a window that cannot be created") {
    CoreFixture f;
    f.platform.fail_next_window = true;
    std::ostringstream errors;
    // When window creation fails, app_main returns 1 and writes one line with a non-empty reason
    // after the prefix. It also creates no host, saves nothing and leaves the executable folder
    // empty.
    const int code = app_main(f.services(), f.platform, {}, errors);
    CHECK(code == 1);
    const std::string text = errors.str();
    CHECK(text.rfind("failed to create window: ", 0) == 0);
    CHECK(text.size() > std::string("failed to create window: \n").size());
    CHECK(text.back() == '\n');
    CHECK(f.saves == 0);
    CHECK(f.count("create_host") == 0);
    CHECK(fs::is_empty(f.exe.path));
}

// A saved y that would put the window's bottom below the work area is moved up so the bottom meets
// the work area's bottom. If the window is taller than the work area, its top goes to the work
// area's top; x is never changed.
TEST_CASE("a saved place that would end below the work area") {
    struct Row {
        const char* name;
        MonitorInfo monitor;
        std::string saved;
        int expected_y;  // -1: the window's bottom at the work area's bottom
    };
    const Row rows[] = {
        {"fits: unchanged", {{0, 0, 1920, 1040}, 96}, "x = 100\ny = 200\n", 200},
        {"ends below: moved up", {{0, 0, 1920, 1000}, 96}, "x = 100\ny = 500\n", -1},
        {"work area below the top of the screen", {{0, 100, 1920, 1000}, 96}, "x = 100\ny = 900\n", -1},
        {"taller than the work area: at its top", {{0, 40, 800, 600}, 192}, "x = 10\ny = 500\n", 40},
    };
    for (const Row& row : rows) {
        CAPTURE(std::string(row.name));
        CoreFixture f;
        f.monitors = {row.monitor};
        write_text(f.exe.path / "settings.toml", "[window]\n" + row.saved);
        REQUIRE(f.start());
        // As placed, before any dispatch: the first shown frame.
        const auto position = f.backend().position();
        REQUIRE(position);
        // substr(4) skips "x = " so the saved x can be read back.
        CHECK(position->x == std::stoi(row.saved.substr(4)));
        const double scale = *row.monitor.dpi / 96.0;
        // The logical height times the DPI scale, rounded, gives the physical bottom edge.
        const int bottom = position->y + int(std::lround(f.height() * scale));
        if (row.expected_y < 0) {
            CHECK(bottom == row.monitor.work.bottom);
        } else {
            CHECK(position->y == row.expected_y);
        }
    }
}
