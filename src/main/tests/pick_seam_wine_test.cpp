// The picker's host over a real running core in this process: each member's effect, the neutral
// answers once the state is gone, one pick through the picker's own result step, and every way
// the colour changes (that step among them) reaching the settings page's format captions.
#include <doctest/doctest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "main/app.hpp"
#include "main/core.hpp"
#include "main/services_win32.hpp"
#include "main/view.hpp"
#include "picker/picker.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/elements/text.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/format_option_row.hpp"

using namespace shadeloom;
namespace fs = std::filesystem;

namespace {

// Dispatches messages (and so the loop's timers) until the condition holds or the time is up.
bool pump_for(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        Sleep(5);
    }
    return done();
}

struct RunningCore {
    fs::path dir;
    std::vector<std::string> clipboard;
    toolkit::Win32Platform platform;
    std::optional<App> app;

    RunningCore() {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        dir = fs::path(temp) / L"shadeloom-pick-seam";
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
        auto s = std::make_shared<CoreServices>(*make_win32_services());
        s->exe_path = [this] { return std::optional<fs::path>(dir / "shadeloom.exe"); };
        s->user_locale = [] { return std::optional<std::string>("en-US"); };
        s->read_autostart_state = [] { return false; };
        s->create_host = nullptr;  // the program's own test owns the host, tray and hotkey
        s->set_autostart = nullptr;
        s->rewrite_autostart_command = nullptr;
        s->set_clipboard_text = [this](std::optional<NativeHandle>, std::string_view text) {
            clipboard.emplace_back(text);
            return true;
        };
        auto started = app_start(s, platform, {});
        REQUIRE(std::holds_alternative<App>(started));
        app.emplace(std::move(std::get<App>(started)));
        REQUIRE(pump_for([this] { return state().desktop->main_hwnd.has_value(); }, 5000));
    }
    ~RunningCore() {
        if (app) app_finish(*app);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    AppState& state() { return *app->state; }
    HWND hwnd() { return to_hwnd(*state().desktop->main_hwnd); }
};

}  // namespace

TEST_CASE("the pick host over a real state") {
    RunningCore core;
    AppState& state = core.state();
    REQUIRE(state.pick_host);
    PickHost& host = *state.pick_host;
    const std::weak_ptr<PickHost> weak_host = state.pick_host;

    CHECK(host.window_visible());
    CHECK(host.main_hwnd() == core.hwnd());
    CHECK(host.main_window_exists());
    CHECK(&host.settings() == &state.settings);
    CHECK(&host.history() == &state.history);
    CHECK(host.hint_text() == tr(state.i18n, "picker.hint"));
    CHECK(host.hint_text() != "picker.hint");
    CHECK(host.ui_font_family() == "Segoe UI");

    state.settings.window.w.reset();
    host.remember_window_geometry();
    CHECK(state.settings.window.w);

    host.hide_main_window();
    CHECK(pump_for([&] { return !IsWindowVisible(core.hwnd()); }, 3000));
    host.show_main_window();
    CHECK(state.desktop->window_visible);
    CHECK(pump_for([&] { return IsWindowVisible(core.hwnd()) != 0; }, 3000));
    host.bring_to_front(core.hwnd());
    host.refresh_library_lists();

    host.set_color(Rgb{0x12, 0x34, 0x56}, false);
    CHECK(state.current_color == Rgb{0x12, 0x34, 0x56});
    CHECK(state.settings.window.color == "#123456");
    host.copy_with_toast("hex", "#123456");
    CHECK(core.clipboard == std::vector<std::string>{"#123456"});
    CHECK(core.app->window->toast_text() == "Copied #123456");
    CHECK(core.app->window->copied_format() == "hex");

    bool fired = false, posted = false;
    CHECK(host.single_shot(std::chrono::milliseconds(20), [&] { fired = true; }));
    CHECK(host.post([&] { posted = true; }));
    CHECK(pump_for([&] { return fired && posted; }, 3000));

    // Gone: the neutral answers, nothing touched. The host is kept as a request that had just
    // locked it would.
    const std::shared_ptr<PickHost> kept = state.pick_host;
    const std::size_t copies = core.clipboard.size();
    app_finish(*core.app);
    core.app.reset();
    CHECK_FALSE(kept->window_visible());
    CHECK(kept->main_hwnd() == nullptr);
    CHECK_FALSE(kept->main_window_exists());
    CHECK(kept->settings() == Settings{});
    CHECK(kept->history().empty());
    CHECK(kept->hint_text().empty());
    CHECK(kept->ui_font_family().empty());
    kept->remember_window_geometry();
    kept->hide_main_window();
    kept->show_main_window();
    kept->refresh_library_lists();
    kept->set_color(Rgb{1, 2, 3}, false);
    kept->copy_with_toast("hex", "#010203");
    CHECK(core.clipboard.size() == copies);
    CHECK_FALSE(kept->single_shot(std::chrono::milliseconds(1), [] {}));
    CHECK_FALSE(kept->post([] {}));
}

