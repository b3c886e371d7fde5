#pragma once
// Where to click in a running shadeloom.exe: the same core lays out the same window in this
// process, from a copy of the same stored files, on the same screen (so with the same monitor,
// scale and fonts), and its elements' rectangles are read by test name. The twin is gone before
// the program under test starts, so no input can reach it.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "main/app.hpp"
#include "main/core.hpp"
#include "main/services_win32.hpp"
#include "toolkit/backends/win32/tests/fake_host.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/widgets/scroll_view.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/settings/settings_page.hpp"

namespace twin {

namespace fs = std::filesystem;

struct Box {
    float x = 0, y = 0, width = 0, height = 0;  // logical, window coordinates
};

struct Layout {
    float scale = 1;
    SIZE client{};  // physical, as the window starts
    std::map<std::string, Box> boxes;
    float settings_content_height = 0, settings_viewport_height = 0;

    bool has(const std::string& name) const { return boxes.contains(name); }
    // The centre of an element in client pixels, `dy` logical pixels lower.
    POINT centre(const std::string& name, float dy = 0) const {
        const Box& b = boxes.at(name);
        return {LONG(std::lround((b.x + b.width / 2) * scale)), LONG(std::lround((b.y + b.height / 2 + dy) * scale))};
    }
    // How far the settings page scrolls at most.
    float settings_max_scroll() const { return std::max(0.0f, settings_content_height - settings_viewport_height); }
};

// A new empty folder of this name under the temporary folder.
inline fs::path fresh_folder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const fs::path dir = fs::path(temp) / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

// The Windows services for a core run in this process as if installed in `dir`, leaving the
// tray, the hotkey and the Run value to the program under test.
inline std::shared_ptr<shadeloom::CoreServices> in_process_services(const fs::path& dir, bool run_value = false) {
    auto s = std::make_shared<shadeloom::CoreServices>(*shadeloom::make_win32_services());
    s->exe_path = [dir] { return std::optional<fs::path>(dir / "shadeloom.exe"); };
    s->read_autostart_state = [run_value] { return run_value; };
    s->create_host = nullptr;
    s->set_autostart = nullptr;
    s->rewrite_autostart_command = nullptr;
    return s;
}

// Lays out the window for the stored files in `data` (settings.toml and library.toml, when there),
// lets `prepare` change it as the test will (open the settings page, ...), and reads it.
inline Layout layout_for(const fs::path& data, bool run_value = false,
                         const std::function<void(ui::MainWindow&)>& prepare = {}) {
    const fs::path dir = fresh_folder(L"shadeloom-window-twin");
    std::error_code ec;
    for (const char* name : {"settings.toml", "library.toml"})
        if (fs::exists(data / name)) fs::copy_file(data / name, dir / name, ec);
    const auto s = in_process_services(dir, run_value);

    Layout out;
    {
        toolkit::Win32Platform platform;
        auto started = shadeloom::app_start(s, platform, {});
        if (auto* app = std::get_if<shadeloom::App>(&started)) {
            toolkit::Window& tw = ui::toolkit_window(*app->window);
            // Styling and the height fit run from the loop, as in the program; the page slides.
            const auto& desktop = *app->state->desktop;
            auto settled = [&] {
                return desktop.main_hwnd.has_value() && !desktop.height_timer.running() && test::at_rest(tw);
            };
            REQUIRE_MESSAGE(::test::pump_messages_until(settled),
                            "the twin window did not come to rest");
            // The size it starts at, before `prepare` changes what the height fits.
            RECT rc{};
            GetClientRect(static_cast<HWND>(tw.native_handle()), &rc);
            out.client = {rc.right - rc.left, rc.bottom - rc.top};
            if (prepare) {
                prepare(*app->window);
                tw.update();  // takes in what the change damaged, as the loop does after a dispatch
                REQUIRE_MESSAGE(::test::pump_messages_until(settled),
                                "the twin window did not come to rest");
            }
            out.scale = tw.scale_factor();
            tw.walk([&](toolkit::Element& e) {
                if (!e.test_name.empty() && !out.boxes.contains(e.test_name)) {
                    const toolkit::Point p = e.window_position();
                    out.boxes[e.test_name] = {p.x, p.y, e.width(), e.height()};
                }
                return true;
            });
            auto& viewport = app->window->settings_page().scroll_view().viewport();
            out.settings_content_height = viewport.content_height();
            out.settings_viewport_height = viewport.height();
            shadeloom::app_finish(*app);
        }
    }
    fs::remove_all(dir, ec);
    return out;
}

}  // namespace twin
