// The main window on the real core as a program, for tests that drive the window from another
// process. One command per stdin line; every answer ends with "ok" or "error <text>" on its own
// line. Usage: ui_harness_program [--core <data-folder>]
//   --core DIR                   the stored state of DIR as the program's start-up reads it
//   size <w> <h>                 the logical client size, laid out at once
//   write <property> <value>     a bool (true/false), int or text property, hyphenated name
//   theme light|dark             language <code>      (chosen as on the settings page)
//   react <callback> [how]       show | hide | minimize | restore
//   dump                         "position x y", then the layout dump
//   log                          the log since the last "log" (name and arguments), then cleared
//   native                       "topmost 0|1", "visible 0|1", "minimized 0|1"
//   quit
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "i18n/i18n.hpp"
#include "toolkit/backends/win32/event_loop.hpp"
#include "toolkit/backends/win32/window.hpp"
#include "toolkit/window/window.hpp"
#include "ui/main_window.hpp"
#include "ui/tests/harness/harness.hpp"
#include "win/winutil.hpp"

namespace {

constexpr int LEFT = 200, TOP = 120;

using Setter = std::function<bool(ui::MainWindow&, const std::string&)>;

Setter flag(toolkit::Property<bool> ui::MainWindow::* p) {
    return [p](ui::MainWindow& w, const std::string& v) {
        if (v != "true" && v != "false") return false;
        (w.*p) = v == "true";
        return true;
    };
}
Setter number(toolkit::Property<int> ui::MainWindow::* p) {
    return [p](ui::MainWindow& w, const std::string& v) {
        try {
            std::size_t used = 0;
            const int n = std::stoi(v, &used);
            if (used != v.size()) return false;
            (w.*p) = n;
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
}
Setter text(toolkit::Property<std::string> ui::MainWindow::* p) {
    return [p](ui::MainWindow& w, const std::string& v) {
        (w.*p) = v;
        return true;
    };
}

const std::map<std::string, Setter>& setters() {
    using W = ui::MainWindow;
    static const std::map<std::string, Setter> table{
        {"always-on-top", flag(&W::always_on_top)},       {"before-windows-11", flag(&W::before_windows_11)},
        {"settings-open", flag(&W::settings_open)},       {"close-to-tray", flag(&W::close_to_tray)},
        {"start-with-windows", flag(&W::start_with_windows)}, {"hide-window", flag(&W::hide_window)},
        {"auto-copy", flag(&W::auto_copy)},               {"hex-upper", flag(&W::hex_upper)},
        {"hex-hash", flag(&W::hex_hash)},                 {"is-favorite", flag(&W::is_favorite)},
        {"toast-visible", flag(&W::toast_visible)},       {"current-tab", number(&W::current_tab)},
        {"theme-index", number(&W::theme_index)},         {"language-index", number(&W::language_index)},
        {"copy-format-index", number(&W::copy_format_index)}, {"history-size-index", number(&W::history_size_index)},
        {"spot-index", number(&W::spot_index)},           {"zoom-index", number(&W::zoom_index)},
        {"hex-text", text(&W::hex_text)},                 {"rgb-text", text(&W::rgb_text)},
        {"color-name", text(&W::color_name)},             {"toast-text", text(&W::toast_text)},
        {"hotkey-text", text(&W::hotkey_text)},           {"hotkey-error", text(&W::hotkey_error)},
        {"custom-template", text(&W::custom_template)},   {"version", text(&W::version)},
    };
    return table;
}

void answer(const std::string& body, const std::string& error = {}) {
    std::fputs(body.c_str(), stdout);
    if (!body.empty() && body.back() != '\n') std::fputc('\n', stdout);
    std::fputs(error.empty() ? "ok\n" : ("error " + error + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Runs one command on the UI thread.
void run(harness::Harness& h, toolkit::Win32EventLoop& loop, const std::string& line) {
    std::istringstream in(line);
    std::string command, out, error;
    in >> command;
    if (command.empty()) return;
    ui::MainWindow& w = h.window();
    toolkit::Window& tw = h.toolkit_window();
    const auto hwnd = static_cast<HWND>(tw.native_handle());
    if (command == "quit") {
        loop.quit();
    } else if (command == "write") {
        std::string name, value;
        in >> name;
        std::getline(in >> std::ws, value);
        const auto it = setters().find(name);
        if (it == setters().end())
            error = "unknown property " + name;
        else if (!it->second(w, value))
            error = "bad value for " + name;
    } else if (command == "size") {
        float width = 0, height = 0;
        std::string rest;
        if (!(in >> width >> height) || (in >> rest) || !(width > 0) || !(height > 0)) {
            error = "size needs two positive numbers";
        } else {
            tw.set_size({width, height});
            tw.update();
        }
    } else if (command == "theme") {
        std::string which;
        in >> which;
        if (which == "light" || which == "dark")
            h.set_dark_now(which == "dark");
        else
            error = "theme is light or dark";
    } else if (command == "language") {
        std::string code;
        in >> code;
        try {
            h.set_language_now(code);
        } catch (const std::exception&) {
            error = "unknown language " + code;
        }
    } else if (command == "react") {
        std::string callback, how;
        in >> callback >> how;
        try {
            h.react(callback, how);
        } catch (const std::exception& e) {
            error = e.what();
        }
    } else if (command == "show") {
        ui::main_window_show(w);
    } else if (command == "hide") {
        ui::main_window_hide(w);
    } else if (command == "minimize") {
        tw.minimize();
    } else if (command == "restore") {
        tw.restore();
    } else if (command == "dump") {
        tw.update();
        if (const auto pos = tw.position()) out = "position " + std::to_string(pos->x) + " " + std::to_string(pos->y) + "\n";
        out += h.layout().text();
    } else if (command == "log") {
        for (const harness::LogEntry& e : h.log()) out += harness::line_of(e) + "\n";
        h.clear_log();
    } else if (command == "native") {
        const bool topmost = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        out = "topmost " + std::to_string(int(topmost)) + "\nvisible " + std::to_string(int(IsWindowVisible(hwnd) != FALSE)) +
              "\nminimized " + std::to_string(int(IsIconic(hwnd) != FALSE));
    } else {
        error = "unknown command " + command;
    }
    answer(out, error);
}

}  // namespace

int main() {
    harness::Options options{.position = toolkit::PhysicalPoint{LEFT, TOP}, .pump = [] {}};
    // Wide arguments, so that a folder with any name arrives intact.
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--core" && i + 1 < argc) {
            options.data_dir = std::filesystem::path(argv[++i]);
            // What the program's start-up reads from the system besides the folder.
            options.locale = shadeloom::user_locale_name();
            options.run_value = shadeloom::read_autostart_state();
        } else {
            answer({}, "usage: ui_harness_program [--core <data-folder>]");
            return 2;
        }
    }
    if (argv) LocalFree(argv);
    toolkit::Win32Platform platform;
    auto& loop = platform.win32_event_loop();
    // Commands run as posted tasks of the loop itself, so the harness needs no pump of its own.
    harness::Harness h(platform, std::move(options));

    // The reader only posts; the harness lives on the UI thread. End of input is a quit.
    std::thread reader([&h, &loop] {
        std::string line;
        bool more = true;
        while (more && std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            more = line != "quit";
            toolkit::Win32EventLoop::post_to_ui_thread([&h, &loop, line] { run(h, loop, line); });
        }
        if (more) toolkit::Win32EventLoop::post_to_ui_thread([&h, &loop] { run(h, loop, "quit"); });
    });
    loop.run();
    // A close through the core ends the loop too, while the reader may still wait for input.
    reader.detach();
    return 0;
}