TEST_CASE("one pick through the picker's result step") {
    RunningCore core;
    AppState& state = core.state();
    state.settings.picker.auto_copy = true;
    state.settings.picker.copy_format = "hex";
    state.history = {"#00AAFF", "#A1B2C3"};
    state.pick_host->hide_main_window();
    REQUIRE(pump_for([&] { return !IsWindowVisible(core.hwnd()); }, 3000));
    on_pick_result(*state.pick_host, PickResult{true, Rgb{0xA1, 0xB2, 0xC3}}, true, true);
    CHECK(state.history == std::vector<std::string>{"#A1B2C3", "#00AAFF"});
    CHECK(state.current_color == Rgb{0xA1, 0xB2, 0xC3});
    CHECK(core.clipboard == std::vector<std::string>{"#A1B2C3"});
    CHECK(core.app->window->toast_text() == "Copied #A1B2C3");
    CHECK(core.app->window->toast_visible());
    CHECK(state.desktop->window_visible);
    CHECK(pump_for([&] { return IsWindowVisible(core.hwnd()) != 0; }, 3000));
}

TEST_CASE("every way the colour changes rewrites the settings page's format captions") {
    RunningCore core;
    AppState& state = core.state();
    ui::MainWindow& w = *core.app->window;
    struct Way {
        const char* name;
        std::function<void()> change;
    };
    const Way ways[] = {
        {"typed entry", [&] { w.color_entered("#112233"); }},
        {"strip cell", [&] { w.set_color(w.shade_items()->rows()[0].label); }},
        {"the pick's result step",
         [&] { on_pick_result(*state.pick_host, PickResult{true, Rgb{0x3A, 0x7B, 0xD5}}, true, false); }},
        // The complement of a colour far from grey, which rotation leaves alone.
        {"set-color from a page", [&] { w.set_color(w.harmony_rows()->rows()[0].colors->rows()[1].label); }},
        {"set-hsl", [&] { w.set_hsl(200, 100, 50); }},
    };
    auto ticks = [&] {
        std::vector<bool> out;
        for (const ui::FormatOption& row : w.format_options()->rows()) out.push_back(row.is_visible);
        return out;
    };
    const std::vector<bool> ticked = ticks();
    Rgb before = state.current_color;
    for (const Way& way : ways) {
        CAPTURE(std::string(way.name));
        way.change();
        const Rgb c = state.current_color;
        CHECK(c != before);
        before = c;
        const std::vector<ui::FormatOption> rows = w.format_options()->rows();
        REQUIRE(rows.size() == 13);
        CHECK(rows[0].caption == "HEX   " + hex_string(c, true, true));
        CHECK(rows[12].id == "custom");
        CHECK(rows[12].caption ==
              format_label(*state.i18n, "custom") + "   " + format_color(c, "custom", state.settings.format));
        CHECK(ticks() == ticked);
        // What the chips show.
        auto* chip =
            dynamic_cast<ui::FormatOptionRow*>(toolkit::find_by_test_name(ui::toolkit_window(w), "format.hex"));
        REQUIRE(chip);
        CHECK(chip->caption_text().text() == rows[0].caption);
    }
}
